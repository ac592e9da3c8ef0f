"""Seasons and holidays, patterns for older children, and pixel art.
Python 3 standard library only."""

import math

from picture import Picture, PixelPicture, INK
from shapes import tri, symmetric, band, leaf, heart, wave_ring, annulus, hexagon
from kit import *  # noqa: F401,F403


def pumpkin():
    p = Picture('Pumpkin67', 700, 600)
    pumpkin_r = p.region('pumpkin', 0xf59b2b)
    ribs = p.region('ribs', 0xe8782c)
    stem = p.region('stem', 0x6d8a3a)
    leaf_r = p.region('leaf', 0x5fbf6a)
    moon = p.region('moon', 0xfdf1c0)
    night = p.region('night', 0x4a4a7a)
    p.part(rect(4, 4, 692, 592), night)
    p.part(circle(590, 110, 70), moon)
    p.part(ribbon([(350, 200), (360, 130), (400, 90)], 50, 44), stem)
    p.part(leaf(380, 130, 150, 70, -10), leaf_r)
    p.part(ellipse(200, 380, 140, 180), ribs)
    p.part(ellipse(500, 380, 140, 180), ribs)
    p.part(ellipse(350, 380, 170, 200), pumpkin_r)
    face(p, 350, 350, 120)
    return p.describe('seasons,cartoon', blinks=(0xffffff, 0xfff3b0))


def easter_egg():
    p = Picture('EasterEgg68', 600, 760)
    egg = p.region('egg', 0xc9b6f2)
    zigzag = p.region('zigzag', 0xf9d648)
    dots = p.region('dots', 0xfb72a9)
    band_r = p.region('band', 0x9fe0c8)
    grass = p.region('grass', 0x8cc56b)
    flowers = p.region('flowers', 0xfdfdff)
    p.part(band([(4, 620), (150, 600), (300, 630), (450, 600), (596, 620)], bottom=756), grass)
    p.part(symmetric([(300, 60), (180, 150), (110, 360), (130, 560), (220, 680)], 300), egg)
    pts = [(122, 300)]
    for i in range(1, 9):
        pts.append((122 + i * 44.5, 260 if i % 2 else 300))
    low = [(x, y + 70) for x, y in pts]
    p.part(poly(pts + list(reversed(low))), zigzag)
    p.part(rect(116, 450, 368, 60), band_r)
    for x, y in ((300, 180), (230, 230), (370, 230), (220, 590), (300, 610), (380, 590)):
        p.part(circle(x, y, 24), dots)
    for x in (80, 520):
        flower(p, x, 690, 52, flowers, zigzag, n=5)
    return p.describe('seasons,cartoon', blinks=(0xffffff, 0xffd1e6))


def umbrella():
    p = Picture('Umbrella69', 640, 800)
    canopy = p.region('canopy', 0x4ccbd2)
    panels = p.region('panels', 0xf9d648)
    handle = p.region('handle', 0xe8453c)
    boots = p.region('boots', 0xfb72a9)
    drops = p.region('raindrops', 0x9fd9f0)
    puddle = p.region('puddle', 0xbfe9f7)
    p.part(ellipse(320, 720, 260, 50), puddle)
    p.part(ribbon([(320, 300), (320, 560), (330, 620), (380, 630), (400, 590)], 30, 30), handle)
    p.part(spline([(60, 330), (140, 150), (320, 90), (500, 150), (580, 330)], tension=0.7), canopy)
    p.part(poly([(60, 330), (140, 150), (250, 105), (190, 330)]), panels)
    p.part(poly([(450, 330), (390, 105), (500, 150), (580, 330)]), panels)
    p.part(rect(180, 640, 90, 90, 30), boots)
    p.part(rect(380, 640, 90, 90, 30), boots)
    for x, y in ((80, 450), (200, 520), (520, 470), (460, 560), (100, 620), (560, 640)):
        p.part(spline([(x, y - 40), (x + 26, y), (x, y + 26), (x - 26, y)], tension=0.7), drops)
    face(p, 320, 220, 110)
    return p.describe('seasons,cartoon')


