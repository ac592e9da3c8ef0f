"""The pictures of the library. Each function builds one Picture; regions are made in
palette order (colour 1 first). Python 3 standard library only."""

import math

from picture import Picture, PixelPicture, INK
from shapes import *  # noqa: F401,F403


def sun():
    p = Picture('Sun01', 680, 680)
    disc = p.region('disc', 0xf9d648)
    rays = p.region('rays', 0xf59b2b, flash=0xffc04d)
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
        pts = [(cx + 150 * math.cos(a2 - b * 1.4), cy + 150 * math.sin(a2 - b * 1.4)),
               (cx + 245 * math.cos(a2), cy + 245 * math.sin(a2)),
               (cx + 150 * math.cos(a2 + b * 1.4), cy + 150 * math.sin(a2 + b * 1.4))]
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
    return p.describe('seasons,cartoon,popular', blinks=(0xffffff, 0xfff3b0))



def tulips():
    p = Picture('Tulip02', 680, 800)
    side = p.region('petals', 0xfb72a9)
    middle = p.region('middle_petals', 0xe8457f)
    stems = p.region('stems', 0x5fbf6a)
    leaves = p.region('leaves', 0x3e9a52, autofill=97)
    pot = p.region('pot', 0xd9824b)
    rim = p.region('rim', 0xc06a3a)
    bug = p.region('ladybug', 0xe8453c)
    heads = [(200, 250, 80), (340, 170, 95), (490, 270, 80)]
    bases = [(280, 600), (340, 600), (400, 600)]
    for (hx, hy, s), (bx, by) in zip(heads, bases):
        p.part(ribbon([(bx, by), ((bx + hx) / 2, (by + hy) / 2 + 40), (hx, hy + 0.7 * s)], 44),
               stems)
    p.part(leaf(300, 605, 230, 80, -130), leaves)
    p.part(leaf(380, 605, 240, 85, -45), leaves)
    for hx, hy, s in heads:
        base = (hx, hy + 0.8 * s)
        p.part(petal(base[0], base[1], 1.7 * s, 0.95 * s, -118), side)
        p.part(petal(base[0], base[1], 1.7 * s, 0.95 * s, -62), side)
        p.part(petal(base[0], base[1], 1.65 * s, 1.05 * s, -90, tip=0.3), middle)
        p.detail(open_curve([(hx, hy + 0.55 * s), (hx - 0.05 * s, hy - 0.2 * s),
                             (hx, hy - 0.6 * s)]), width=3)
    p.part(poly([(235, 640), (445, 640), (415, 780), (265, 780)]), pot)
    p.part(rect(215, 600, 250, 50, 12), rim)
    p.detail(open_curve([(260, 700), (340, 712), (420, 700)]), width=3)
    # a ladybug on the right leaf
    p.part(circle(515, 470, 40), bug)
    p.detail(circle(538, 438, 14), fill=INK)
    for x, y in [(500, 465), (522, 490), (530, 462), (498, 488)]:
        p.detail(circle(x, y, 5), fill=INK, stroke=None)
    return p.describe('flowers,cartoon,popular', blinks=(0xffffff, 0xffd1e6), flashlight=(0x4dcbd2, 0xcaf0f2))


def cat():
    p = Picture('Cat03', 680, 800)
    fur = p.region('fur', 0xf2a65a)
    belly = p.region('belly', 0xfdf1e0)
    collar = p.region('collar', 0x4ccbd2)
    inner = p.region('inner_ears', 0xf7a1b5)
    nose = p.region('nose', 0xf06b9a, flash=0xfb72a9, flash2=0xffe0ea)
    stripes = p.region('stripes', 0xd9822b)
    bell = p.region('bell', 0xf9d648)
    cushion = p.region('cushion', 0xa58be0)
    p.part(ellipse(340, 725, 290, 62), cushion)
    p.detail(open_curve([(90, 735), (340, 770), (590, 735)]), width=3)
    p.part(ribbon([(455, 660), (590, 620), (620, 500), (575, 420)], 46, 30), fur)
    p.part(ellipse(340, 560, 150, 165), fur)
    p.part(ellipse(340, 600, 82, 115), belly)
    p.part(ellipse(280, 710, 48, 30), fur)
    p.part(ellipse(400, 710, 48, 30), fur)
    for x in (265, 280, 295, 385, 400, 415):
        p.detail(line((x, 695), (x, 715)), width=3)
    p.part(tri((195, 250), (215, 95), (320, 195)), fur)
    p.part(tri((485, 250), (465, 95), (360, 195)), fur)
    p.part(tri((215, 225), (222, 125), (295, 200)), inner)
    p.part(tri((465, 225), (458, 125), (385, 200)), inner)
    p.part(rect(235, 380, 210, 46, 20), collar)
    p.part(ellipse(340, 285, 155, 125), fur)
    for dx, h in ((-58, 60), (0, 74), (58, 60)):
        p.part(ellipse(340 + dx, 172 + h / 2, 21, h / 2), stripes)
    p.part(ellipse(340, 350, 78, 48), belly)
    p.part(spline([(300, 312), (380, 312), (340, 358)], tension=0.5), nose)
    p.part(circle(340, 455, 30), bell)
    p.detail(circle(340, 468, 5), fill=INK, stroke=None)
    for x in (280, 400):
        p.detail(ellipse(x, 275, 19, 26), fill=INK)
        p.detail(circle(x + 6, 266, 6), fill='#ffffff', stroke=None)
    p.detail(open_curve([(340, 350), (325, 372), (305, 368)]), width=4)
    p.detail(open_curve([(340, 350), (355, 372), (375, 368)]), width=4)
    for y, dy in ((338, -8), (352, 0), (366, 8)):
        p.detail(line((250, y), (165, y + dy * 2)), width=3)
        p.detail(line((430, y), (515, y + dy * 2)), width=3)
    return p.describe('animals,cartoon,popular', particle=5)


