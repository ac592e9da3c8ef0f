"""Drawing helpers that the pictures share: faces, wheels, flowers, clouds, radial repeats. Each
adds parts or details to a Picture, so a picture reads as a short description of what is in
it. Sizes are chosen so that every piece stays big enough for small fingers: a part needs about
42 px across to leave a 30 px piece inside its outline. Python 3 standard library only."""

import math

from picture import INK
from shapes import (blob, circle, ellipse, open_curve, petal, poly, rect, ribbon, spline, star,
                    crescent_smile)

WHITE = '#ffffff'


def eye(p, x, y, r=13):
    """A friendly round eye with a light dot."""
    p.detail(ellipse(x, y, r, r * 1.2), fill=INK)
    p.detail(circle(x + r * 0.35, y - r * 0.45, r * 0.38), fill=WHITE, stroke=None)


def smile(p, x, y, w, h=None, width=6):
    p.detail(crescent_smile(x, y, w, h if h is not None else w * 0.45), width=width)


def face(p, x, y, s, cheeks=None, mouth=True):
    """Two eyes and a smile around (x, y), s the distance between the eyes; cheeks (a region)
    get two round blushes."""
    eye(p, x - s / 2, y, max(9, s * 0.16))
    eye(p, x + s / 2, y, max(9, s * 0.16))
    if cheeks is not None:
        r = max(22, s * 0.26)
        p.part(circle(x - s * 0.78, y + s * 0.42, r), cheeks)
        p.part(circle(x + s * 0.78, y + s * 0.42, r), cheeks)
    if mouth:
        smile(p, x, y + s * 0.42, s * 0.7)


def wheel(p, x, y, r, tyre, hub):
    p.part(circle(x, y, r), tyre)
    p.part(circle(x, y, r * 0.5), hub)
    p.detail(circle(x, y, r * 0.12), fill=INK, stroke=None)


def cloud(p, x, y, w, h, region, bumps=6):
    p.part(blob(x, y, w, h, bumps, 0.35), region)


def flower(p, x, y, r, petal_region, centre_region, n=6, rot=0.0):
    """A round flower: one wavy outline of n petals, so that the petals are one piece, and a
    centre of radius 0.38 r."""
    from shapes import wave_ring
    p.part(wave_ring(x, y, r * 0.85, r * 0.15, n).rotate(rot, x, y), petal_region)
    p.part(circle(x, y, r * 0.38), centre_region)


def around(n, x, y, dist, rot=0.0):
    """n points evenly on a circle, with their angles in degrees: [(px, py, angle)]."""
    out = []
    for i in range(n):
        a = rot + 360.0 * i / n
        t = math.radians(a)
        out.append((x + dist * math.cos(t), y + dist * math.sin(t), a))
    return out


def ground(p, region, w, h, top, wave=20):
    """Rolling ground from y = top to the bottom edge."""
    from shapes import band
    pts = [(4, top)]
    for i in range(1, 5):
        pts.append((4 + (w - 8) * i / 4, top + (wave if i % 2 else -wave * 0.5)))
    p.part(band(pts, bottom=h - 4), region)


def sky(p, region, w, h):
    p.part(rect(4, 4, w - 8, h - 8), region)


def heart_shape(x, y, s):
    from shapes import heart
    return heart(x, y, s)


__all__ = ['eye', 'smile', 'face', 'wheel', 'cloud', 'flower', 'around', 'ground', 'sky',
           'heart_shape', 'WHITE', 'INK', 'blob', 'circle', 'ellipse', 'open_curve', 'petal',
           'poly', 'rect', 'ribbon', 'spline', 'star']
