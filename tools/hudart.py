"""Pictures of the on-screen controls and gauges, painted per pixel for the generators: dials with
ticks and numbers, pedal and button plates with their icons, a steering wheel and league badges.

Each function returns pixel(x, y) -> (r, g, b, a) for assetwriter.png (top row first). Edges are
smoothed over about a pixel so that the pictures scale without jaggies."""
import math
import pixelfont


def atlas(cells):
    """One picture of several: cells are (name, (x, y, width, height), pixel) and each cell's painter is
    called in its own coordinates; the rest is clear."""
    def pixel(x, y):
        for _, (cx, cy, w, h), paint in cells:
            if cx <= x < cx + w and cy <= y < cy + h:
                return paint(x - cx, y - cy)
        return (0, 0, 0, 0)
    return pixel


def atlas_data(texture, size, cells):
    """The atlas asset naming each cell of the picture at texture."""
    return {"kind": "atlas", "texture": texture, "size": list(size),
            "sprites": [{"name": n, "rect": list(rect)} for n, rect, _ in cells]}


def _cover(d):
    """Coverage of a shape at signed distance d (pixels, negative inside)."""
    return max(0.0, min(1.0, 0.5 - d))


def _over(dst, src, a):
    """src (rgb) over dst (rgba), with coverage a."""
    if a <= 0:
        return dst
    r, g, b, da = dst
    out_a = a + da * (1 - a)
    if out_a <= 0:
        return (0, 0, 0, 0)
    mix = [(s * a + d * da * (1 - a)) / out_a for s, d in zip(src, (r, g, b))]
    return (mix[0], mix[1], mix[2], out_a)


def _bytes(c):
    r, g, b, a = c
    return (int(r + 0.5), int(g + 0.5), int(b + 0.5), int(a * 255 + 0.5))


def dial(size, max_value, minor, major, label_every, label_div=1, red_from=None, angle_min=-120.0,
         angle_max=120.0, face=(18, 20, 26), face_alpha=0.82, ring=(225, 228, 235), red=(230, 60, 40),
         sector=False):
    """A round gauge: a face, a rim, minor and major ticks from angle_min to angle_max (degrees clockwise
    from straight up) for 0..max_value, numbers (value / label_div) at every label_every and a red band
    from red_from. A sector dial draws its face and rim only over the needle's sweep."""
    c = size / 2 - 0.5
    R = size / 2 - 1
    span = angle_max - angle_min
    labels = []
    v = 0
    while v <= max_value + 1e-9:
        a = math.radians(angle_min + span * v / max_value)
        text = "%d" % round(v / label_div)
        scale = max(1, size // 90)
        w, h = pixelfont.text_width(text, scale), 7 * scale
        lx = c + math.sin(a) * R * 0.58 - w / 2
        ly = c - math.cos(a) * R * 0.58 - h / 2
        labels.append(pixelfont.ink(text, int(round(lx)), int(round(ly)), scale))
        v += label_every
    ink = set().union(*labels) if labels else set()
    n_minor = int(round(max_value / minor))
    major_every = int(round(major / minor))

    def pixel(x, y):
        dx, dy = x - c, y - c
        r = math.hypot(dx, dy)
        out = (0, 0, 0, 0)
        edge = 1.0
        if sector:
            ang = math.degrees(math.atan2(dx, -dy))
            edge = _cover(max(angle_min - 12 - ang, ang - angle_max - 12) * r * 0.0175)
        out = _over(out, face, _cover(r - R) * face_alpha * edge)
        out = _over(out, ring, _cover(r - R) * _cover(R * 0.93 - r) * edge)
        if r < R * 0.92 and r > R * 0.7:
            ang = math.degrees(math.atan2(dx, -dy))
            t = (ang - angle_min) / span * n_minor
            k = int(round(t))
            if 0 <= k <= n_minor:
                off = abs(t - k) * math.radians(span / n_minor) * r  # pixels from the tick's centre line
                is_major = k % major_every == 0
                inner = R * (0.72 if is_major else 0.8)
                width = (size / 90) * (1.6 if is_major else 0.8)
                if r > inner:
                    value = k * minor
                    colour = red if red_from is not None and value >= red_from else ring
                    out = _over(out, colour, _cover(off - width))
        if red_from is not None and R * 0.88 < r < R * 0.92:
            ang = math.degrees(math.atan2(dx, -dy))
            if angle_min + span * red_from / max_value <= ang <= angle_max:
                out = _over(out, red, 0.9)
        if (x, y) in ink:
            out = _over(out, ring, 1.0)
        if r < size * 0.05:
            out = _over(out, (90, 92, 100), _cover(r - size * 0.045))
        return _bytes(out)
    return pixel


def _rounded_box(x, y, x0, y0, x1, y1, radius):
    """Signed distance from a rounded rectangle."""
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2 - radius, (y1 - y0) / 2 - radius
    qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
    outside = math.hypot(max(qx, 0), max(qy, 0))
    return outside + min(max(qx, qy), 0) - radius


def _segment(px, py, ax, ay, bx, by):
    vx, vy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * vx + (py - ay) * vy) / max(1e-9, vx * vx + vy * vy)))
    return math.hypot(px - ax - vx * t, py - ay - vy * t)