def apple():
    p = Picture('Apple04', 680, 760)
    red = p.region('apple', 0xe8453c)
    leaf_r = p.region('leaf', 0x8bc34a)
    stem = p.region('stem', 0x8d5a3b)
    shine = p.region('shine', 0xf48a7f)
    worm = p.region('worm', 0xd4e157)
    p.part(ribbon([(335, 250), (340, 180), (365, 110)], 24, 18), stem)
    half = [(340, 235), (270, 195), (170, 215), (110, 320), (115, 470), (170, 600), (255, 690),
            (310, 690)]
    p.part(symmetric(half, 340), red)
    p.part(leaf(362, 150, 170, 80, -25), leaf_r)
    p.detail(line((375, 144), (510, 80)), width=3)
    p.part(ellipse(215, 360, 32, 72, rot=20), shine)
    p.part(ellipse(210, 475, 22, 28, rot=20), shine)
    p.detail(ellipse(470, 475, 34, 22), fill=INK)
    p.part(ribbon([(470, 472), (560, 470), (610, 425)], 44, 40), worm)
    p.part(circle(615, 385, 44), worm)
    p.detail(circle(602, 372, 8), fill=INK)
    p.detail(circle(632, 372, 8), fill=INK)
    p.detail(crescent_smile(617, 396, 34, 12), width=4)
    return p.describe('new,fruits,food,cartoon', release=3, blinks=(0xffffff, 0xffe0dc))


def fish():
    p = Picture('Fish05', 700, 640)
    body = p.region('body', 0xf59b2b)
    stripes = p.region('stripes', 0xfdf1e0)
    fins = p.region('fins', 0xe8602c)
    bubbles = p.region('bubbles', 0xbfe9f7, autofill=95)
    weed = p.region('seaweed', 0x5fbf6a)
    pebbles = p.region('pebbles', 0xb0a89a)
    starfish = p.region('starfish', 0xfb72a9)
    p.part(ribbon([(80, 620), (60, 520), (95, 430), (70, 330)], 34, 16), weed)
    p.part(ribbon([(130, 620), (150, 540), (125, 470)], 28, 14), weed)
    p.part(ribbon([(620, 620), (645, 520), (610, 440)], 34, 16), weed)
    for x, y, rx, ry in ((230, 600, 60, 30), (330, 610, 45, 24), (420, 605, 55, 28)):
        p.part(ellipse(x, y, rx, ry), pebbles)
    p.part(star(560, 575, 52, 24, 5, smooth=True), starfish)
    p.part(spline([(230, 300), (110, 190), (130, 300), (110, 410)]), fins)
    p.part(spline([(290, 210), (360, 120), (460, 150), (470, 215)]), fins)
    p.part(spline([(330, 400), (370, 470), (430, 460), (440, 400)]), fins)
    p.part(ellipse(370, 300, 195, 118), body)
    p.part(ellipse(320, 300, 26, 100), stripes)
    p.part(ellipse(420, 300, 24, 108), stripes)
    p.part(petal(330, 330, 90, 50, 160), fins)
    p.detail(circle(495, 275, 26), fill='#ffffff')
    p.detail(circle(503, 275, 12), fill=INK)
    p.detail(crescent_smile(528, 322, 44, 16), width=5)
    for x, y, r in ((600, 200, 30), (630, 120, 24), (590, 55, 24)):
        p.part(circle(x, y, r), bubbles)
    return p.describe('sea,animals,cartoon', blinks=(0xffffff, 0xbfe9f7), flashlight=(0x2fa8b3, 0xbfe9f7))


def butterfly():
    p = Picture('Butterfly06', 700, 640)
    upper = p.region('upper_wings', 0x9b6be0, flash=0xc4a8ee)
    lower = p.region('lower_wings', 0xfb72a9)
    spots = p.region('spots', 0xf9d648)
    dots = p.region('dots', 0x4ccbd2)
    body = p.region('body', 0x5a4a6e)
    tips = p.region('antenna_tips', 0xf59b2b)
    cx = 350
    lw = spline([(cx - 10, 330), (220, 330), (150, 420), (170, 530), (260, 540), (cx - 10, 420)])
    uw = spline([(cx - 10, 300), (270, 160), (140, 80), (60, 150), (90, 280), (200, 340)])
    p.part(lw, lower)
    p.part(lw.mirror_x(cx), lower)
    p.part(uw, upper)
    p.part(uw.mirror_x(cx), upper)
    for x, y, r in ((170, 170, 42), (250, 250, 26), (115, 250, 20)):
        p.part(circle(x, y, r), spots)
        p.part(circle(2 * cx - x, y, r), spots)
    for x, y, r in ((212, 472, 27), (270, 412, 23)):
        p.part(circle(x, y, r), dots)
        p.part(circle(2 * cx - x, y, r), dots)
    p.part(ellipse(cx, 360, 30, 150), body)
    p.part(circle(cx, 195, 34), body)
    for side in (-1, 1):
        p.detail(open_curve([(cx + side * 12, 165), (cx + side * 40, 100), (cx + side * 80, 60)]),
                 width=4)
        p.part(circle(cx + side * 90, 50, 23), tips)
    p.detail(circle(cx - 12, 190, 6), fill='#ffffff', stroke=None)
    p.detail(circle(cx + 12, 190, 6), fill='#ffffff', stroke=None)
    for y in (280, 330, 380, 430):
        p.detail(arc(cx, y, 18, 8, 20, 160, 8), width=3)
    return p.describe('animals,cartoon', particle=5, blinks=(0xffffff, 0xf9d648, 0xfb72a9))


