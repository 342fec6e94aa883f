"""The shaped meshes of the cars: hull, nose and tail, hood, arches, glass, lamps and the body parts, for
tools/make_car_assets.py.

Each mesh stands in for one box of the car's layout and is written in that box's own space (the box's
position and size stay in the prefab), so a part keeps its place, its name and its material and only
its shape changes. Meshes of one model go to CarMeshes/<model>/, those every model shares (made in a
unit box) to CarMeshes/Shared/."""
import math
import meshkit
from meshkit import Mesh

HOOD_DROP = 0.06  # m the hood falls from the windscreen to the nose
NOSE = 0.30  # m of the front bumper's depth that the nose line slopes over
TAIL_DROP = 0.02  # m the boot lid falls to the tail


def local(m, pos, size):
    """A mesh made in the car's metres, moved into the space of the box at pos with size."""
    return m.transformed(lambda p: tuple((p[i] - pos[i]) / size[i] for i in range(3)))


def hull_top(c, z):
    """Height of the body's upper surface at z (m): flat along the cabin, falling to the nose and tail."""
    t = c.top
    if z > c.cabin_front:
        t -= HOOD_DROP * (z - c.cabin_front) / max(0.01, c.front_edge - c.cabin_front)
    if z < c.cabin_rear and c.style not in ("hatch", "suv"):
        t -= TAIL_DROP * (c.cabin_rear - z) / max(0.01, c.cabin_rear - c.rear_edge)
    return t


def arch_radius(c):
    return c.R + 0.07


def hull(c):
    zr, zf = c.rear_edge, c.front_edge
    w = (c.W - 0.1) / 2
    ar = arch_radius(c)
    wheels_z = (c.half_base, -c.half_base)

    def bottom(z):
        y = c.gc
        for wz in wheels_z:
            d = abs(z - wz)
            if d < ar:
                y = max(y, min(c.top - 0.12, c.R + math.sqrt(ar * ar - d * d)))
        return y

    zs = {zr, zf, c.cabin_front, c.cabin_rear, 0.0}
    for wz in wheels_z:
        for i in range(11):
            z = wz - ar + 2 * ar * i / 10
            if zr < z < zf:
                zs.add(z)
    sections = []
    for z in sorted(zs):
        yb, yt = bottom(z), hull_top(c, z)
        h = yt - yb
        sections.append([(-(w - 0.03), yb, z), (w - 0.03, yb, z), (w, yb + 0.3 * h, z), (w - 0.01, yt - 0.22 * h, z),
                         (w - 0.08, yt, z), (-(w - 0.08), yt, z), (-(w - 0.01), yt - 0.22 * h, z), (-w, yb + 0.3 * h, z)])
    m = Mesh()
    m.loft(sections)
    return m


def front_bumper(c, v):
    """Variants: 0 a round nose, 1 a low chin lip, 2 a wedge with cut corners, 3 a square street nose."""
    zf = c.front_edge
    h = c.H * 0.6
    y0 = c.gc + 0.03
    yT = hull_top(c, zf)
    yN = y0 + h
    d = c.bumper
    chin = [0.04, -0.02, 0.06, 0.0][v]
    prof = [(zf, yT), (zf + NOSE, yN), (zf + d, yN - [0.06, 0.05, 0.09, 0.02][v]), (zf + d, y0 + 0.08),
            (zf + d - chin, y0), (zf, y0)]
    if v == 1:  # the chin lip pokes out below the face
        prof = [(zf, yT), (zf + NOSE, yN), (zf + d, yN - 0.05), (zf + d, y0 + 0.1), (zf + d + 0.04, y0), (zf, y0)]
    half = (c.W - 0.06) / 2
    corner = [0.7, 0.75, 0.45, 0.85][v]  # how far the nose reaches at the corners
    xs = [-half, -half * 0.93, -half * 0.7, half * 0.7, half * 0.93, half]
    ks = [corner, (1 + corner) / 2, 1, 1, (1 + corner) / 2, corner]
    sections = [[(x, y, zf + (z - zf) * k) for z, y in prof] for x, k in zip(xs, ks)]
    m = Mesh()
    m.loft(sections, centre=None)
    return m


