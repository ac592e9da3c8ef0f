"""The sea, space and things that go. Python 3 standard library only."""

from picture import Picture, INK
from shapes import tri, symmetric, band, leaf, line, arc_pts
from kit import *  # noqa: F401,F403


def octopus():
    p = Picture('Octopus30', 680, 700)
    body = p.region('body', 0xa58be0)
    spots = p.region('spots', 0xc9b6f2)
    water = p.region('water', 0xbfe9f7)
    sand = p.region('sand', 0xf5d9a8)
    shell = p.region('shell', 0xf7a1b5)
    cheeks = p.region('cheeks', 0xf47c9b)
    p.part(rect(4, 4, 672, 692), water)
    p.part(band([(4, 600), (340, 585), (676, 600)], bottom=696), sand)
    for i, x in enumerate((160, 232, 304, 376, 448, 520)):
        curl = -1 if x < 340 else 1
        p.part(ribbon([(x, 380), (x, 500), (x + curl * 20, 570), (x + curl * 45, 610)], 76, 60),
               body)
    p.part(ellipse(340, 280, 190, 180), body)
    for x, y, r in ((250, 170, 28), (420, 150, 24), (460, 240, 22), (230, 250, 22)):
        p.part(circle(x, y, r), spots)
    face(p, 340, 300, 110, cheeks=cheeks)
    p.part(symmetric([(590, 560), (555, 600), (560, 650), (590, 660)], 590, smooth=False), shell)
    return p.describe('sea,animals,cartoon', blinks=(0xffffff, 0xe6dcff))


def crab():
    p = Picture('Crab31', 700, 600)
    shell = p.region('shell', 0xe8453c)
    claws = p.region('claws', 0xf0607a)
    legs = p.region('legs', 0xc62f33)
    sand = p.region('sand', 0xf5d9a8)
    starfish = p.region('starfish', 0xf59b2b)
    cheeks = p.region('cheeks', 0xf7a1b5)
    p.part(band([(4, 430), (350, 410), (696, 430)], bottom=596), sand)
    for side in (-1, 1):
        for k in range(3):
            y = 360 + k * 45
            p.part(ribbon([(350 + side * 150, y), (350 + side * 250, y + 30),
                           (350 + side * 280, y + 90)], 44, 36), legs)
        p.part(ribbon([(350 + side * 140, 300), (350 + side * 220, 220), (350 + side * 220, 170)],
                      46, 44), legs)
        p.part(spline([(350 + side * 150, 170), (350 + side * 290, 120), (350 + side * 290, 30),
                       (350 + side * 230, 90), (350 + side * 190, 40), (350 + side * 160, 100)],
                      tension=0.8), claws)
    p.part(ellipse(350, 360, 190, 130), shell)
    for x in (300, 400):
        p.detail(line((x, 260), (x, 195)), width=10)
        p.detail(circle(x, 180, 22), fill='#ffffff')
        p.detail(circle(x, 184, 12), fill=INK)
    p.part(circle(250, 400, 28), cheeks)
    p.part(circle(450, 400, 28), cheeks)
    smile(p, 350, 380, 110, 45)
    p.part(star(600, 530, 55, 26, 5, smooth=True), starfish)
    return p.describe('sea,animals,cartoon')


def seahorse():
    p = Picture('Seahorse32', 640, 800)
    body = p.region('body', 0xf9c32a)
    belly = p.region('belly', 0xfbe08a)
    fin = p.region('fin', 0xf59b2b)
    water = p.region('water', 0x9fd9f0)
    weed = p.region('seaweed', 0x5fbf6a)
    bubbles = p.region('bubbles', 0xdff1ff)
    p.part(rect(4, 4, 632, 792), water)
    p.part(ribbon([(90, 770), (70, 650), (110, 520), (90, 400)], 56, 40), weed)
    p.part(ribbon([(560, 770), (580, 660), (540, 540)], 56, 40), weed)
    p.part(spline([(330, 460), (420, 430), (460, 380), (430, 470), (350, 500)], tension=0.8), fin)
    p.part(ribbon([(330, 440), (330, 560), (300, 660), (240, 690), (205, 655), (245, 635)], 90, 60),
           body)
    p.part(spline([(250, 200), (330, 150), (400, 210), (390, 320), (350, 460), (280, 500),
                   (250, 400), (270, 300)], tension=0.9), body)
    p.part(spline([(140, 220), (200, 195), (260, 210), (260, 270), (200, 265), (140, 262)],
                  tension=0.6), body)
    p.part(spline([(270, 320), (320, 360), (330, 440), (290, 480), (260, 420)], tension=0.8), belly)
    p.part(tri((320, 160), (350, 90), (380, 180)), fin)
    eye(p, 310, 225, 15)
    smile(p, 195, 248, 40, 10, width=5)
    for x, y, r in ((470, 180, 30), (520, 100, 24), (450, 60, 22)):
        p.part(circle(x, y, r), bubbles)
    return p.describe('sea,animals,cartoon')