def _polygon(px, py, pts):
    """Signed distance from a polygon (negative inside)."""
    d = min(_segment(px, py, *pts[i], *pts[(i + 1) % len(pts)]) for i in range(len(pts)))
    inside = False
    j = len(pts) - 1
    for i in range(len(pts)):
        (xi, yi), (xj, yj) = pts[i], pts[j]
        if (yi > py) != (yj > py) and px < (xj - xi) * (py - yi) / (yj - yi + 1e-12) + xi:
            inside = not inside
        j = i
    return -d if inside else d


def _icon_distance(kind, u, v):
    """Signed distance (in units of the icon box, 0..1 each way, v down) of an icon's shape."""
    if kind == "gas":  # a tall pedal with ribs
        d = _rounded_box(u, v, 0.3, 0.1, 0.7, 0.9, 0.08)
        for k in range(4):
            rib = abs(v - (0.25 + k * 0.17)) - 0.025
            if abs(u - 0.5) < 0.14:
                d = max(d, -rib)
        return d
    if kind == "brake":  # a wide pedal with a rubber pad
        d = _rounded_box(u, v, 0.12, 0.3, 0.88, 0.8, 0.1)
        pad = _rounded_box(u, v, 0.22, 0.42, 0.78, 0.68, 0.05)
        return max(d, -(abs(pad) - 0.025))
    if kind in ("up", "down", "left", "right"):
        pts = {"up": [(0.5, 0.12), (0.9, 0.62), (0.66, 0.62), (0.66, 0.88), (0.34, 0.88), (0.34, 0.62), (0.1, 0.62)]}
        p = pts["up"]
        if kind == "down":
            p = [(x, 1 - y) for x, y in p]
        elif kind == "left":
            p = [(y, x) for x, y in p]
        elif kind == "right":
            p = [(1 - y, x) for x, y in p]
        return _polygon(u, v, p)
    if kind == "hand":  # a lever with a grip, leaning
        lever = _segment(u, v, 0.3, 0.85, 0.65, 0.2) - 0.07
        grip = _segment(u, v, 0.6, 0.28, 0.72, 0.08) - 0.1
        base = _rounded_box(u, v, 0.15, 0.78, 0.55, 0.92, 0.04)
        return min(lever, grip, base)
    if kind == "nitro":  # a bottle with a flame
        bottle = _rounded_box(u, v, 0.34, 0.3, 0.66, 0.92, 0.12)
        neck = _rounded_box(u, v, 0.44, 0.16, 0.56, 0.32, 0.03)
        flame = _polygon(u, v, [(0.5, 0.42), (0.6, 0.6), (0.56, 0.8), (0.44, 0.8), (0.4, 0.6)])
        return min(max(bottle, -flame), neck)
    return 1.0