def back_bumper(c, v):
    """Variants: 0 a round tail, 1 a tail with a diffuser step, 2 a high square tail, 3 a race tail."""
    zr = c.rear_edge
    yT = hull_top(c, zr)
    y0 = c.gc + 0.04
    d = c.bumper
    cut = [0.06, 0.14, 0.04, 0.18][v]
    prof = [(zr, yT), (zr - d + 0.04, yT), (zr - d, yT - 0.03), (zr - d, y0 + 0.1 + cut * 0.3),
            (zr - d + cut, y0), (zr, y0)]
    half = (c.W - 0.06) / 2
    corner = [0.75, 0.8, 0.92, 0.7][v]
    xs = [-half, -half * 0.93, -half * 0.7, half * 0.7, half * 0.93, half]
    ks = [corner, (1 + corner) / 2, 1, 1, (1 + corner) / 2, corner]
    sections = [[(x, y, zr + (z - zr) * k) for z, y in prof] for x, k in zip(xs, ks)]
    m = Mesh()
    m.loft(sections)
    return m


def nose_y(c, z):
    """Height of the nose line (m) over the front bumper's sloped part."""
    zf = c.front_edge
    yT = hull_top(c, zf)
    yN = c.gc + 0.03 + c.H * 0.6
    f = min(1.0, max(0.0, (z - zf) / NOSE))
    return yT + (yN - yT) * f


def head_lamp(c, x, width):
    """A lamp lying on the nose slope, its outer end swept back."""
    zf = c.front_edge
    z0, z1 = zf + 0.03, zf + 0.2
    xa, xb = x - width / 2, x + width / 2
    outer = xb if x > 0 else xa
    inner = xa if x > 0 else xb
    lift = 0.012
    pts = [(inner, z1), (outer, z1 - 0.08), (outer, z0), (inner, z0)]
    top = [(px, nose_y(c, pz) + lift, pz) for px, pz in pts]
    low = [(px, nose_y(c, pz) - 0.02, pz) for px, pz in pts]
    m = Mesh()
    m.loft([low, top])
    return m


def tail_lamp(c, x, width, height):
    """A lamp on the tail's rear face, a little proud of it."""
    z = c.rear_edge - c.bumper
    y = c.top - 0.1
    m = Mesh()
    xa, xb = x - width / 2, x + width / 2
    m.loft([[(xa, y - height / 2, z + 0.01), (xb, y - height / 2, z + 0.01), (xb, y + height / 2, z + 0.01),
             (xa, y + height / 2, z + 0.01)],
            [(xa + 0.01, y - height / 2 + 0.01, z - 0.012), (xb - 0.01, y - height / 2 + 0.01, z - 0.012),
             (xb - 0.01, y + height / 2 - 0.01, z - 0.012), (xa + 0.01, y + height / 2 - 0.01, z - 0.012)]])
    return m


def hood(c, length, v):
    """The hood panel following the body's top, crowned; the street hood has a power bulge."""
    zf = c.front_edge
    z0 = zf - length
    w = (c.W - 0.2) / 2
    sections = []
    n = 8
    for i in range(n + 1):
        z = z0 + length * i / n
        yt = hull_top(c, z) + 0.04
        crown = 0.012
        bulge = 0.05 * math.sin(math.pi * i / n) if v == 3 and 0 < i < n else 0.0
        yb = hull_top(c, z)
        sections.append([(-w, yb, z), (w, yb, z), (w, yt - 0.01, z), (w * 0.5, yt + crown * 0.8, z),
                         (w * 0.18, yt + crown + bulge, z), (-w * 0.18, yt + crown + bulge, z),
                         (-w * 0.5, yt + crown * 0.8, z), (-w, yt - 0.01, z)])
    m = Mesh()
    m.loft(sections)
    return m


def hood_scoop(c, zc, length, width, mouth_top):
    """A scoop standing on the hood: flush at its back, open at its front up to mouth_top."""
    z0, z1 = zc - length / 2, zc + length / 2
    sections = []
    for i in range(5):
        z = z0 + (z1 - z0) * i / 4
        base = hull_top(c, z) + 0.04
        top = base + (mouth_top - base) * (i / 4) ** 0.8 + 0.004
        w = width / 2 * (0.8 + 0.2 * i / 4)
        sections.append([(-w, base - 0.01, z), (w, base - 0.01, z), (w * 0.85, top, z), (-w * 0.85, top, z)])
    m = Mesh()
    m.loft(sections)
    return m