def rocket():
    p = Picture('Rocket33', 640, 800)
    body = p.region('body', 0xeef2f5)
    nose = p.region('nose', 0xe8453c)
    fins = p.region('fins', 0xfb72a9)
    window = p.region('window', 0x6fc3f0)
    flame = p.region('flame', 0xf59b2b)
    flame2 = p.region('inner_flame', 0xf9d648)
    space = p.region('space', 0x2c3e7a)
    stars = p.region('stars', 0xfde68a)
    p.part(rect(4, 4, 632, 792), space)
    for x, y, r in ((90, 100, 38), (540, 160, 36), (100, 420, 36), (560, 480, 38), (150, 700, 36),
                    (520, 720, 36)):
        p.part(star(x, y, r, r * 0.5, 5), stars)
    p.part(spline([(270, 600), (320, 770), (370, 600)], tension=0.6), flame)
    p.part(spline([(295, 600), (320, 700), (345, 600)], tension=0.6), flame2)
    p.part(spline([(240, 420), (160, 560), (170, 620), (250, 560)], tension=0.6), fins)
    p.part(spline([(400, 420), (480, 560), (470, 620), (390, 560)], tension=0.6), fins)
    p.part(symmetric([(320, 80), (260, 180), (235, 330), (240, 500), (260, 600)], 320), body)
    p.part(symmetric([(320, 80), (285, 130), (268, 180)], 320, smooth=False), nose)
    p.part(circle(320, 300, 60), window)
    p.detail(circle(320, 300, 76), width=6)
    p.part(rect(300, 440, 40, 150, 18), fins)
    return p.describe('new,space,vehicles,cartoon', release=0, blinks=(0xffffff, 0xfff3b0))


def saturn():
    p = Picture('Saturn34', 700, 640)
    planet = p.region('planet', 0xf5a25b)
    bands = p.region('bands', 0xe8782c)
    ring = p.region('ring', 0xf9d648)
    space = p.region('space', 0x1f2f5c)
    moon = p.region('moon', 0xd8e3e7)
    stars = p.region('stars', 0xfde68a)
    comet = p.region('comet', 0x9fd9f0)
    cheeks = p.region('cheeks', 0xf47c9b)
    p.part(rect(4, 4, 692, 632), space)
    for x, y, r in ((80, 80, 36), (620, 90, 36), (90, 540, 36), (600, 560, 36), (340, 590, 36)):
        p.part(star(x, y, r, r * 0.5, 5), stars)
    p.part(ribbon([(450, 80), (520, 60), (600, 40)], 40, 10), comet)
    p.part(circle(440, 90, 30), comet)
    p.part(circle(130, 300, 50), moon)
    p.part(ellipse(360, 330, 300, 90), ring)
    p.part(circle(360, 320, 170), planet)
    p.part(band([(215, 215), (360, 195), (505, 215)], [(205, 262), (360, 244), (515, 262)]), bands)
    p.part(poly(arc_pts(360, 330, 300, 90, 0, 180, 40) + arc_pts(360, 330, 200, 40, 180, 0, 40)),
           ring)
    face(p, 360, 300, 110, cheeks=cheeks)
    return p.describe('space,cartoon')


def ufo():
    p = Picture('Ufo35', 680, 700)
    saucer = p.region('saucer', 0x9fb8c8)
    dome = p.region('dome', 0xbfe9f7)
    alien = p.region('alien', 0x8bd34a)
    lights = p.region('lights', 0xf9d648)
    beam = p.region('beam', 0xfdf6c0)
    space = p.region('space', 0x2c3e7a)
    planet = p.region('planet', 0xfb72a9)
    p.part(rect(4, 4, 672, 692), space)
    p.part(circle(570, 590, 85), planet)
    p.part(poly([(270, 380), (410, 380), (560, 690), (120, 690)]), beam)
    p.part(ellipse(340, 250, 150, 140), dome)
    p.part(circle(340, 250, 70), alien)
    p.part(ellipse(300, 170, 18, 34, rot=-20), alien)
    p.part(ellipse(380, 170, 18, 34, rot=20), alien)
    face(p, 340, 240, 56, mouth=False)
    smile(p, 340, 275, 40, 14, width=5)
    p.part(ellipse(340, 340, 280, 75), saucer)
    for x in (160, 250, 340, 430, 520):
        p.part(circle(x, 345, 24), lights)
    return p.describe('space,vehicles,cartoon', blinks=(0xffffff, 0xe0ffd0))


def car():
    p = Picture('Car36', 700, 560)
    body = p.region('body', 0xe8453c)
    windows = p.region('windows', 0xbfe9f7)
    tyres = p.region('tyres', 0x4a4a55)
    hubs = p.region('hubs', 0xd8e3e7)
    lights = p.region('lights', 0xf9d648)
    road = p.region('road', 0xb0b7bd)
    p.part(rect(4, 440, 692, 116), road)
    p.part(spline([(60, 420), (60, 300), (190, 280), (260, 170), (470, 170), (540, 280), (640, 300),
                   (640, 420)], tension=0.4), body)
    p.part(poly([(280, 200), (360, 200), (360, 280), (230, 280)]), windows)
    p.part(poly([(390, 200), (460, 200), (510, 280), (390, 280)]), windows)
    p.part(rect(590, 320, 44, 40, 12), lights)
    wheel(p, 190, 430, 70, tyres, hubs)
    wheel(p, 510, 430, 70, tyres, hubs)
    return p.describe('vehicles,cartoon')