def cupcake():
    p = Picture('Cupcake07', 640, 760)
    frosting = p.region('frosting', 0xf9a8c9)
    wrapper = p.region('wrapper', 0x4ccbd2)
    pleats = p.region('pleats', 0x2fa8b3)
    cherry = p.region('cherry', 0xe8453c)
    stem = p.region('cherry_stem', 0x5fbf6a, autofill=94)
    yellow = p.region('sprinkles_yellow', 0xf9d648)
    blue = p.region('sprinkles_blue', 0x6fc3f0)
    plate = p.region('plate', 0xd8e3e7)
    p.part(ellipse(320, 680, 280, 55), plate)
    top_y, bot_y, tl, tr, bl, br = 430, 680, 130, 510, 180, 460
    n = 8
    for i in range(n):
        a, b = i / n, (i + 1) / n
        quad = [(tl + (tr - tl) * a, top_y), (tl + (tr - tl) * b, top_y),
                (bl + (br - bl) * b, bot_y), (bl + (br - bl) * a, bot_y)]
        p.part(poly(quad), wrapper if i % 2 == 0 else pleats)
    p.part(ellipse(320, 410, 215, 70), frosting)
    p.part(ellipse(320, 335, 165, 62), frosting)
    p.part(ellipse(320, 268, 112, 52), frosting)
    p.part(spline([(250, 240), (320, 150), (390, 240), (320, 262)]), frosting)
    p.part(ribbon([(330, 160), (345, 100), (380, 60)], 20, 16), stem)
    p.part(circle(320, 168, 42), cherry)
    p.detail(arc(305, 160, 20, 20, 200, 260, 8), stroke='#ffffff', width=5, punch=False)
    spr = [(200, 410, 20), (270, 440, -30), (385, 430, 40), (450, 400, -10), (240, 335, 60),
           (325, 365, -50), (405, 330, 10), (290, 280, 30), (365, 270, -20)]
    for k, (x, y, a) in enumerate(spr):
        p.part(capsule(x, y, 54, 42, a), yellow if k % 2 == 0 else blue)
    return p.describe('food,cartoon', particle=4, blinks=(0xffffff, 0xffd1e6))



def house():
    p = Picture('House08', 700, 760)
    sky = p.region('sky', 0xbfe9f7, flash=0x4c9ed9, flash2=0xe6f4fb)
    grass = p.region('grass', 0x7cc96b)
    wall = p.region('wall', 0xf5d9a8)
    roof = p.region('roof', 0xe8602c)
    door = p.region('door', 0x8d5a3b)
    windows = p.region('windows', 0x9fd9f0)
    chimney = p.region('chimney', 0xb5523a)
    path = p.region('path', 0xd9c7a0)
    crown = p.region('tree_crown', 0x3e9a52)
    trunk = p.region('trunk', 0x6d4c35)
    sun_r = p.region('sun', 0xf9d648, autofill=97)
    clouds = p.region('clouds', 0xeaf4ff)
    flowers = p.region('flowers', 0xfb72a9)
    p.part(rect(4, 4, 692, 752), sky)
    p.part(circle(590, 110, 55), sun_r)
    p.part(blob(170, 110, 95, 40, 7, 0.35), clouds)
    p.part(blob(420, 170, 70, 30, 5, 0.35), clouds)
    p.part(band([(4, 520), (200, 470), (460, 500), (696, 460)], bottom=756), grass)
    p.part(rect(555, 360, 44, 190), trunk)
    p.part(blob(577, 320, 95, 110, 9, 0.25), crown)
    p.part(rect(390, 190, 50, 110), chimney)
    p.part(rect(140, 330, 320, 230), wall)
    p.part(poly([(110, 340), (300, 190), (490, 340)]), roof)
    p.part(rect(260, 420, 80, 140, 8), door)
    p.detail(circle(325, 495, 6), fill=INK)
    for x in (160, 355):
        p.part(rect(x, 365, 90, 90, 6), windows)
        p.detail(line((x + 45, 365), (x + 45, 455)), width=4)
        p.detail(line((x, 410), (x + 90, 410)), width=4)
    p.part(poly([(275, 565), (325, 565), (380, 756), (220, 756)]), path)
    for x, y in ((90, 620), (150, 690), (470, 650), (620, 690), (545, 605)):
        p.part(star(x, y, 36, 22, 5, smooth=True), flowers)
        p.detail(circle(x, y, 5), fill=INK, stroke=None)
    for x, y in ((60, 540), (420, 600), (640, 560)):
        p.detail(open_curve([(x - 8, y), (x, y - 20), (x + 8, y)]), width=3)
    return p.describe('buildings,landscapes,cartoon')


