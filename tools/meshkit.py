"""Small triangle meshes for the content generators, written as the engine's JSON mesh assets ("kind":
"mesh": flat vertex, normal and uv lists and one index list per sub-mesh; sub-mesh i takes the
renderer's material i).

Faces are flat shaded (each face its own corners) and turned to face the outward direction given, as
the engine's own primitives are: +x right, +y up, +z forward, a front face clockwise from outside.

A mesh meant to stand in for a built-in box keeps that box's bounds (-0.5 to 0.5 on every axis) so that
whatever measures a renderer's bounds sees the same box as before; fit() squeezes any shape into it."""
import math
from assetwriter import write_json_compact


def _sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def _cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def _dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def _norm(a):
    n = math.sqrt(_dot(a, a))
    return (a[0] / n, a[1] / n, a[2] / n) if n > 1e-12 else (0.0, 1.0, 0.0)


class Mesh:
    def __init__(self, submeshes=1):
        self.v, self.n, self.t = [], [], []
        self.subs = [[] for _ in range(submeshes)]

    def triangles(self):
        return sum(len(s) for s in self.subs) // 3

    def _vertex(self, p, n, uv):
        self.v.append(tuple(float(x) for x in p))
        self.n.append(n)
        self.t.append(uv)
        return len(self.v) - 1

    def poly(self, points, outward=None, sub=0, uvs=None):
        """A flat convex polygon (a fan from its first corner), facing outward (by default the side its
        corners' order gives)."""
        if len(points) < 3:
            return
        normal = (0.0, 0.0, 0.0)
        for i in range(1, len(points) - 1):
            normal = tuple(x + y for x, y in zip(normal, _cross(_sub(points[i], points[0]), _sub(points[i + 1], points[0]))))
        if _dot(normal, normal) < 1e-16:
            return
        if outward is not None and _dot(normal, outward) < 0:
            normal = tuple(-x for x in normal)
            flip = True
        else:
            flip = False
        n = _norm(normal)
        if uvs is None:
            uvs = [(0.0, 0.0)] * len(points)
        idx = [self._vertex(p, n, uv) for p, uv in zip(points, uvs)]
        for i in range(1, len(idx) - 1):
            a, b, c = idx[0], idx[i], idx[i + 1]
            self.subs[sub].extend((a, c, b) if flip else (a, b, c))

    def quad(self, a, b, c, d, outward=None, sub=0, uvs=None):
        self.poly([a, b, c, d], outward, sub, uvs)

    def loft(self, sections, sub=0, caps=True, centre=None):
        """A closed tube through cross-sections of equal corner counts (each a list of points, in order
        round the tube), faces turned away from the tube's axis; caps close the first and last."""
        for s0, s1 in zip(sections, sections[1:]):
            c0, c1 = _centroid(s0), _centroid(s1)
            axis_mid = tuple((x + y) / 2 for x, y in zip(c0, c1))
            k = len(s0)
            for i in range(k):
                a, b, c, d = s0[i], s0[(i + 1) % k], s1[(i + 1) % k], s1[i]
                mid = _centroid([a, b, c, d])
                out = _sub(mid, centre if centre is not None else axis_mid)
                self.quad(a, b, c, d, out, sub)
        if caps:
            first, last = sections[0], sections[-1]
            self.poly(first, _sub(_centroid(first), _centroid(sections[1])), sub)
            self.poly(last, _sub(_centroid(last), _centroid(sections[-2])), sub)

    def box(self, lo, hi, sub=0):
        """An axis-aligned box from corner lo to corner hi."""
        x0, y0, z0 = lo
        x1, y1, z1 = hi
        c = ((x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2)
        faces = [
            [(x1, y0, z0), (x1, y1, z0), (x1, y1, z1), (x1, y0, z1)], [(x0, y0, z0), (x0, y1, z0), (x0, y1, z1), (x0, y0, z1)],
            [(x0, y1, z0), (x1, y1, z0), (x1, y1, z1), (x0, y1, z1)], [(x0, y0, z0), (x1, y0, z0), (x1, y0, z1), (x0, y0, z1)],
            [(x0, y0, z1), (x1, y0, z1), (x1, y1, z1), (x0, y1, z1)], [(x0, y0, z0), (x1, y0, z0), (x1, y1, z0), (x0, y1, z0)]]
        for f in faces:
            self.poly(f, _sub(_centroid(f), c), sub)

    def extrude_x(self, profile, x0, x1, sub=0, bevel=0.0):
        """A prism along x from x0 to x1 with the convex side profile [(z, y), ...]; bevel pulls the two
        end faces in by that much (a rounded look at little cost)."""
        def ring(x, shrink):
            cz = sum(p[0] for p in profile) / len(profile)
            cy = sum(p[1] for p in profile) / len(profile)
            return [(x, cy + (y - cy) * shrink, cz + (z - cz) * shrink) for z, y in profile]
        if bevel > 0:
            inset = bevel
            self.loft([ring(x0, 1 - inset), ring(x0 + (x1 - x0) * 0.12, 1.0), ring(x1 - (x1 - x0) * 0.12, 1.0),
                       ring(x1, 1 - inset)], sub)
        else:
            self.loft([ring(x0, 1.0), ring(x1, 1.0)], sub)

    def ring(self, radius_out, radius_in, x0, x1, segments, sub=0, a0=0.0, a1=360.0, cz=0.0, cy=0.0):
        """A thick ring (or an arc of one) round the x axis, from angle a0 to a1 in degrees (0 at +z,
        turning towards +y)."""
        full = abs(a1 - a0) >= 360.0
        pts = []
        for i in range(segments + 1):
            a = math.radians(a0 + (a1 - a0) * i / segments)
            pts.append((math.cos(a), math.sin(a)))
        for i in range(segments):
            (c0, s0), (c1, s1) = pts[i], pts[i + 1]
            cm, sm = (c0 + c1) / 2, (s0 + s1) / 2

            def p(x, r, c, s):
                return (x, cy + r * s, cz + r * c)
            self.quad(p(x0, radius_out, c0, s0), p(x0, radius_out, c1, s1), p(x1, radius_out, c1, s1),
                      p(x1, radius_out, c0, s0), (0, sm, cm), sub)
            if radius_in > 0:
                self.quad(p(x0, radius_in, c0, s0), p(x0, radius_in, c1, s1), p(x1, radius_in, c1, s1),
                          p(x1, radius_in, c0, s0), (0, -sm, -cm), sub)
            for x, d in ((x0, -1), (x1, 1)):
                self.quad(p(x, radius_in, c0, s0), p(x, radius_in, c1, s1), p(x, radius_out, c1, s1),
                          p(x, radius_out, c0, s0), (d, 0, 0), sub)
        if not full:
            for c, s, d in ((pts[0][0], pts[0][1], -1), (pts[-1][0], pts[-1][1], 1)):
                tangent = (0, c * d, -s * d)
                self.quad((x0, cy + radius_in * s, cz + radius_in * c), (x1, cy + radius_in * s, cz + radius_in * c),
                          (x1, cy + radius_out * s, cz + radius_out * c), (x0, cy + radius_out * s, cz + radius_out * c),
                          tangent, sub)

    def transformed(self, f):
        """Moves every corner through f(point) -> point and recomputes the flat normals."""
        out = Mesh(len(self.subs))
        for s, tris in enumerate(self.subs):
            for i in range(0, len(tris), 3):
                a, b, c = (f(self.v[j]) for j in tris[i:i + 3])
                n = _cross(_sub(b, a), _sub(c, a))
                if _dot(n, n) < 1e-20:
                    continue
                nn = _norm(n)
                # Keep the side: compare against the old normal moved the same way.
                old = self.n[tris[i]]
                k = [out._vertex(p, nn, self.t[j]) for p, j in zip((a, b, c), tris[i:i + 3])]
                if _dot(nn, old) < 0 and _dot(nn, old) < -0.2:
                    nn = tuple(-x for x in nn)
                    for j in k:
                        out.n[j] = nn
                    out.subs[s].extend((k[0], k[2], k[1]))
                else:
                    out.subs[s].extend(k)
        return out

    def bounds(self):
        lo = [min(p[i] for p in self.v) for i in range(3)]
        hi = [max(p[i] for p in self.v) for i in range(3)]
        return lo, hi

    def fit(self, lo=(-0.5, -0.5, -0.5), hi=(0.5, 0.5, 0.5)):
        """Scaled and moved so that its bounds are exactly lo to hi."""
        blo, bhi = self.bounds()

        def f(p):
            return tuple(lo[i] + (p[i] - blo[i]) / (bhi[i] - blo[i]) * (hi[i] - lo[i]) if bhi[i] > blo[i] else p[i]
                         for i in range(3))
        m = self.transformed(f)
        # Pin the extreme corners exactly, so that rounding cannot move the bounds.
        for j, p in enumerate(m.v):
            m.v[j] = tuple(lo[i] if abs(p[i] - lo[i]) < 1e-6 else hi[i] if abs(p[i] - hi[i]) < 1e-6 else p[i]
                           for i in range(3))
        return m

    def scaled(self, sx, sy, sz):
        return self.transformed(lambda p: (p[0] * sx, p[1] * sy, p[2] * sz))

    def add(self, other):
        """Appends another mesh's faces (sub-mesh by sub-mesh)."""
        while len(self.subs) < len(other.subs):
            self.subs.append([])
        base = len(self.v)
        self.v += other.v
        self.n += other.n
        self.t += other.t
        for s, tris in enumerate(other.subs):
            self.subs[s].extend(i + base for i in tris)
        return self


def _centroid(points):
    k = len(points)
    return tuple(sum(p[i] for p in points) / k for i in range(3))


def _r(x):
    v = round(x, 4)
    return 0 if v == 0 else (int(v) if v == int(v) else v)


def write(path, mesh):
    """The mesh as the engine's mesh asset at path (relative to assets/, no extension)."""
    data = {"kind": "mesh",
            "vertices": [_r(c) for p in mesh.v for c in p],
            "normals": [_r(c) for p in mesh.n for c in p],
            "subMeshes": [list(s) for s in mesh.subs]}
    if any(uv != (0.0, 0.0) for uv in mesh.t):
        data["uv"] = [_r(c) for uv in mesh.t for c in uv]
    write_json_compact(path, data)
    return path