def autumn_tree():
    p = Picture('AutumnTree70', 680, 800)
    crown = p.region('crown', 0xf59b2b)
    crown2 = p.region('crown_red', 0xd94f3a)
    crown3 = p.region('crown_yellow', 0xf9c32a)
    trunk = p.region('trunk', 0x8d5a3b)
    grass = p.region('grass', 0xb5c46a)
    leaves = p.region('falling_leaves', 0xe8602c)
    sky = p.region('sky', 0xdff1ff)
    hedgehog = p.region('hedgehog', 0xa0785a)
    p.part(rect(4, 4, 672, 792), sky)
    p.part(band([(4, 660), (340, 640), (676, 660)], bottom=796), grass)
    p.part(ribbon([(340, 700), (330, 500), (300, 380)], 80, 50), trunk)
    p.part(ribbon([(330, 500), (420, 420), (470, 360)], 40, 30), trunk)
    p.part(blob(340, 260, 270, 200, 9, 0.25), crown)
    p.part(blob(220, 230, 110, 90, 6, 0.3), crown2)
    p.part(blob(470, 200, 110, 90, 6, 0.3), crown3)
    p.part(blob(340, 330, 110, 75, 6, 0.3), crown3)
    for x, y, a in ((100, 540, 30), (560, 560, -40), (420, 705, 10), (150, 700, 70)):
        p.part(leaf(x, y, 80, 50, a), leaves)
    p.part(spline([(500, 760), (520, 680), (600, 670), (650, 760)], tension=0.7), hedgehog)
    p.detail(circle(520, 735, 7), fill=INK)
    return p.describe('seasons,landscapes,cartoon')


def gift():
    p = Picture('Gift71', 640, 720)
    box = p.region('box', 0xe8453c)
    lid = p.region('lid', 0xc62f33)
    ribbon_r = p.region('ribbon', 0xf9d648)
    bow = p.region('bow', 0xf2c14e)
    dots = p.region('dots', 0xfdf1e0)
    tag = p.region('tag', 0x4ccbd2)
    p.part(rect(110, 330, 420, 360, 16), box)
    for x, y in ((170, 420), (420, 420), (170, 600), (450, 600)):
        p.part(circle(x, y, 30), dots)
    p.part(rect(80, 260, 480, 90, 16), lid)
    p.part(rect(280, 260, 80, 430), ribbon_r)
    p.part(spline([(320, 260), (200, 140), (170, 240)], tension=0.8), bow)
    p.part(spline([(320, 260), (440, 140), (470, 240)], tension=0.8), bow)
    p.part(circle(320, 250, 40), ribbon_r)
    p.part(rect(460, 440, 120, 80, 16).rotate(20, 520, 480), tag)
    return p.describe('christmas,seasons,cartoon', blinks=(0xffffff, 0xfff3b0))


def gingerbread():
    p = Picture('Gingerbread72', 640, 760)
    dough = p.region('gingerbread', 0xc8823c)
    icing = p.region('icing', 0xfdfdff)
    buttons = p.region('buttons', 0xe8453c)
    bow = p.region('bow_tie', 0x3ea65a)
    plate = p.region('plate', 0xcfeef7)
    p.part(ellipse(320, 680, 290, 60), plate)
    p.part(ribbon([(250, 480), (200, 600), (180, 680)], 90, 90), dough)
    p.part(ribbon([(390, 480), (440, 600), (460, 680)], 90, 90), dough)
    p.part(ribbon([(130, 330), (320, 340), (510, 330)], 90, 90), dough)
    p.part(ellipse(320, 440, 130, 150), dough)
    p.part(circle(320, 200, 120), dough)
    for x, y in ((195, 610), (445, 610), (110, 330), (530, 330)):
        p.part(ribbon([(x - 28, y), (x, y - 10), (x + 28, y)], 42, 42), icing)
    p.part(poly([(260, 295), (320, 325), (380, 295), (380, 365), (320, 335), (260, 365)]), bow)
    for y in (420, 490):
        p.part(circle(320, y, 26), buttons)
    face(p, 320, 190, 90)
    return p.describe('christmas,food,cartoon')


def stocking():
    p = Picture('Stocking73', 600, 760)
    sock = p.region('stocking', 0xe8453c)
    cuff = p.region('cuff', 0xfdfdff)
    heel = p.region('heel_toe', 0x3ea65a)
    stars = p.region('stars', 0xf9d648)
    candy = p.region('candy_cane', 0xfb72a9)
    wall = p.region('wall', 0xfdf1e0)
    p.part(rect(4, 4, 592, 752), wall)
    p.part(ribbon([(380, 200), (380, 80), (430, 40), (470, 80)], 40, 40), candy)
    p.part(spline([(170, 200), (430, 200), (430, 500), (480, 560), (470, 680), (300, 700),
                   (180, 600), (170, 400)], tension=0.5), sock)
    p.part(spline([(380, 620), (470, 600), (480, 690), (380, 700)], tension=0.6), heel)
    p.part(rect(150, 140, 300, 100, 30), cuff)
    for x, y in ((250, 330), (340, 420), (260, 520)):
        p.part(star(x, y, 44, 20, 5), stars)
    return p.describe('christmas,cartoon')