def mountains():
    p = Picture('Mountains09', 700, 800)
    sky = p.region('sky', 0xa9dcf2, filled=True)
    far = p.region('far_mountains', 0x8fa8c8)
    near = p.region('near_mountains', 0x6b7fa3)
    snow = p.region('snow', 0xf3f7fb)
    sun_r = p.region('sun', 0xfbd76b)
    clouds = p.region('clouds', 0xe6f1fb)
    lake = p.region('lake', 0x5fb3d9)
    meadow = p.region('meadow', 0x8cc56b)
    hills = p.region('hills', 0x5e9e4f)
    pines = p.region('pines', 0x2f6b45)
    pines2 = p.region('pines_light', 0x3f8a55)
    trunks = p.region('trunks', 0x6d4c35)
    rocks = p.region('rocks', 0x9a9389)
    flowers = p.region('flowers', 0xf47c9b)
    p.part(rect(4, 4, 692, 792), sky)
    p.part(circle(545, 130, 50), sun_r)
    p.part(blob(170, 120, 80, 28, 6, 0.35), clouds)
    p.part(blob(400, 80, 60, 22, 5, 0.35), clouds)
    far_pts = [(4, 420), (90, 300), (160, 350), (280, 190), (360, 290), (440, 230), (560, 330),
               (640, 260), (696, 310), (696, 540), (4, 540)]
    p.part(poly(far_pts), far)
    p.part(poly([(280, 190), (318, 245), (298, 238), (282, 262), (262, 236), (240, 250)]), snow)
    p.part(poly([(440, 230), (470, 262), (452, 258), (438, 275), (424, 258), (410, 265)]), snow)
    p.part(poly([(640, 260), (664, 284), (648, 282), (636, 296), (622, 282)]), snow)
    near_pts = [(4, 470), (140, 330), (220, 410), (330, 300), (460, 440), (540, 380), (696, 480),
                (696, 540), (4, 540)]
    p.part(poly(near_pts), near)
    p.part(poly([(330, 300), (375, 350), (352, 345), (334, 370), (314, 345), (288, 352)]), snow)
    p.part(poly([(140, 330), (176, 367), (156, 362), (140, 382), (124, 362), (104, 368)]), snow)
    p.detail(open_curve([(330, 300), (345, 380), (320, 450)]), width=3)
    p.detail(open_curve([(140, 330), (150, 400), (130, 460)]), width=3)
    p.part(band([(4, 530), (200, 515), (420, 528), (696, 520)], bottom=600), lake)
    for y, x0, x1 in ((550, 120, 260), (570, 380, 560), (585, 200, 330)):
        p.detail(line((x0, y), (x1, y)), stroke='#ffffff', width=4, punch=False)
    p.part(band([(4, 590), (250, 600), (470, 585), (696, 600)], bottom=796), meadow)
    p.part(band([(4, 650), (150, 632), (280, 670), (330, 796)], bottom=796), hills)
    for x, y, h, region in ((520, 610, 150, pines), (600, 640, 120, pines2), (460, 660, 110, pines2),
                            (90, 580, 120, pines), (170, 600, 95, pines2)):
        p.part(rect(x - 15, y + h * 0.78, 30, h * 0.4), trunks)
        for k in range(3):
            top = y + k * h * 0.25
            half = h * (0.22 + 0.08 * k)
            p.part(poly([(x, top), (x + half, top + h * 0.4), (x - half, top + h * 0.4)]), region)
    for x, y, rx, ry in ((380, 730, 50, 30), (440, 750, 30, 20)):
        p.part(ellipse(x, y, rx, ry), rocks)
    for x, y in ((250, 720), (495, 752), (330, 755), (160, 752), (655, 755)):
        p.part(star(x, y, 22, 12, 5, smooth=True), flowers)
    for x, y in ((230, 200), (270, 170), (480, 150)):
        p.detail(open_curve([(x - 16, y), (x - 8, y - 8), (x, y)]), width=3)
        p.detail(open_curve([(x, y), (x + 8, y - 8), (x + 16, y)]), width=3)
    for x, y in ((240, 680), (420, 690), (520, 730), (80, 730)):
        p.detail(line((x, y), (x - 5, y - 16)), width=3)
        p.detail(line((x + 6, y), (x + 9, y - 14)), width=3)
    return p.describe('real,landscapes', particle=4, blinks=(0xffffff, 0xe6f1fb))


def girl():
    p = Picture('Girl10', 640, 780)
    skin = p.region('skin', 0xf9d2b5, autofill=97)
    hair = p.region('hair', 0x8d5a3b)
    dress = p.region('dress', 0x4ccbd2)
    collar = p.region('collar', 0xfdf1e0)
    bow = p.region('bow', 0xfb72a9)
    cheeks = p.region('cheeks', 0xf7a1b5)
    lips = p.region('lips', 0xe8607a)
    buttons = p.region('buttons', 0xf9d648)
    p.part(circle(140, 420, 70), hair)
    p.part(circle(500, 420, 70), hair)
    p.part(ellipse(320, 300, 210, 215), hair)
    p.part(band([(150, 770), (170, 620), (250, 562), (390, 562), (470, 620), (490, 770)],
                bottom=770), dress)
    p.part(rect(285, 470, 70, 110, 20), skin)
    p.part(spline([(320, 560), (250, 545), (225, 600), (290, 620)], tension=0.8), collar)
    p.part(spline([(320, 560), (390, 545), (415, 600), (350, 620)], tension=0.8), collar)
    for y in (655, 715):
        p.part(circle(320, y, 22), buttons)
    p.part(ellipse(320, 340, 150, 160), skin)
    p.part(spline([(170, 320), (200, 200), (320, 150), (440, 200), (470, 320), (420, 250),
                   (330, 280), (250, 240)], tension=0.8), hair)
    p.part(tri((430, 160), (510, 110), (505, 205)), bow)
    p.part(tri((430, 160), (380, 90), (360, 175)), bow)
    p.part(circle(432, 160, 22), bow)
    p.part(circle(225, 395, 28), cheeks)
    p.part(circle(415, 395, 28), cheeks)
    p.part(spline([(280, 425), (320, 418), (360, 425), (320, 470)], tension=0.8), lips)
    for x in (260, 380):
        p.detail(ellipse(x, 345, 24, 30), fill='#ffffff')
        p.detail(circle(x + 3, 350, 14), fill=INK)
        p.detail(circle(x + 8, 343, 5), fill='#ffffff', stroke=None)
        p.detail(arc(x, 345, 34, 30, 215, 325, 10), width=5)
    p.detail(arc(320, 385, 12, 10, 20, 160, 8), width=4)
    return p.describe('people,cartoon', particle=5, blinks=(0xffffff, 0xffd1e6))


