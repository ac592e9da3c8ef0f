"""Path geometry for the picture generator: paths of lines and cubic curves that can be
written as SVG path data (for the template's outlines) and flattened into polygons (for
rasterising the colour regions). Python 3 standard library only."""

import math

KAPPA = 0.5522847498


class Path:
    """A list of subpaths; each subpath is (start point, [segments], closed). A segment is
    ('L', p) or ('C', c1, c2, p). Filled with the even-odd rule."""

    def __init__(self, subpaths=None):
        self.subpaths = subpaths or []

    # building -------------------------------------------------------------------------------
    def move(self, p):
        self.subpaths.append([tuple(p), [], False])
        return self

    def line(self, p):
        self.subpaths[-1][1].append(('L', tuple(p)))
        return self

    def cubic(self, c1, c2, p):
        self.subpaths[-1][1].append(('C', tuple(c1), tuple(c2), tuple(p)))
        return self

    def quad(self, c, p):
        p0 = self.current()
        c1 = (p0[0] + 2 / 3 * (c[0] - p0[0]), p0[1] + 2 / 3 * (c[1] - p0[1]))
        c2 = (p[0] + 2 / 3 * (c[0] - p[0]), p[1] + 2 / 3 * (c[1] - p[1]))
        return self.cubic(c1, c2, p)

    def close(self):
        self.subpaths[-1][2] = True
        return self

    def current(self):
        start, segs, _ = self.subpaths[-1]
        return segs[-1][-1] if segs else start

    def __add__(self, other):
        return Path([list(s) for s in self.subpaths] + [list(s) for s in other.subpaths])

    # transforms -----------------------------------------------------------------------------
    def map(self, f):
        out = []
        for start, segs, closed in self.subpaths:
            nsegs = [(s[0],) + tuple(f(*q) for q in s[1:]) for s in segs]
            out.append([f(*start), nsegs, closed])
        return Path(out)

    def translate(self, dx, dy):
        return self.map(lambda x, y: (x + dx, y + dy))

    def scale(self, sx, sy=None, cx=0.0, cy=0.0):
        sy = sx if sy is None else sy
        return self.map(lambda x, y: (cx + (x - cx) * sx, cy + (y - cy) * sy))

    def rotate(self, deg, cx=0.0, cy=0.0):
        a = math.radians(deg)
        ca, sa = math.cos(a), math.sin(a)
        return self.map(lambda x, y: (cx + (x - cx) * ca - (y - cy) * sa,
                                      cy + (x - cx) * sa + (y - cy) * ca))

    def mirror_x(self, cx):
        """Mirror image about the vertical line x = cx."""
        return self.map(lambda x, y: (2 * cx - x, y))

    # output ---------------------------------------------------------------------------------
    def d(self):
        parts = []
        for start, segs, closed in self.subpaths:
            parts.append('M' + fmt(start))
            for s in segs:
                if s[0] == 'L':
                    parts.append('L' + fmt(s[1]))
                else:
                    parts.append('C' + fmt(s[1]) + ' ' + fmt(s[2]) + ' ' + fmt(s[3]))
            if closed:
                parts.append('Z')
        return ' '.join(parts)

    def polygons(self, step=2.0):
        """Flattened subpaths as point lists (closed implicitly), about `step` px apart."""
        polys = []
        for start, segs, _ in self.subpaths:
            pts = [start]
            cur = start
            for s in segs:
                if s[0] == 'L':
                    pts.append(s[1])
                    cur = s[1]
                else:
                    c1, c2, p = s[1], s[2], s[3]
                    length = (dist(cur, c1) + dist(c1, c2) + dist(c2, p))
                    n = max(2, int(length / step))
                    for i in range(1, n + 1):
                        t = i / n
                        mt = 1 - t
                        x = (mt ** 3 * cur[0] + 3 * mt * mt * t * c1[0] + 3 * mt * t * t * c2[0]
                             + t ** 3 * p[0])
                        y = (mt ** 3 * cur[1] + 3 * mt * mt * t * c1[1] + 3 * mt * t * t * c2[1]
                             + t ** 3 * p[1])
                        pts.append((x, y))
                    cur = p
            polys.append(pts)
        return polys


def fmt(p):
    return '%s,%s' % (num(p[0]), num(p[1]))