def mandala_star():
    p = Picture('MandalaStar74', 700, 700)
    c = 350
    names = [('centre', 0xf9d648), ('inner_star', 0xfb72a9), ('inner_ring', 0x4ccbd2),
             ('petals', 0xa58be0), ('small_petals', 0x9fe0c8), ('ring', 0xf59b2b),
             ('points', 0x4c9ed9), ('outer_petals', 0xf7a1b5), ('dots', 0xf2c14e),
             ('outer_ring', 0x6cc24a), ('tips', 0xe8453c), ('between', 0xc9b6f2)]
    R = {n: p.region(n, col) for n, col in names}
    for x, y, a in around(16, c, c, 300, 11.25):
        p.part(circle(x, y, 22), R['tips'])
    p.part(wave_ring(c, c, 280, 10, 32), R['outer_ring'])
    for x, y, a in around(16, c, c, 200):
        p.part(petal(x, y, 80, 46, a, tip=0.4), R['outer_petals'])
    for x, y, a in around(16, c, c, 200, 11.25):
        p.part(petal(x, y, 60, 30, a, tip=0.4), R['between'])
    p.part(annulus(c, c, 205, 175), R['ring'])
    for x, y, a in around(16, c, c, 190, 11.25):
        p.part(circle(x, y, 13), R['dots'])
    p.part(star(c, c, 165, 110, 8, rot=-67.5), R['points'])
    for x, y, a in around(8, c, c, 70):
        p.part(petal(x, y, 80, 50, a), R['petals'])
    for x, y, a in around(8, c, c, 70, 22.5):
        p.part(petal(x, y, 40, 34, a), R['small_petals'])
    p.part(annulus(c, c, 75, 55), R['inner_ring'])
    p.part(star(c, c, 55, 32, 8), R['inner_star'])
    p.part(circle(c, c, 24), R['centre'])
    return p.describe('patterns,popular', particle=4, blinks=(0xffffff, 0xfff3b0))


def mandala_flower():
    p = Picture('MandalaFlower75', 700, 700)
    c = 350
    names = [('heart', 0xf59b2b), ('seeds', 0xf9d648), ('first_petals', 0xe8453c),
             ('second_petals', 0xfb72a9), ('leaves', 0x6cc24a), ('ring', 0x4ccbd2),
             ('big_petals', 0xa58be0), ('petal_eyes', 0xfdf1e0), ('scallops', 0x4c9ed9),
             ('pearls', 0xf7a1b5)]
    R = {n: p.region(n, col) for n, col in names}
    p.part(wave_ring(c, c, 300, 16, 20) + circle(c, c, 236), R['scallops'])
    for x, y, a in around(20, c, c, 270, 9):
        p.part(circle(x, y, 14), R['pearls'])
    for x, y, a in around(10, c, c, 140):
        p.part(petal(x, y, 110, 90, a, tip=0.45), R['big_petals'])
        t = math.radians(a)
        p.part(circle(x + 80 * math.cos(t), y + 80 * math.sin(t), 22), R['petal_eyes'])
    for x, y, a in around(10, c, c, 140, 18):
        p.part(leaf(x, y, 90, 40, a), R['leaves'])
    p.part(annulus(c, c, 145, 118), R['ring'])
    for x, y, a in around(12, c, c, 40, 15):
        p.part(petal(x, y, 80, 42, a), R['second_petals'])
    for x, y, a in around(12, c, c, 40):
        p.part(petal(x, y, 66, 36, a), R['first_petals'])
    p.part(circle(c, c, 60), R['heart'])
    p.part(circle(c, c, 12), R['seeds'])
    for x, y, a in around(5, c, c, 30):
        p.part(circle(x, y, 12), R['seeds'])
    return p.describe('patterns,flowers', particle=4, blinks=(0xffffff, 0xffd1e6))


def waves():
    p = Picture('Waves76', 700, 700)
    cols = [('deep', 0x3b7fc0), ('sea', 0x4c9ed9), ('aqua', 0x4ccbd2), ('mint', 0x9fe0c8),
            ('foam', 0xdff1ff), ('sand', 0xf5d9a8)]
    R = [p.region(n, col) for n, col in cols]
    shells = p.region('shells', 0xf7a1b5)
    rows = 9
    h = 692 / rows
    for k in range(rows):
        y = 4 + k * h
        top = [(4 + i * 43, y + (14 if i % 2 else -4)) for i in range(17)]
        bottom = [(4 + i * 43, y + h + (14 if i % 2 else -4)) for i in range(17)]
        if k == 0:
            top = [(4, 4), (696, 4)]
        if k == rows - 1:
            bottom = [(4, 696), (696, 696)]
        p.part(band(top, bottom, tension=0.9), R[k % len(R)])
    for x, y in ((120, 640), (580, 650), (350, 660)):
        p.part(symmetric([(x, y - 22), (x - 22, y), (x, y + 18)], x), shells)
    return p.describe('patterns,sea', particle=4)