def christmas_tree():
    p = Picture('ChristmasTree11', 640, 800)
    tree = p.region('tree', 0x3e9a52)
    trunk = p.region('trunk', 0x8d5a3b)
    star_r = p.region('star', 0xf9d648, flash=0xf59b2b, flash2=0xfff3b0)
    red = p.region('baubles_red', 0xe8453c)
    blue = p.region('baubles_blue', 0x4c9ed9)
    garland = p.region('garland', 0xf2c14e)
    gift1 = p.region('gift_pink', 0xfb72a9)
    gift2 = p.region('gift_purple', 0x9b6be0)
    ribbons = p.region('ribbons', 0xfdf1e0)
    p.part(rect(285, 590, 70, 90), trunk)

    def tier(top, bottom, half):
        pts = [(320, top)]
        n = 5
        for i in range(n + 1):
            x = 320 + half - 2 * half * i / n
            pts.append((x, bottom + (12 if i % 2 else 0)))
        return spline([(320, top), (320 + half * 0.5, (top + bottom) / 2), (320 + half, bottom)] +
                      [(320 + half - 2 * half * (i + 0.5) / 5, bottom + 22) for i in range(5)] +
                      [(320 - half, bottom), (320 - half * 0.5, (top + bottom) / 2)], tension=0.5)

    p.part(tier(330, 600, 230), tree)
    p.part(tier(220, 450, 175), tree)
    p.part(tier(110, 310, 120), tree)
    p.part(ribbon([(150, 555), (320, 585), (490, 535)], 42), garland)
    p.part(ribbon([(195, 405), (320, 435), (445, 395)], 42), garland)
    p.part(ribbon([(240, 270), (320, 290), (400, 265)], 40), garland)
    for x, y, r, reg in ((230, 495, 26, red), (410, 480, 26, blue), (320, 510, 24, blue),
                         (255, 355, 25, blue), (385, 350, 25, red), (320, 220, 24, red)):
        p.part(circle(x, y, r), reg)
        p.detail(arc(x - r * 0.3, y - r * 0.3, r * 0.45, r * 0.45, 190, 260, 6), stroke='#ffffff',
                 width=3, punch=False)
    p.part(star(320, 95, 60, 26, 5), star_r)
    p.part(rect(110, 640, 150, 130, 8), gift1)
    p.part(rect(380, 660, 160, 110, 8), gift2)
    p.part(rect(165, 640, 42, 130), ribbons)
    p.part(rect(110, 685, 150, 42), ribbons)
    p.part(rect(440, 660, 42, 110), ribbons)
    p.part(spline([(185, 640), (140, 600), (160, 585)], tension=0.8), ribbons)
    p.part(spline([(185, 640), (230, 600), (210, 585)], tension=0.8), ribbons)
    return p.describe('christmas,seasons,cartoon,popular', blinks=(0xffffff, 0xf9d648, 0xe8453c))


def snowman():
    p = Picture('Snowman12', 640, 800)
    sky = p.region('sky', 0xbcd9f2)
    ground = p.region('snow_ground', 0xeef5fb)
    body = p.region('snowman', 0xffffff)
    hat = p.region('hat', 0x3b4a5a)
    hat_band = p.region('hat_band', 0xe8453c)
    scarf = p.region('scarf', 0x4ccbd2)
    nose = p.region('nose', 0xf59b2b)
    arms = p.region('arms', 0x8d5a3b)
    buttons = p.region('buttons', 0x5a4a6e)
    flakes = p.region('snowflakes', 0xdff1ff)
    p.part(rect(4, 4, 632, 792), sky)
    p.part(band([(4, 640), (200, 610), (420, 640), (636, 600)], bottom=796), ground)
    p.part(ribbon([(230, 440), (150, 380), (95, 330)], 44, 40), arms)
    p.part(ribbon([(410, 440), (490, 380), (545, 330)], 44, 40), arms)
    p.part(ellipse(320, 620, 170, 150), body)
    p.part(ellipse(320, 420, 125, 110), body)
    p.part(circle(320, 250, 95), body)
    p.part(rect(215, 320, 210, 40, 18), scarf)
    p.part(rect(345, 330, 44, 120, 14), scarf)
    p.part(rect(230, 165, 180, 42, 10), hat)
    p.part(rect(260, 50, 120, 125, 8), hat)
    p.part(rect(260, 125, 120, 42), hat_band)
    p.part(poly([(315, 255), (410, 278), (315, 300)]), nose)
    for y in (400, 455, 575, 640):
        p.part(circle(320, y, 22), buttons)
    p.detail(circle(285, 230, 11), fill=INK)
    p.detail(circle(355, 230, 11), fill=INK)
    for x in (272, 296, 320, 344, 368):
        # A smile of coal: the middle lowest.
        p.detail(circle(x, 300 + 13 * (1 - ((x - 320) / 48) ** 2), 6), fill=INK, stroke=None)
    for x, y, r in ((80, 90, 36), (540, 110, 36), (100, 520, 34), (560, 470, 34), (470, 50, 34),
                    (70, 250, 34), (590, 260, 34)):
        p.part(star(x, y, r, r * 0.62, 6, smooth=True), flakes)
    return p.describe('christmas,seasons,cartoon', particle=7, blinks=(0xffffff, 0xdff1ff), flashlight=(0x4c9ed9, 0xe6f4fb))



