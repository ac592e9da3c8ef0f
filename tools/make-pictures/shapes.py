"""Shapes the pictures are built from, on top of geometry.py. Python 3 standard library only."""

import math

from geometry import Path, ellipse, circle, rect, poly, spline, star, petal, arc_pts, ring_pts


def blob(cx, cy, rx, ry, bumps, depth, rot=0.0, n=180):
    """A cloud-like outline: an ellipse with `bumps` round bulges of relative size `depth`."""
    pts = []
    for i in range(n):
        t = 2 * math.pi * i / n
        s = 1 + depth * (abs(math.sin(bumps * t / 2)) - 0.6)
        pts.append((cx + rx * s * math.cos(t + math.radians(rot)),
                    cy + ry * s * math.sin(t + math.radians(rot))))
    return poly(pts)


def wave_ring(cx, cy, r, amp, waves, n=240):
    """A circle with a wavy rim."""
    pts = []
    for i in range(n):
        t = 2 * math.pi * i / n
        rr = r + amp * math.cos(waves * t)
        pts.append((cx + rr * math.cos(t), cy + rr * math.sin(t)))
    return poly(pts)


def annulus(cx, cy, r_out, r_in):
    """A ring (even-odd)."""
    return circle(cx, cy, r_out) + circle(cx, cy, r_in)


def capsule(cx, cy, length, width, angle):
    """A rounded stick (sprinkles, buttons)."""
    return rect(cx - length / 2, cy - width / 2, length, width, width / 2).rotate(angle, cx, cy)


def tri(a, b, c):
    return poly([a, b, c])


def mirror_pts(pts, cx):
    return [(2 * cx - x, y) for x, y in reversed(pts)]


def symmetric(half, cx, smooth=True, tension=1.0):
    """A closed outline symmetric about x = cx from its left half (top to bottom)."""
    pts = half + mirror_pts(half, cx)
    return spline(pts, tension=tension) if smooth else poly(pts)


def open_curve(pts, tension=1.0):
    return spline(pts, closed=False, tension=tension)


def line(a, b):
    return poly([a, b], closed=False)


def arc(cx, cy, rx, ry, a0, a1, n=24):
    return poly(arc_pts(cx, cy, rx, ry, a0, a1, n), closed=False)


def crescent_smile(cx, cy, w, h):
    """A smiling mouth as an open curve."""
    return open_curve([(cx - w / 2, cy), (cx, cy + h), (cx + w / 2, cy)])


def heart(cx, cy, size):
    s = size
    p = Path().move((cx, cy + 0.9 * s))
    p.cubic((cx - 0.2 * s, cy + 0.7 * s), (cx - 1.0 * s, cy + 0.25 * s), (cx - 1.0 * s, cy - 0.25 * s))
    p.cubic((cx - 1.0 * s, cy - 0.75 * s), (cx - 0.35 * s, cy - 0.95 * s), (cx, cy - 0.45 * s))
    p.cubic((cx + 0.35 * s, cy - 0.95 * s), (cx + 1.0 * s, cy - 0.75 * s), (cx + 1.0 * s, cy - 0.25 * s))
    p.cubic((cx + 1.0 * s, cy + 0.25 * s), (cx + 0.2 * s, cy + 0.7 * s), (cx, cy + 0.9 * s))
    return p.close()


def leaf(bx, by, length, width, angle):
    return petal(bx, by, length, width, angle, tip=0.15)


def hexagon(cx, cy, r, rot=30.0):
    return poly(ring_pts(cx, cy, r, 6, rot))


__all__ = ['Path', 'ellipse', 'circle', 'rect', 'poly', 'spline', 'star', 'petal', 'arc_pts',
           'ring_pts', 'blob', 'wave_ring', 'annulus', 'capsule', 'tri', 'symmetric',
           'open_curve', 'line', 'arc', 'crescent_smile', 'heart', 'leaf', 'hexagon']


def ribbon(pts, width, width_end=None, tension=1.0):
    """A thick stroke along a smooth curve through pts, as a closed outline (stems, tails,
    branches). The width tapers linearly to width_end when given."""
    width_end = width if width_end is None else width_end
    curve = spline(pts, closed=False, tension=tension).polygons(3.0)[0]
    n = len(curve)
    left, right = [], []
    for i, (x, y) in enumerate(curve):
        a = curve[max(0, i - 1)]
        b = curve[min(n - 1, i + 1)]
        dx, dy = b[0] - a[0], b[1] - a[1]
        length = math.hypot(dx, dy) or 1.0
        nx, ny = -dy / length, dx / length
        w = (width + (width_end - width) * i / max(1, n - 1)) / 2
        left.append((x + nx * w, y + ny * w))
        right.append((x - nx * w, y - ny * w))
    return poly(left + list(reversed(right)))


__all__.append('ribbon')


def band(top_pts, bottom_pts=None, bottom=None, tension=0.6):
    """An area under a smooth top edge: down to a straight bottom at y = bottom, or to a second
    smooth edge bottom_pts (given left to right)."""
    p = spline(top_pts, closed=False, tension=tension)
    if bottom_pts:
        rev = list(reversed(bottom_pts))
        p.line(rev[0])
        q = spline(rev, closed=False, tension=tension)
        p.subpaths[-1][1].extend(q.subpaths[0][1])
    else:
        p.line((top_pts[-1][0], bottom)).line((top_pts[0][0], bottom))
    return p.close()


__all__.append('band')