def train():
    p = Picture('Train37', 700, 600)
    engine = p.region('engine', 0x4c9ed9)
    cab = p.region('cab', 0xe8453c)
    chimney = p.region('chimney', 0x5a4a6e)
    wagon = p.region('wagon', 0xf9d648, shades=None)
    wheels = p.region('wheels', 0x4a4a55)
    hubs = p.region('hubs', 0xf59b2b)
    smoke = p.region('smoke', 0xe6f1fb)
    track = p.region('track', 0xa0785a)
    p.part(rect(4, 500, 692, 50, 10), track)
    p.part(blob(210, 110, 90, 50, 6, 0.35), smoke)
    p.part(blob(110, 60, 60, 34, 5, 0.35), smoke)
    p.part(rect(200, 180, 70, 130, 10), chimney)
    p.part(rect(130, 280, 260, 170, 24), engine)
    p.part(rect(330, 180, 130, 270, 16), cab)
    p.part(rect(360, 210, 70, 70, 10), engine)
    p.part(rect(490, 300, 190, 150, 18), wagon)
    for x in (180, 300, 420, 540, 630):
        wheel(p, x, 470, 44, wheels, hubs)
    face(p, 200, 340, 70, mouth=False)
    smile(p, 200, 385, 60, 20)
    return p.describe('vehicles,cartoon,popular')


def sailboat():
    p = Picture('Sailboat38', 640, 760)
    hull = p.region('hull', 0xb5523a)
    sail = p.region('big_sail', 0xfdf1e0)
    sail2 = p.region('small_sail', 0xf9a8c9)
    flag = p.region('flag', 0xe8453c)
    sea = p.region('sea', 0x4c9ed9)
    waves = p.region('waves', 0x9fd9f0)
    sky = p.region('sky', 0xcfeef7)
    sun_r = p.region('sun', 0xf9d648)
    p.part(rect(4, 4, 632, 752), sky)
    p.part(circle(540, 110, 60), sun_r)
    p.part(band([(4, 560), (320, 545), (636, 560)], bottom=756), sea)
    p.part(poly([(300, 120), (300, 500), (90, 500)]), sail)
    p.part(poly([(340, 160), (340, 500), (520, 500)]), sail2)
    p.part(rect(300, 90, 40, 440, 8), hull)
    p.part(poly([(300, 90), (300, 150), (200, 120)]), flag)
    p.part(poly([(80, 510), (560, 510), (480, 620), (160, 620)]), hull)
    p.part(band([(4, 630), (160, 605), (320, 630), (480, 605), (636, 630)],
                [(4, 690), (320, 690), (636, 690)]), waves)
    return p.describe('vehicles,sea,cartoon')


def airplane():
    p = Picture('Airplane39', 700, 600)
    body = p.region('body', 0xeef2f5)
    wings = p.region('wings', 0x4ccbd2)
    tail = p.region('tail', 0xe8453c)
    windows = p.region('windows', 0x6fc3f0)
    sky = p.region('sky', 0xbfe9f7)
    clouds = p.region('clouds', 0xffffff)
    p.part(rect(4, 4, 692, 592), sky)
    cloud(p, 160, 480, 120, 50, clouds)
    cloud(p, 560, 110, 100, 44, clouds)
    p.part(poly([(300, 320), (420, 320), (300, 520), (220, 520)]), wings)
    p.part(poly([(120, 290), (40, 140), (110, 140), (200, 280)]), tail)
    p.part(spline([(80, 300), (200, 250), (560, 250), (660, 300), (560, 350), (200, 350)],
                  tension=0.5), body)
    p.part(poly([(300, 280), (420, 280), (300, 90), (220, 90)]), wings)
    for x in (260, 340, 420, 500):
        p.part(circle(x, 295, 24), windows)
    eye(p, 600, 285, 12)
    smile(p, 610, 318, 34, 10, width=5)
    return p.describe('vehicles,cartoon')


def bus():
    p = Picture('Bus40', 700, 560)
    body = p.region('body', 0xf9c32a)
    windows = p.region('windows', 0xbfe9f7)
    stripe = p.region('stripe', 0xe8602c)
    tyres = p.region('tyres', 0x4a4a55)
    hubs = p.region('hubs', 0xd8e3e7)
    road = p.region('road', 0xb0b7bd)
    door = p.region('door', 0x4ccbd2)
    p.part(rect(4, 450, 692, 106), road)
    p.part(rect(50, 130, 600, 300, 40), body)
    for x in (90, 220, 350):
        p.part(rect(x, 170, 100, 100, 16), windows)
    p.part(rect(490, 170, 120, 230, 16), door)
    p.part(rect(50, 310, 440, 50), stripe)
    wheel(p, 170, 440, 62, tyres, hubs)
    wheel(p, 520, 440, 62, tyres, hubs)
    return p.describe('vehicles,cartoon')


ALL = [octopus, crab, seahorse, rocket, saturn, ufo, car, train, sailboat, airplane, bus]