def louvres(c, x, zc, width, length, slats=5):
    """Vent slats lying on the hood."""
    m = Mesh()
    for s in range(slats):
        z = zc - length / 2 + length * (s + 0.5) / slats
        y = hull_top(c, z) + 0.04
        d = length / slats * 0.35
        m.loft([[(x - width / 2, y, z - d), (x - width / 2, y + 0.018, z + d), (x - width / 2, y, z + d)],
                [(x + width / 2, y, z - d), (x + width / 2, y + 0.018, z + d), (x + width / 2, y, z + d)]])
    return m


def arch(c, x_in, x_out, wz, thick, segments, ymax):
    """A wheel arch flare: a band over the wheel from front to back, clipped under ymax."""
    r0 = arch_radius(c) - 0.02
    r1 = r0 + thick
    m = Mesh()
    pts = []
    for i in range(segments + 1):
        a = math.pi * i / segments
        pts.append((math.cos(a), math.sin(a)))
    for i in range(segments):
        (c0, s0), (c1, s1) = pts[i], pts[i + 1]

        def p(x, r, cc, ss, out=True):
            return (x, min(ymax, c.R + r * ss), wz + r * cc)
        # Outer skin leaning in towards the body at its top edge.
        xo_top = x_out - (x_out - x_in) * 0.35
        m.quad(p(x_out, r0, c0, s0), p(x_out, r0, c1, s1), p(xo_top, r1, c1, s1), p(xo_top, r1, c0, s0),
               (1 if x_out > x_in else -1, 0, 0))
        m.quad(p(xo_top, r1, c0, s0), p(xo_top, r1, c1, s1), p(x_in, r1, c1, s1), p(x_in, r1, c0, s0),
               (0, (s0 + s1) / 2, (c0 + c1) / 2))
        m.quad(p(x_in, r0, c0, s0), p(x_in, r0, c1, s1), p(x_out, r0, c1, s1), p(x_out, r0, c0, s0),
               (0, -(s0 + s1) / 2, -(c0 + c1) / 2))
    return m


def side_glass(c, front):
    """A side window between the pillars: the front one under the A pillar's slope, the back one before
    the C pillar's."""
    lean = c.cabin * 0.19
    y0, y1 = c.top + 0.03, c.roofY - 0.055
    b = c.cabinZ + c.cabin * 0.05
    m = Mesh()

    def zf_at(y):
        return c.cabin_front - lean * (y - c.top) / c.cabinH - 0.04

    def zr_at(y):
        return c.cabin_rear + lean * (y - c.top) / c.cabinH + 0.05
    if front:
        quad = [(y0, b + 0.035), (y0, zf_at(y0)), (y1, zf_at(y1)), (y1, b + 0.035)]
    else:
        quad = [(y0, zr_at(y0)), (y0, b - 0.035), (y1, b - 0.035), (y1, zr_at(y1))]
    return quad


def side_glass_mesh(c, front, x, inward):
    quad = side_glass(c, front)
    m = Mesh()
    m.loft([[(x - 0.01 * inward, y, z) for y, z in quad], [(x + 0.006 * inward, y, z) for y, z in quad]])
    return m


def simple_body(length, width, y0, y1, wheels_z, wheel_y, wheel_r, nose=0.5, tail=0.35):
    """A whole lower body in one piece (for the map's traffic): arches over the wheels at wheels_z, a nose
    and a tail that slope down over their lengths (m), rounded shoulders."""
    w = width / 2
    ar = wheel_r + 0.06
    zf, zr = length / 2, -length / 2

    def bottom(z):
        y = y0
        for wz in wheels_z:
            d = abs(z - wz)
            if d < ar:
                y = max(y, min(y1 - 0.15, wheel_y + math.sqrt(ar * ar - d * d)))
        return y

    def top(z):
        if z > zf - nose:
            return y1 - 0.22 * (z - (zf - nose)) / nose
        if z < zr + tail:
            return y1 - 0.12 * ((zr + tail) - z) / tail
        return y1
    zs = {zr, zf, zf - nose, zr + tail, 0.0}
    for wz in wheels_z:
        for i in range(9):
            zs.add(wz - ar + 2 * ar * i / 8)
    sections = []
    for z in sorted(v for v in zs if zr <= v <= zf):
        yb, yt = bottom(z), top(z)
        h = yt - yb
        sections.append([(-(w - 0.03), yb, z), (w - 0.03, yb, z), (w, yb + 0.35 * h, z), (w - 0.06, yt, z),
                         (-(w - 0.06), yt, z), (-w, yb + 0.35 * h, z)])
    m = Mesh()
    m.loft(sections)
    return m