def quilt():
    p = Picture('Quilt77', 700, 700)
    cols = [('rose', 0xf7a1b5), ('lemon', 0xf9e27a), ('mint', 0x9fe0c8), ('sky', 0x9fd0f5),
            ('lilac', 0xc9b6f2), ('peach', 0xfbbd8a)]
    R = [p.region(n, col) for n, col in cols]
    hearts = p.region('hearts', 0xe8453c)
    n, s = 7, 96
    for i in range(n):
        for j in range(n):
            x, y = 14 + i * s, 14 + j * s
            p.part(tri((x, y), (x + s, y), (x, y + s)), R[(i + 2 * j) % 6])
            p.part(tri((x + s, y), (x + s, y + s), (x, y + s)), R[(i + 2 * j + 3) % 6])
            if (i + j) % 3 == 0:
                p.part(heart(x + s / 2, y + s / 2, 22), hearts)
    return p.describe('patterns', particle=4)


def pixel_mushroom():
    rows = [
        '....oooooo....',
        '..oorrrrrroo..',
        '.orrwwrrrwwro.',
        '.orwwwrrrwwwro',
        'orrwwrrrrrwrro',
        'orrrrrwwrrrrro',
        'orrrrwwwwrrrro',
        'ooorrrwwrrrooo',
        '..oossssssoo..',
        '...osesseso...',
        '...osssssso...',
        '...osssssso...',
        '....oooooo....',
    ]
    return PixelPicture('PixelMushroom78', rows,
                        [('r', 0xe8453c), ('w', 0xfdfdff), ('o', 0x5a3b3a), ('s', 0xf5d9a8),
                         ('e', 0x4a4a55)], 40,
                        names={'r': 'cap', 'w': 'spots', 'o': 'outline', 's': 'stalk',
                               'e': 'eyes'}).describe('pixel,cartoon')


def pixel_cat():
    rows = [
        '.o.........o.',
        'opo.......opo',
        'oppo.....oppo',
        'ogggooooogggo',
        'ogggggggggggo',
        'oggeggggggego',
        'ogggggggggggo',
        'ogwwggnggwwgo',
        'ogggwwwwwgggo',
        '.ogggggggggo.',
        '..ooooooooo..',
    ]
    return PixelPicture('PixelCat79', rows,
                        [('g', 0xf59b2b), ('o', 0x5a3b3a), ('p', 0xf7a1b5), ('e', 0x3a7fd0),
                         ('w', 0xfdf1e0), ('n', 0xe8607a)], 44,
                        names={'g': 'fur', 'o': 'outline', 'p': 'ears', 'e': 'eyes',
                               'w': 'whiskers', 'n': 'nose'}).describe('pixel,animals,cartoon')


def pixel_star():
    rows = [
        '......o......',
        '.....oyo.....',
        '.....oyo.....',
        '....oyyyo....',
        'ooooyyyyyoooo',
        'oyyywyyyyyyyo',
        '.oyyyeyyeyyo.',
        '..oyyyyyyyo..',
        '...oyysyyo...',
        '..oyyyoyyyo..',
        '.oyyoo.ooyyo.',
        '.ooo.....ooo.',
    ]
    rows = [r.replace('w', 'y') for r in rows]
    rows[5] = 'oyyyyyyyyyyyo'
    rows[3] = '....oylyo....'
    return PixelPicture('PixelStar80', rows,
                        [('y', 0xf9d648), ('o', 0xe0902a), ('e', 0x4a4a55), ('s', 0xe8607a),
                         ('l', 0xfdf6c0)], 46,
                        names={'y': 'star', 'o': 'outline', 'e': 'eyes', 's': 'smile',
                               'l': 'sparkle'}).describe('pixel,space',
                                                          blinks=(0xffffff, 0xfff3b0))


def pixel_duck():
    rows = [
        '....oooo.....',
        '...oyyyyo....',
        '..oyyeyyo....',
        '..oyyyyybbo..',
        '..oyyyyybbbo.',
        '...oyyyyooo..',
        'oo..oyyyo....',
        'oyooyyyyyoo..',
        'oyyyyywwyyyo.',
        'oyyyywwwwyyo.',
        '.oyyyyyyyyyo.',
        '..ooooooooo..',
        'ccccccccccccc',
    ]
    return PixelPicture('PixelDuck81', rows,
                        [('y', 0xf9d648), ('o', 0xc0782a), ('e', 0x4a4a55), ('b', 0xf59b2b),
                         ('w', 0xfdf1c0), ('c', 0x6fc3f0)], 44,
                        names={'y': 'duck', 'o': 'outline', 'e': 'eye', 'b': 'beak',
                               'w': 'wing', 'c': 'water'}).describe('pixel,animals')


ALL = [pumpkin, easter_egg, umbrella, autumn_tree, gift, gingerbread, stocking, mandala_star,
       mandala_flower, waves, quilt, pixel_mushroom, pixel_cat, pixel_star, pixel_duck]