def pixel_heart():
    rows = [
        '...ooo...ooo...',
        '..olllo.orrro..',
        '.ollwlrorrrrro.',
        '.olwlrrrrrrrdo.',
        '.ollrrrrrrrrdo.',
        '.olrrrrrrrrrdo.',
        '..orrrrrrrrdo..',
        '...orrrrrrddo..',
        '....orrrrddo...',
        '.....orrddo....',
        '......odo......',
        '.......o.......',
    ]
    pic = PixelPicture('PixelHeart13', rows,
                        [('r', 0xe8453c), ('o', 0x9c1f3a), ('d', 0xc2303a), ('l', 0xf47c7c),
                         ('w', 0xfde2e4)], 40,
                        names={'r': 'red', 'o': 'outline', 'd': 'shade', 'l': 'light',
                               'w': 'highlight'})
    return pic.describe('pixel,cartoon', particle=8)


def pixel_strawberry():
    rows = [
        '....g....g....',
        '...gGg..gGg...',
        '..gGGGggGGGg..',
        '.gggGGGGGGggg.',
        '.orrgGGGGgrro.',
        'orlrrrggrrrrro',
        'orlyrrrryrrrdo',
        'orlrrryrrrryro',
        'orrrrrrrrrrrdo',
        '.orryrrryrrdo.',
        '.orrrrrrrrrdo.',
        '..orryrrrydo..',
        '..orrrrrrddo..',
        '...orryrddo...',
        '....orrddo....',
        '.....oddo.....',
        '......oo......',
    ]
    pic = PixelPicture('PixelStrawberry14', rows,
                        [('r', 0xe8453c), ('d', 0xb8323a), ('o', 0x7a1e2c), ('g', 0x5fbf6a),
                         ('G', 0x3e9a52), ('y', 0xf9d648), ('l', 0xf7857f)], 40,
                        names={'r': 'red', 'd': 'shade', 'o': 'outline', 'g': 'leaves',
                               'G': 'leaves_dark', 'y': 'seeds', 'l': 'shine'})
    return pic.describe('new,pixel,fruits', release=1, particle=8, blinks=(0xffffff, 0xfde2e4))


def mandala():
    p = Picture('Mandala15', 700, 700)
    c = 350
    center = p.region('center', 0xf9d648)
    inner = p.region('inner_petals', 0xfb72a9, flash=0xe8457f)
    between = p.region('between_petals', 0xf59b2b)
    ring = p.region('ring', 0x4ccbd2)
    dots = p.region('ring_dots', 0xf2c14e)
    big = p.region('big_petals', 0x9b6be0)
    small = p.region('small_petals', 0x9fd9f0)
    scallop = p.region('scallops', 0x5fbf6a)
    tips = p.region('outer_tips', 0x4c9ed9)
    pearls = p.region('pearls', 0xf47c9b, autofill=95)
    for i in range(12):
        a = i * 30 + 15
        p.part(petal(c + 255 * math.cos(math.radians(a)), c + 255 * math.sin(math.radians(a)),
                     85, 60, a, tip=0.35), tips)
    p.part(wave_ring(c, c, 262, 14, 24), scallop)
    for i in range(16):
        a = i * 22.5 + 11.25
        p.part(petal(c + 145 * math.cos(math.radians(a)), c + 145 * math.sin(math.radians(a)),
                     70, 34, a), small)
    for i in range(16):
        a = i * 22.5
        p.part(petal(c + 145 * math.cos(math.radians(a)), c + 145 * math.sin(math.radians(a)),
                     100, 44, a), big)
    for i in range(8):
        a = i * 45 + 22.5
        p.part(petal(c + 40 * math.cos(math.radians(a)), c + 40 * math.sin(math.radians(a)),
                     88, 50, a), between)
    for i in range(8):
        a = i * 45
        p.part(petal(c + 40 * math.cos(math.radians(a)), c + 40 * math.sin(math.radians(a)),
                     80, 44, a), inner)
    p.part(annulus(c, c, 158, 128), ring)
    for i in range(12):
        a = math.radians(i * 30)
        p.part(circle(c + 143 * math.cos(a), c + 143 * math.sin(a), 13), dots)
    p.part(circle(c, c, 44), center)
    p.detail(star(c, c, 24, 12, 8), width=3)
    for i in range(24):
        a = math.radians(i * 15 + 7.5)
        p.part(circle(c + 262 * math.cos(a), c + 262 * math.sin(a), 13), pearls)
    return p.describe('patterns,popular', particle=5, blinks=(0xffffff, 0xf9d648, 0x4ccbd2, 0xfb72a9))