def unit_glasshouse():
    """A cabin in a unit box: screen and back window raked, sides leaning in to the roof."""
    m = Mesh()
    m.loft([[(-0.5, -0.5, -0.5), (0.5, -0.5, -0.5), (0.5, -0.5, 0.5), (-0.5, -0.5, 0.5)],
            [(-0.4, 0.5, -0.28), (0.4, 0.5, -0.28), (0.4, 0.5, 0.22), (-0.4, 0.5, 0.22)]])
    return m.fit()


# ---------------------------------------------------------------------------------------------------
# Shapes every model shares, in a unit box (scaled by the part's box)


def unit_roof():
    m = Mesh()
    secs = []
    for i in range(5):
        z = -0.5 + i / 4
        e = 0.35 if i in (0, 4) else 0.0
        secs.append([(-0.5, -0.5, z), (0.5, -0.5, z), (0.5 - e * 0.1, 0.1, z), (0.3, 0.5 - e, z), (-0.3, 0.5 - e, z),
                     (-0.5 + e * 0.1, 0.1, z)])
    m.loft(secs)
    return m.fit()


def unit_skirt(v, outward):
    """A sill skirt: the profile (x outward, y) swept along z with tapered ends. Variants: 0 a thin sill,
    1 a sport skirt with a flared foot, 2 a race skirt with a blade."""
    s = 1 if outward > 0 else -1
    profiles = [
        [(-0.5, -0.5), (0.5, -0.5), (0.5, 0.3), (0.1, 0.5), (-0.5, 0.5)],
        [(-0.5, -0.5), (0.5, -0.5), (0.35, 0.5), (-0.5, 0.5)],
        [(-0.5, -0.2), (0.5, -0.5), (0.45, -0.2), (0.0, 0.5), (-0.5, 0.5)],
    ][v]
    secs = []
    for z, k in ((-0.5, 0.4), (-0.42, 1.0), (0.42, 1.0), (0.5, 0.4)):
        secs.append([(s * (-0.5 + (x + 0.5) * k), y, z) for x, y in profiles])
    m = Mesh()
    m.loft(secs)
    return m.fit()


def unit_ducktail():
    m = Mesh()
    prof = [(-0.5, -0.5), (0.5, -0.5), (0.5, 0.5), (0.2, 0.1), (-0.5, -0.3)]
    m.extrude_x(prof, -0.5, 0.5, bevel=0.25)
    return m.fit()


def unit_wing():
    """An aerofoil: round leading edge forward (+z), thin trailing edge, a little camber."""
    m = Mesh()
    prof = [(0.5, 0.0), (0.42, 0.45), (0.2, 0.5), (-0.2, 0.3), (-0.5, 0.05), (-0.48, -0.05), (-0.1, -0.25),
            (0.3, -0.35), (0.46, -0.25)]
    m.loft([[(-0.5, y, z) for z, y in prof], [(0.5, y, z) for z, y in prof]])
    return m.fit()


def unit_post():
    m = Mesh()
    prof = [(-0.5, -0.5), (0.5, -0.5), (0.15, 0.5), (-0.35, 0.5)]
    m.extrude_x(prof, -0.5, 0.5)
    return m.fit()


def unit_end_plate():
    m = Mesh()
    prof = [(-0.5, -0.5), (0.3, -0.5), (0.5, 0.1), (0.35, 0.5), (-0.5, 0.5)]
    m.extrude_x(prof, -0.5, 0.5)
    return m.fit()


def unit_scoop(v):
    """A roof scoop, open at the front (+z). Variants: 1 a low flat duct, 2 a rounded rally scoop, 3 a
    tall race snorkel."""
    m = Mesh()
    secs = []
    for i in range(5):
        z = -0.5 + i / 4
        f = i / 4
        if v == 1:
            top, w = -0.5 + f * 1.0, 0.5
            secs.append([(-w, -0.5, z), (w, -0.5, z), (w * 0.8, top, z), (-w * 0.8, top, z)])
        elif v == 2:
            top = -0.5 + math.sin(f * math.pi / 2) * 1.0
            secs.append([(-0.5, -0.5, z), (0.5, -0.5, z), (0.45, -0.5 + (top + 0.5) * 0.7, z), (0.2, top, z),
                         (-0.2, top, z), (-0.45, -0.5 + (top + 0.5) * 0.7, z)])
        else:
            top = -0.5 + min(1.0, f * 1.6)
            w = 0.3 + 0.2 * f
            secs.append([(-w, -0.5, z), (w, -0.5, z), (w, top, z), (-w, top, z)])
    m.loft(secs)
    return m.fit()