def icon(size_x, size_y, kind, colour=(255, 255, 255)):
    """An icon's shape alone on a clear ground, filling the picture."""
    side = min(size_x, size_y)
    ox, oy = (size_x - side) / 2, (size_y - side) / 2

    def pixel(x, y):
        u, v = (x + 0.5 - ox) / side, (y + 0.5 - oy) / side
        if kind in ("gas", "brake"):  # pedals stretch to the picture
            u, v = (x + 0.5) / size_x, (y + 0.5) / size_y
        return _bytes(_over((0, 0, 0, 0), colour, _cover(_icon_distance(kind, u, v) * side)))
    return pixel


def pill(size_x, size_y, rim=(70, 72, 80)):
    """A badge plate with round ends, a darker rim and a lighter upper half."""
    r = size_y / 2 - 1

    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        d = _rounded_box(px, py, 1, 1, size_x - 1, size_y - 1, r)
        out = (0, 0, 0, 0)
        shade = 255 if py < size_y * 0.45 else 228
        out = _over(out, (shade, shade, shade), _cover(d))
        out = _over(out, rim, _cover(d) * _cover(-d - 2.5))
        return _bytes(out)
    return pixel


def plate(size_x, size_y, icon, tint=(255, 255, 255), fill=(20, 22, 30), fill_alpha=0.55, icon_box=None):
    """A control's plate: a rounded dark panel with a light rim and its icon (icon_box: the icon's box as
    shares of the plate, x0, y0, x1, y1; by default the upper part, clear of a centred caption)."""
    radius = min(size_x, size_y) * 0.16
    bx0, by0, bx1, by1 = icon_box or (0.3, 0.06, 0.7, 0.42)

    def pixel(x, y):
        d = _rounded_box(x + 0.5, y + 0.5, 1, 1, size_x - 1, size_y - 1, radius)
        out = (0, 0, 0, 0)
        out = _over(out, fill, _cover(d) * fill_alpha)
        out = _over(out, tint, _cover(d) * _cover(-d - 3) * 0.95)
        if icon:
            w, h = (bx1 - bx0) * size_x, (by1 - by0) * size_y
            side = min(w, h)
            ox, oy = bx0 * size_x + (w - side) / 2, by0 * size_y + (h - side) / 2
            u, v = (x + 0.5 - ox) / side, (y + 0.5 - oy) / side
            if -0.1 <= u <= 1.1 and -0.1 <= v <= 1.1:
                di = _icon_distance(icon, u, v) * side
                out = _over(out, tint, _cover(di) * 0.95)
        return _bytes(out)
    return pixel


def steering_wheel(size, rim=(235, 235, 240), grip=(40, 42, 48), hub=(70, 72, 80)):
    """A steering wheel seen from the driver: a thick rim with a grip band, three spokes and a hub."""
    c = size / 2 - 0.5
    R = size / 2 - 2

    def pixel(x, y):
        dx, dy = x - c, y - c
        r = math.hypot(dx, dy)
        out = (0, 0, 0, 0)
        ring = abs(r - R * 0.86) - R * 0.13
        out = _over(out, grip, _cover(ring))
        out = _over(out, rim, _cover(abs(r - R * 0.86) - R * 0.13) * _cover(-(abs(r - R * 0.86) - R * 0.08)))
        spokes = min(_segment(x, y, c, c, c - R * 0.75, c + R * 0.1), _segment(x, y, c, c, c + R * 0.75, c + R * 0.1),
                     _segment(x, y, c, c, c, c + R * 0.75)) - R * 0.09
        out = _over(out, rim, _cover(spokes) * 0.95)
        out = _over(out, hub, _cover(r - R * 0.24))
        out = _over(out, rim, _cover(abs(r - R * 0.24) - 1.5))
        # A mark at the top of the rim so that turning shows.
        mark = _rounded_box(x, y, c - R * 0.07, c - R * 0.99, c + R * 0.07, c - R * 0.73, 2)
        out = _over(out, (235, 70, 45), _cover(mark))
        return _bytes(out)
    return pixel