def num(v):
    s = '%.1f' % v
    if s.endswith('.0'):
        s = s[:-2]
    return '0' if s == '-0' else s


def dist(a, b):
    return math.hypot(a[0] - b[0], a[1] - b[1])


# primitives ---------------------------------------------------------------------------------

def ellipse(cx, cy, rx, ry=None, rot=0.0):
    ry = rx if ry is None else ry
    kx, ky = rx * KAPPA, ry * KAPPA
    p = Path().move((cx + rx, cy))
    p.cubic((cx + rx, cy + ky), (cx + kx, cy + ry), (cx, cy + ry))
    p.cubic((cx - kx, cy + ry), (cx - rx, cy + ky), (cx - rx, cy))
    p.cubic((cx - rx, cy - ky), (cx - kx, cy - ry), (cx, cy - ry))
    p.cubic((cx + kx, cy - ry), (cx + rx, cy - ky), (cx + rx, cy))
    p.close()
    return p.rotate(rot, cx, cy) if rot else p


def circle(cx, cy, r):
    return ellipse(cx, cy, r, r)


def rect(x, y, w, h, r=0.0):
    r = min(r, w / 2, h / 2)
    p = Path()
    if r <= 0:
        return p.move((x, y)).line((x + w, y)).line((x + w, y + h)).line((x, y + h)).close()
    k = r * (1 - KAPPA)
    p.move((x + r, y)).line((x + w - r, y))
    p.cubic((x + w - k, y), (x + w, y + k), (x + w, y + r)).line((x + w, y + h - r))
    p.cubic((x + w, y + h - k), (x + w - k, y + h), (x + w - r, y + h)).line((x + r, y + h))
    p.cubic((x + k, y + h), (x, y + h - k), (x, y + h - r)).line((x, y + r))
    p.cubic((x, y + k), (x + k, y), (x + r, y))
    return p.close()


def poly(pts, closed=True):
    p = Path().move(pts[0])
    for q in pts[1:]:
        p.line(q)
    return p.close() if closed else p


def spline(pts, closed=True, tension=1.0):
    """A smooth curve through the points (Catmull-Rom as cubic curves)."""
    n = len(pts)
    p = Path().move(pts[0])
    last = n if closed else n - 1
    for i in range(last):
        p0 = pts[(i - 1) % n] if closed or i > 0 else pts[0]
        p1 = pts[i]
        p2 = pts[(i + 1) % n]
        p3 = pts[(i + 2) % n] if closed or i + 2 < n else pts[-1]
        t = tension / 6
        c1 = (p1[0] + (p2[0] - p0[0]) * t, p1[1] + (p2[1] - p0[1]) * t)
        c2 = (p2[0] - (p3[0] - p1[0]) * t, p2[1] - (p3[1] - p1[1]) * t)
        p.cubic(c1, c2, p2)
    return p.close() if closed else p


def star(cx, cy, r1, r2, n, rot=-90.0, smooth=False):
    pts = []
    for i in range(2 * n):
        a = math.radians(rot + i * 180.0 / n)
        r = r1 if i % 2 == 0 else r2
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return spline(pts, tension=0.5) if smooth else poly(pts)


def petal(bx, by, length, width, angle, tip=0.25):
    """A petal or leaf from a base point, pointing at `angle` degrees (0 = right, 90 = down)."""
    w = width / 2
    p = Path().move((0, 0))
    p.cubic((length * 0.25, -w * 1.2), (length * (1 - tip), -w), (length, 0))
    p.cubic((length * (1 - tip), w), (length * 0.25, w * 1.2), (0, 0))
    p.close()
    return p.rotate(angle).translate(bx, by)


def arc_pts(cx, cy, rx, ry, a0, a1, n=24):
    """Points along an elliptic arc from angle a0 to a1 (degrees)."""
    out = []
    for i in range(n + 1):
        a = math.radians(a0 + (a1 - a0) * i / n)
        out.append((cx + rx * math.cos(a), cy + ry * math.sin(a)))
    return out


def ring_pts(cx, cy, r, n, rot=0.0):
    return [(cx + r * math.cos(math.radians(rot + 360.0 * i / n)),
             cy + r * math.sin(math.radians(rot + 360.0 * i / n))) for i in range(n)]