def unit_splitter():
    m = Mesh()
    prof = [(-0.5, -0.5), (0.5, -0.5), (0.5, 0.0), (-0.5, 0.5)]
    m.extrude_x(prof, -0.5, 0.5, bevel=0.3)
    return m.fit()


def unit_canard():
    m = Mesh()
    m.loft([[(-0.5, -0.5, -0.5), (-0.5, -0.5, 0.5), (-0.5, 0.5, -0.5)],
            [(0.5, -0.5, -0.5), (0.5, -0.5, 0.0), (0.5, 0.5, -0.5)]])
    return m.fit()


def unit_spoke():
    """A spoke that narrows towards the rim (+z), standing proud at the hub (-x faces out)."""
    m = Mesh()
    secs = []
    for z, w, d in ((-0.5, 0.5, 0.5), (0.5, 0.28, 0.3)):
        secs.append([(-d, -w, z), (0.5, -w, z), (0.5, w, z), (-d, w, z)])
    m.loft(secs)
    return m.fit()


def unit_wheel(segments=16, chamfer=0.0):
    """A disc like the built-in wheel (1 m across, 0.25 m wide along x) with fewer sides, its rims
    optionally chamfered (a tyre's shoulders)."""
    def ring(x, radius):
        return [(x, radius * math.sin(2 * math.pi * i / segments), radius * math.cos(2 * math.pi * i / segments))
                for i in range(segments)]
    if chamfer > 0:
        secs = [ring(-0.125, 0.5 - chamfer), ring(-0.125 + chamfer * 0.6, 0.5), ring(0.125 - chamfer * 0.6, 0.5),
                ring(0.125, 0.5 - chamfer)]
    else:
        secs = [ring(-0.125, 0.5), ring(0.125, 0.5)]
    m = Mesh()
    m.loft(secs)
    return m.fit((-0.125, -0.5, -0.5), (0.125, 0.5, 0.5))


def unit_annulus(r0, r1, segments=16):
    """A flat ring facing -x (a wheel's outer side) between radii r0 and r1 of a 1 m disc."""
    m = Mesh()
    for i in range(segments):
        a0, a1 = 2 * math.pi * i / segments, 2 * math.pi * (i + 1) / segments
        m.quad((0, r0 * math.sin(a0), r0 * math.cos(a0)), (0, r0 * math.sin(a1), r0 * math.cos(a1)),
               (0, r1 * math.sin(a1), r1 * math.cos(a1)), (0, r1 * math.sin(a0), r1 * math.cos(a0)), (-1, 0, 0))
    return m


def unit_cylinder(segments=8):
    """A cylinder like the built-in one (1 m across, 2 m tall along y) with few sides, for small parts."""
    def ring(y):
        return [(0.5 * math.cos(2 * math.pi * i / segments), y, 0.5 * math.sin(2 * math.pi * i / segments))
                for i in range(segments)]
    m = Mesh()
    m.loft([ring(-1.0), ring(1.0)])
    return m.fit((-0.5, -1.0, -0.5), (0.5, 1.0, 0.5))


def write_shared(root):
    """Writes the unit shapes; returns their asset paths by name."""
    paths = {}

    def put(name, m):
        paths[name] = meshkit.write(root + "/" + name, m)
    put("Roof", unit_roof())
    for v in range(3):
        put("Skirt%dL" % v, unit_skirt(v, -1))
        put("Skirt%dR" % v, unit_skirt(v, 1))
    put("Ducktail", unit_ducktail())
    put("Wing", unit_wing())
    put("WingPost", unit_post())
    put("EndPlate", unit_end_plate())
    for v in (1, 2, 3):
        put("RoofScoop%d" % v, unit_scoop(v))
    put("Splitter", unit_splitter())
    put("Canard", unit_canard())
    put("Spoke", unit_spoke())
    put("Wheel16", unit_wheel(16))
    put("Tread", unit_wheel(18, 0.06))
    put("Cylinder8", unit_cylinder(8))
    put("TyreStripe", unit_annulus(0.37, 0.42))
    return paths