def hexagons():
    p = Picture('Hexagons16', 700, 740)
    colors = [('mint', 0x8fe0c8), ('rose', 0xf7a1b5), ('lemon', 0xf9e27a), ('sky', 0x9fd0f5),
              ('lilac', 0xc4a8ee), ('peach', 0xfbbd8a), ('teal', 0x4ccbd2)]
    regions = [p.region(n, col) for n, col in colors]
    centres = p.region('centres', 0xffffff)
    r = 52
    w = math.sqrt(3) * r
    for row in range(-1, 12):
        for q in range(-1, 10):
            x = 40 + q * w + (row % 2) * w / 2
            y = 45 + row * 1.5 * r
            if x - w / 2 < 8 or x + w / 2 > 692 or y - r < 8 or y + r > 732:
                continue
            k = (q - (row - (row & 1)) // 2 + 3 * row) % 7
            p.part(hexagon(x, y, r - 2), regions[k])
            if k == 6:
                p.part(circle(x, y, 18), centres)
    return p.describe('patterns')


def rose():
    p = Picture('Rose17', 640, 800)
    outer = p.region('outer_petals', 0xf0607a)
    middle = p.region('middle_petals', 0xe23d5e)
    inner = p.region('inner_petals', 0xc92a4b)
    heart_r = p.region('bud', 0xa81e3c)
    sepals = p.region('sepals', 0x4f9a4a)
    leaves = p.region('leaves', 0x5fbf6a)
    leaves2 = p.region('leaves_dark', 0x3e8a45)
    stem = p.region('stem', 0x4f8a3a)
    thorns = p.region('thorns', 0x8d6b3b)
    dew = p.region('dew', 0xcfeef7, autofill=94)
    p.part(ribbon([(320, 400), (310, 560), (330, 790)], 30, 28), stem)
    for y, side in ((500, -1), (600, 1), (690, -1)):
        p.part(tri((320 + side * 6, y + 6), (320 + side * 44, y - 26), (320 + side * 6, y - 26)), thorns)
    p.part(ribbon([(318, 560), (250, 540), (210, 520)], 18, 14), stem)
    p.part(leaf(215, 522, 160, 80, 200), leaves)
    p.detail(line((210, 520), (70, 470)), width=3)
    p.part(ribbon([(324, 640), (400, 625), (440, 600)], 18, 14), stem)
    p.part(leaf(435, 602, 160, 78, -20), leaves2)
    p.detail(line((440, 600), (585, 548)), width=3)
    p.part(leaf(318, 720, 120, 60, 210), leaves)
    p.detail(line((316, 719), (215, 665)), width=3)
    p.part(tri((320, 410), (250, 420), (300, 370)), sepals)
    p.part(tri((320, 410), (390, 420), (340, 370)), sepals)
    p.part(spline([(320, 395), (200, 360), (140, 250), (190, 150), (260, 200), (300, 300)]), outer)
    p.part(spline([(320, 395), (440, 360), (500, 250), (450, 150), (380, 200), (340, 300)]), outer)
    p.part(spline([(320, 400), (230, 360), (200, 260), (230, 170), (320, 140), (410, 170),
                   (440, 260), (410, 360)]), middle)
    p.part(spline([(250, 250), (280, 175), (360, 165), (395, 230), (330, 230)]), inner)
    p.part(spline([(260, 250), (320, 220), (395, 240), (360, 300), (290, 300)]), inner)
    p.part(ellipse(325, 205, 30, 20, rot=-10), heart_r)
    p.part(spline([(320, 400), (215, 365), (185, 290), (240, 300), (320, 340), (400, 300),
                   (455, 290), (425, 365)]), outer)
    p.detail(open_curve([(305, 205), (325, 190), (345, 205), (325, 218)]), width=3)
    p.detail(open_curve([(240, 320), (300, 360), (320, 395)]), width=3)
    p.detail(open_curve([(400, 320), (345, 360), (320, 395)]), width=3)
    for x, y, rr in ((175, 500, 14), (480, 582, 13), (215, 240, 12)):
        p.part(ellipse(x, y, rr, rr * 1.3), dew)
    return p.describe('real,flowers', particle=4, blinks=(0xffffff, 0xffd1e6))


def fruit_bowl():
    p = Picture('FruitBowl18', 700, 640)
    bowl = p.region('bowl', 0x4ccbd2)
    foot = p.region('bowl_foot', 0x2fa8b3)
    apple_r = p.region('apple', 0xe8453c)
    banana = p.region('banana', 0xf9d648)
    pear = p.region('pear', 0xb5d46a)
    grapes = p.region('grapes', 0x9b6be0)
    orange = p.region('orange', 0xf59b2b)
    leaves = p.region('leaves', 0x5fbf6a)
    stems = p.region('stems', 0x8d5a3b)
    for x, y in ((120, 260), (176, 260), (148, 308), (92, 308), (204, 308), (120, 356), (176, 356),
                 (148, 404)):
        p.part(circle(x, y, 30), grapes)
    p.part(ribbon([(148, 232), (150, 190), (175, 165)], 42, 40), stems)
    p.part(leaf(175, 170, 90, 54, -30), leaves)
    p.part(spline([(230, 220), (350, 150), (480, 160), (560, 230), (500, 205), (360, 200),
                   (260, 260)], tension=0.8), banana)
    p.part(ribbon([(552, 236), (575, 200)], 42, 40), stems)
    p.part(symmetric([(520, 220), (495, 260), (480, 320), (460, 380), (470, 440), (520, 460)], 520),
           pear)
    p.part(ribbon([(520, 225), (525, 190), (540, 165)], 42, 40), stems)
    p.part(circle(270, 440, 80), orange)
    p.detail(circle(270, 440, 5), fill=INK, stroke=None)
    p.part(symmetric([(370, 300), (330, 285), (290, 320), (290, 410), (330, 470), (365, 470)], 380),
           apple_r)
    p.part(ribbon([(380, 305), (385, 270), (400, 245)], 42, 40), stems)
    p.part(leaf(398, 255, 90, 54, -20), leaves)
    p.part(band([(60, 420), (350, 440), (640, 420)], [(100, 470), (350, 590), (600, 470)],
                tension=0.5), bowl)
    p.part(rect(280, 585, 140, 40, 12), foot)
    p.detail(open_curve([(120, 480), (350, 520), (580, 480)]), width=3)
    return p.describe('fruits,food,cartoon', blinks=(0xffffff, 0xfff3b0))


def astronaut():
    p = Picture('Astronaut19', 660, 800)
    suit = p.region('suit', 0xeef2f5)
    helmet = p.region('helmet', 0xdfe7ec)
    visor = p.region('visor', 0x4c6fd9, flash=0x9fd9f0, flash2=0xe6f4fb)
    pack = p.region('backpack', 0xb0bcc5)
    gloves = p.region('gloves_boots', 0xf59b2b)
    badge = p.region('badge', 0xe8453c)
    planet = p.region('planet', 0xfb72a9)
    ring = p.region('planet_ring', 0xf9d648)
    stars = p.region('stars', 0xfde68a)
    p.part(circle(540, 140, 70), planet)
    p.part(band([(440, 150), (540, 120), (640, 120)], [(450, 175), (540, 165), (640, 140)]), ring)
    for x, y, r in ((90, 90, 38), (240, 60, 36), (600, 320, 36), (80, 420, 36), (590, 560, 38),
                    (110, 650, 36)):
        p.part(star(x, y, r, r * 0.5, 5), stars)
    p.part(rect(175, 310, 310, 110, 40), pack)
    p.part(ribbon([(250, 420), (180, 480), (170, 560)], 60, 56), suit)
    p.part(ribbon([(410, 420), (480, 480), (490, 560)], 60, 56), suit)
    p.part(circle(170, 585, 36), gloves)
    p.part(circle(490, 585, 36), gloves)
    p.part(rect(250, 560, 70, 160, 26), suit)
    p.part(rect(340, 560, 70, 160, 26), suit)
    p.part(rect(235, 690, 95, 60, 22), gloves)
    p.part(rect(330, 690, 95, 60, 22), gloves)
    p.part(rect(230, 380, 200, 220, 50), suit)
    p.part(rect(280, 450, 100, 60, 10), badge)
    p.detail(circle(305, 480, 10), fill='#ffffff')
    p.detail(line((330, 470), (365, 470)), width=4)
    p.detail(line((330, 490), (355, 490)), width=4)
    p.part(circle(330, 270, 130), helmet)
    p.part(ellipse(330, 275, 95, 80), visor)
    p.detail(arc(330, 275, 70, 56, 200, 250, 8), stroke='#ffffff', width=6, punch=False)
    p.detail(circle(380, 240, 8), fill='#ffffff', stroke=None)
    return p.describe('new,space,people,cartoon', release=0, blinks=(0xffffff, 0xfde68a, 0x9fd9f0))


def owl():
    p = Picture('Owl20', 640, 760)
    body = p.region('body', 0xa0785a)
    belly = p.region('belly', 0xe8d5b5)
    wings = p.region('wings', 0x7a5a43)
    eyes = p.region('eye_discs', 0xf9d648)
    beak = p.region('beak', 0xf59b2b)
    feet = p.region('feet', 0xe8902c)
    branch = p.region('branch', 0x8d5a3b)
    leaves = p.region('leaves', 0x5fbf6a)
    moon = p.region('moon', 0xfdf1c0)
    p.part(circle(520, 120, 70), moon)
    p.part(ribbon([(20, 655), (300, 628), (620, 662)], 54, 44), branch)
    p.part(leaf(545, 660, 90, 56, 30), leaves)
    p.part(leaf(90, 650, 90, 56, 160), leaves)
    p.part(leaf(470, 662, 80, 56, 100), leaves)
    p.part(tri((205, 260), (215, 150), (280, 225)), body)
    p.part(tri((435, 260), (425, 150), (360, 225)), body)
    p.part(ellipse(320, 420, 175, 210), body)
    p.part(ellipse(320, 495, 110, 125), belly)
    for y in (420, 470, 520):
        for x in (-40, 0, 40):
            p.detail(arc(320 + x + (20 if y == 470 else 0), y, 14, 10, 20, 160, 8), width=3)
    p.part(petal(175, 360, 170, 80, 75), wings)
    p.part(petal(465, 360, 170, 80, 105), wings)
    p.part(circle(255, 300, 58), eyes)
    p.part(circle(385, 300, 58), eyes)
    p.detail(circle(260, 305, 24), fill=INK)
    p.detail(circle(380, 305, 24), fill=INK)
    p.detail(circle(268, 296, 8), fill='#ffffff', stroke=None)
    p.detail(circle(388, 296, 8), fill='#ffffff', stroke=None)
    p.part(spline([(292, 345), (348, 345), (320, 405)], tension=0.4), beak)
    for x in (265, 375):
        p.part(ellipse(x, 612, 40, 22), feet)
    return p.describe('animals,cartoon', release='coming_next', blinks=(0xffffff, 0xfdf1c0))


ALL = [sun, tulips, cat, apple, fish, butterfly, cupcake, house, mountains, girl,
       christmas_tree, snowman, pixel_heart, pixel_strawberry, mandala, hexagons, rose,
       fruit_bowl, astronaut, owl]