def badge(size, colour, rank, total=11):
    """A league badge: a shield in the league's colour with a light rim, a sheen and rank chevrons
    (none for the lowest league, up to five, then stars of gold for the top leagues)."""
    w = h = size
    shield = [(0.5, 0.04), (0.92, 0.16), (0.88, 0.6), (0.5, 0.96), (0.12, 0.6), (0.08, 0.16)]
    pts = [(x * w, y * h) for x, y in shield]
    base = tuple(int(v * 255) for v in colour[:3])
    dark = tuple(int(v * 0.55) for v in base)
    chevrons = min(5, rank)
    stars = max(0, rank - 5)

    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        d = _polygon(px, py, pts)
        out = (0, 0, 0, 0)
        if d > 2:
            return (0, 0, 0, 0)
        shade = 0.75 + 0.35 * (1 - py / h)
        body = tuple(min(255, v * shade) for v in base)
        out = _over(out, body, _cover(d))
        out = _over(out, (245, 245, 250), _cover(d) * _cover(-d - size * 0.06))
        out = _over(out, dark, _cover(d + size * 0.06) * _cover(-(d + size * 0.06) - size * 0.025))
        u, v = px / w, py / h
        for k in range(chevrons):
            top = 0.3 + k * 0.1 - (chevrons - 1) * 0.04
            cd = min(_segment(u, v, 0.3, top, 0.5, top + 0.08), _segment(u, v, 0.5, top + 0.08, 0.7, top)) - 0.028
            out = _over(out, (250, 250, 252), _cover(cd * size))
        for k in range(stars):
            sx = 0.5 + (k - (stars - 1) / 2) * 0.17
            sy = 0.2 if chevrons else 0.45
            star = []
            for i in range(10):
                a = math.pi * i / 5 - math.pi / 2
                rr = 0.075 if i % 2 == 0 else 0.032
                star.append((sx + math.cos(a) * rr, sy + math.sin(a) * rr))
            out = _over(out, (255, 205, 40), _cover(_polygon(u, v, star) * size))
        # A sheen over the upper left.
        if d < 0 and u + v < 0.7:
            out = _over(out, (255, 255, 255), 0.12)
        return _bytes(out)
    return pixel


def rays(size, count=16):
    """A sunburst: soft rays round a bright centre, fading out towards the edge (white, for tinting)."""
    c = size / 2 - 0.5

    def pixel(x, y):
        dx, dy = x - c, y - c
        r = math.hypot(dx, dy) / (size / 2)
        if r >= 1:
            return (0, 0, 0, 0)
        a = math.atan2(dy, dx) * count / (2 * math.pi)
        ray = max(0.0, math.cos(a * 2 * math.pi)) ** 3
        fade = (1 - r) ** 1.5
        glow = max(0.0, 1 - r * 3) ** 2
        alpha = min(1.0, ray * fade * 1.2 + glow)
        return (255, 255, 255, int(alpha * 255))
    return pixel


def medal(size, face=(255, 200, 40), rim=(255, 240, 190), star=(255, 255, 255)):
    """A round medal with a raised rim and a five-pointed star."""
    c = size / 2 - 0.5
    R = size / 2 - 1.5
    pts = []
    for i in range(10):
        a = math.pi * i / 5 - math.pi / 2
        rr = R * (0.6 if i % 2 == 0 else 0.25)
        pts.append((c + math.cos(a) * rr, c + math.sin(a) * rr))
    dark = tuple(int(v * 0.7) for v in face)

    def pixel(x, y):
        r = math.hypot(x - c, y - c)
        out = (0, 0, 0, 0)
        shade = 0.85 + 0.25 * (1 - y / size)
        out = _over(out, tuple(min(255, v * shade) for v in face), _cover(r - R))
        out = _over(out, rim, _cover(r - R) * _cover(R * 0.84 - r))
        out = _over(out, dark, _cover(abs(r - R * 0.82) - 1.2))
        out = _over(out, star, _cover(_polygon(x + 0.5, y + 0.5, pts)))
        return _bytes(out)
    return pixel
