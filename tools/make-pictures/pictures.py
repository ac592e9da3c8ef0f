"""The pictures of the library. Each function builds one Picture; regions are made in
palette order (colour 1 first). Python 3 standard library only."""

import math

from picture import Picture, PixelPicture, INK
from shapes import *  # noqa: F401,F403


def sun():
    p = Picture('Sun01', 680, 680)
    disc = p.region('disc', 0xf9d648)
    rays = p.region('rays', 0xf59b2b)
    cheeks = p.region('cheeks', 0xf47c9b)
    short = p.region('short_rays', 0xfbc25a)
    cloud = p.region('cloud', 0x9fd9f0)
    cx, cy = 340, 320
    for i in range(8):
        a = math.radians(i * 45)
        b = math.radians(90 / 8)
        pts = [(cx + 150 * math.cos(a - b * 1.6), cy + 150 * math.sin(a - b * 1.6)),
               (cx + 280 * math.cos(a), cy + 280 * math.sin(a)),
               (cx + 150 * math.cos(a + b * 1.6), cy + 150 * math.sin(a + b * 1.6))]
        p.part(poly(pts), rays)
        a2 = a + math.radians(22.5)
        pts = [(cx + 150 * math.cos(a2 - b), cy + 150 * math.sin(a2 - b)),
               (cx + 225 * math.cos(a2), cy + 225 * math.sin(a2)),
               (cx + 150 * math.cos(a2 + b), cy + 150 * math.sin(a2 + b))]
        p.part(poly(pts), short)
    p.part(circle(cx, cy, 170), disc)
    p.part(circle(cx - 85, cy + 40, 26), cheeks)
    p.part(circle(cx + 85, cy + 40, 26), cheeks)
    p.detail(ellipse(cx - 58, cy - 30, 16, 22), fill=INK)
    p.detail(ellipse(cx + 58, cy - 30, 16, 22), fill=INK)
    p.detail(circle(cx - 52, cy - 38, 5), fill='#ffffff', stroke=None)
    p.detail(circle(cx + 64, cy - 38, 5), fill='#ffffff', stroke=None)
    p.detail(crescent_smile(cx, cy + 45, 90, 45), width=7)
    p.part(blob(520, 570, 130, 62, 7, 0.35), cloud)
    return p


ALL = [sun]
