"""Dinosaurs and fairy tales. Python 3 standard library only."""

from picture import Picture, INK
from shapes import tri, symmetric, band, leaf, heart
from kit import *  # noqa: F401,F403


def t_rex():
    p = Picture('TRex41', 700, 700)
    skin = p.region('skin', 0x6cc24a)
    belly = p.region('belly', 0xd4e157)
    spikes = p.region('spikes', 0xf59b2b)
    ground_r = p.region('ground', 0xd9c7a0)
    volcano = p.region('volcano', 0x9a7a6a)
    lava = p.region('lava', 0xe8602c)
    sky = p.region('sky', 0xfbe3c0)
    p.part(rect(4, 4, 692, 692), sky)
    p.part(poly([(480, 420), (560, 180), (620, 180), (696, 420)]), volcano)
    p.part(blob(590, 140, 60, 40, 5, 0.35), lava)
    p.part(band([(4, 600), (350, 585), (696, 600)], bottom=696), ground_r)
    for x, y in ((330, 180), (395, 240), (440, 320)):
        p.part(tri((x - 30, y + 10), (x + 20, y - 45), (x + 40, y + 30)), spikes)
    p.part(ribbon([(400, 420), (520, 470), (640, 560)], 110, 40), skin)
    p.part(rect(250, 480, 70, 140, 28), skin)
    p.part(rect(360, 480, 70, 140, 28), skin)
    p.part(ellipse(340, 410, 140, 130), skin)
    p.part(ellipse(300, 440, 70, 90), belly)
    p.part(spline([(150, 170), (250, 100), (360, 150), (370, 260), (300, 320), (160, 320),
                   (110, 250)], tension=0.8), skin)
    p.part(ribbon([(262, 380), (218, 420), (205, 470)], 62, 60), skin)
    eye(p, 260, 190, 16)
    smile(p, 200, 265, 110, 36)
    p.detail(circle(140, 225, 5), fill=INK, stroke=None)
    return p.describe('new,dinosaurs,animals,cartoon', release=0)


def stegosaurus():
    p = Picture('Stegosaurus42', 700, 600)
    skin = p.region('skin', 0x5fb3d9)
    plates = p.region('plates', 0xf59b2b)
    belly = p.region('belly', 0xbfe9f7)
    grass = p.region('grass', 0x8cc56b)
    tail_spikes = p.region('tail_spikes', 0xf9d648)
    cheeks = p.region('cheeks', 0xf7a1b5)
    p.part(band([(4, 520), (350, 505), (696, 520)], bottom=596), grass)
    for x, y, s in ((200, 250, 60), (290, 200, 70), (390, 200, 70), (480, 250, 60)):
        p.part(symmetric([(x, y - s), (x - s * 0.6, y), (x - s * 0.5, y + 40)], x), plates)
    p.part(tri((610, 320), (690, 270), (660, 360)), tail_spikes)
    p.part(tri((585, 345), (655, 445), (558, 402)), tail_spikes)
    p.part(ribbon([(480, 370), (580, 360), (660, 330)], 90, 34), skin)
    for x in (250, 310, 400, 470):
        p.part(rect(x - 32, 400, 64, 120, 26), skin)
    p.part(ellipse(340, 350, 190, 110), skin)
    p.part(ellipse(330, 400, 140, 50), belly)
    p.part(ribbon([(200, 380), (130, 380), (85, 390)], 60, 60), skin)
    p.part(ellipse(80, 380, 62, 50), skin)
    eye(p, 80, 360, 12)
    p.part(circle(100, 400, 22), cheeks)
    smile(p, 60, 400, 40, 12, width=5)
    return p.describe('dinosaurs,animals,cartoon')


def brachiosaurus():
    p = Picture('Brachiosaurus43', 640, 800)
    skin = p.region('skin', 0xa58be0)
    spots = p.region('spots', 0xc9b6f2)
    tree = p.region('palm_leaves', 0x5fbf6a)
    trunk = p.region('palm_trunk', 0xa0785a)
    ground_r = p.region('ground', 0xd9c7a0)
    sky = p.region('sky', 0xcfeef7)
    cheeks = p.region('cheeks', 0xf47c9b)
    p.part(rect(4, 4, 632, 792), sky)
    p.part(band([(4, 700), (320, 690), (636, 700)], bottom=796), ground_r)
    p.part(ribbon([(540, 700), (540, 500), (520, 300)], 50, 40), trunk)
    for a in (-170, -130, -60, -20, 30, 160):
        p.part(leaf(520, 300, 110, 55, a), tree)
    for x in (150, 205, 380, 435):
        p.part(rect(x - 35, 560, 70, 160, 28), skin)
    p.part(ribbon([(420, 560), (520, 600), (600, 660)], 80, 30), skin)
    p.part(ellipse(310, 540, 180, 110), skin)
    p.part(ribbon([(220, 500), (190, 330), (200, 180)], 100, 74), skin)
    p.part(ellipse(240, 150, 100, 66), skin)
    for x, y, r in ((280, 500, 30), (360, 520, 26), (210, 380, 24), (350, 580, 22)):
        p.part(circle(x, y, r), spots)
    eye(p, 250, 130, 13)
    p.part(circle(195, 180, 26), cheeks)
    smile(p, 295, 165, 50, 16, width=5)
    return p.describe('dinosaurs,animals,cartoon')


def triceratops():
    p = Picture('Triceratops44', 700, 600)
    skin = p.region('skin', 0xf59b2b)
    frill = p.region('frill', 0xf9c86a)
    horns = p.region('horns', 0xfdf1e0)
    grass = p.region('grass', 0x8cc56b)
    spots = p.region('spots', 0xe8782c)
    flowers = p.region('flowers', 0xf7a1b5)
    p.part(band([(4, 520), (350, 505), (696, 520)], bottom=596), grass)
    for x in (300, 380, 500, 570):
        p.part(rect(x - 34, 400, 68, 130, 26), skin)
    p.part(ribbon([(560, 350), (640, 370), (690, 420)], 80, 30), skin)
    p.part(ellipse(440, 340, 190, 120), skin)
    for x, y, r in ((430, 290, 30), (520, 320, 26), (380, 360, 24)):
        p.part(circle(x, y, r), spots)
    p.part(blob(230, 250, 130, 140, 9, 0.18), frill)
    p.part(ellipse(190, 330, 120, 90), skin)
    p.part(tri((160, 250), (130, 130), (200, 240)), horns)
    p.part(tri((225, 265), (255, 130), (295, 270)), horns)
    p.part(tri((95, 335), (20, 290), (100, 295)), horns)
    eye(p, 180, 300, 13)
    smile(p, 140, 370, 60, 20)
    for x in (70, 630):
        flower(p, x, 540, 54, flowers, frill, n=5)
    return p.describe('dinosaurs,animals,cartoon')


def dino_egg():
    p = Picture('DinoEgg45', 640, 720)
    shell = p.region('shell', 0xfdf1e0)
    spots = p.region('shell_spots', 0x9fd9f0)
    baby = p.region('baby', 0x8bd34a)
    nest = p.region('nest', 0xc89a5a)
    sky = p.region('sky', 0xfbe3c0)
    cheeks = p.region('cheeks', 0xf7a1b5)
    p.part(rect(4, 4, 632, 712), sky)
    p.part(ellipse(320, 300, 130, 120), baby)
    p.part(ellipse(320, 500, 200, 210), shell)
    p.part(poly([(120, 420), (170, 380), (220, 430), (270, 370), (320, 430), (370, 370), (420, 430),
                 (470, 380), (520, 420), (540, 560), (110, 560)]), shell)
    for x, y, r in ((220, 520, 34), (330, 555, 28), (430, 500, 32), (300, 480, 26)):
        p.part(circle(x, y, r), spots)
    face(p, 320, 270, 90, cheeks=cheeks)
    p.part(band([(40, 620), (320, 600), (600, 620)], [(60, 700), (320, 715), (580, 700)]), nest)
    for x in (120, 240, 400, 520):
        p.detail(open_curve([(x, 640), (x + 50, 670), (x + 90, 650)]), width=3)
    return p.describe('dinosaurs,animals,cartoon', blinks=(0xffffff, 0xe0ffd0))


def unicorn():
    p = Picture('Unicorn46', 680, 760)
    body = p.region('body', 0xfdfdff)
    mane = p.region('mane', 0xfb72a9)
    mane2 = p.region('mane_lilac', 0xa58be0)
    horn = p.region('horn', 0xf9d648)
    hooves = p.region('hooves', 0xa3b3c8)
    cloud_r = p.region('cloud', 0xcfeef7)
    stars = p.region('stars', 0xfde68a)
    cheeks = p.region('cheeks', 0xf7a1b5)
    cloud(p, 340, 690, 260, 55, cloud_r, bumps=9)
    for x, y, r in ((80, 90, 36), (600, 150, 32), (620, 420, 30)):
        p.part(star(x, y, r, r * 0.5, 5), stars)
    p.part(ribbon([(520, 450), (600, 420), (640, 500), (610, 580)], 60, 40), mane2)
    for x in (250, 330, 420, 490):
        p.part(rect(x - 30, 500, 60, 150, 24), body)
        p.part(rect(x - 30, 620, 60, 40, 12), hooves)
    p.part(ellipse(370, 460, 180, 110), body)
    p.part(ribbon([(250, 450), (220, 330), (230, 250)], 110, 90), body)
    p.part(ellipse(210, 220, 110, 85, rot=-15), body)
    p.part(tri((200, 160), (230, 30), (260, 160)), horn)
    p.part(spline([(270, 150), (340, 160), (330, 260), (350, 380), (290, 420), (290, 300)],
                  tension=0.8), mane)
    p.part(spline([(330, 200), (390, 260), (370, 360), (330, 300)], tension=0.8), mane2)
    p.part(tri((240, 175), (300, 85), (308, 190)), body)
    eye(p, 200, 210, 14)
    p.part(circle(160, 260, 24), cheeks)
    smile(p, 130, 255, 46, 14, width=5)
    return p.describe('new,fairy_tale,animals,cartoon', release=0,
                      blinks=(0xffffff, 0xffd1e6, 0xe6dcff))


def dragon():
    p = Picture('Dragon47', 700, 680)
    skin = p.region('skin', 0x3ea65a)
    belly = p.region('belly', 0xf9d648)
    wings = p.region('wings', 0x9b6be0)
    spikes = p.region('spikes', 0xf59b2b)
    fire = p.region('fire', 0xe8602c)
    sky = p.region('sky', 0xcfeef7)
    cheeks = p.region('cheeks', 0xf47c9b)
    p.part(rect(4, 4, 692, 672), sky)
    p.part(spline([(380, 300), (520, 120), (660, 120), (600, 220), (660, 260), (520, 330)],
                  tension=0.6), wings)
    p.part(ribbon([(460, 500), (580, 560), (660, 500), (670, 420)], 70, 30), skin)
    p.part(tri((640, 445), (680, 395), (615, 410)), spikes)
    for x in (300, 440):
        p.part(rect(x - 40, 480, 80, 140, 30), skin)
    p.part(ellipse(380, 420, 160, 130), skin)
    p.part(ellipse(350, 450, 90, 90), belly)
    p.part(ribbon([(300, 340), (260, 260), (240, 200)], 100, 90), skin)
    p.part(ellipse(220, 170, 120, 90), skin)
    for x, y in ((250, 80), (310, 105), (350, 150)):
        p.part(tri((x - 28, y + 20), (x, y - 30), (x + 28, y + 20)), spikes)
    p.part(spline([(100, 180), (40, 130), (10, 190), (45, 250), (100, 210)], tension=0.7), fire)
    eye(p, 230, 140, 15)
    p.part(circle(200, 210, 24), cheeks)
    smile(p, 140, 200, 50, 18, width=5)
    return p.describe('fairy_tale,animals,cartoon')


def princess():
    p = Picture('Princess48', 640, 800)
    skin = p.region('skin', 0xf9d2b5)
    hair = p.region('hair', 0xf2c14e)
    dress = p.region('dress', 0xfb72a9)
    frill = p.region('frill', 0xf9b8c8)
    crown = p.region('crown', 0xf9d648)
    gems = p.region('gems', 0x4ccbd2)
    cheeks = p.region('cheeks', 0xf47c9b)
    wand = p.region('wand_star', 0xfde68a)
    p.part(ellipse(320, 300, 190, 200), hair)
    p.part(poly([(320, 440), (520, 760), (120, 760)]), dress)
    p.part(band([(140, 700), (320, 680), (500, 700)], [(120, 780), (320, 790), (520, 780)]), frill)
    p.part(rect(290, 410, 60, 60, 20), skin)
    p.part(ribbon([(250, 480), (180, 560), (150, 640)], 44, 44), skin)
    p.part(ribbon([(390, 480), (470, 520), (520, 470)], 44, 44), skin)
    p.part(ribbon([(525, 470), (560, 350)], 16, 16), crown)
    p.part(star(565, 320, 50, 24, 5), wand)
    p.part(ellipse(320, 320, 130, 140), skin)
    p.part(spline([(190, 300), (230, 200), (320, 170), (410, 200), (450, 300), (380, 240),
                   (260, 240)], tension=0.8), hair)
    p.part(poly([(230, 190), (240, 100), (280, 150), (320, 80), (360, 150), (400, 100),
                 (410, 190)]), crown)
    p.part(circle(320, 160, 20), gems)
    face(p, 320, 320, 100, cheeks=cheeks)
    return p.describe('fairy_tale,people,cartoon', blinks=(0xffffff, 0xffd1e6))


def castle():
    p = Picture('Castle49', 700, 720)
    walls = p.region('walls', 0xd8cfe8)
    towers = p.region('towers', 0xc4b5e0)
    roofs = p.region('roofs', 0xfb72a9)
    door = p.region('door', 0x8d5a3b)
    windows = p.region('windows', 0xf9d648)
    flags = p.region('flags', 0x4ccbd2)
    grass = p.region('grass', 0x8cc56b)
    sky = p.region('sky', 0xcfeef7)
    p.part(rect(4, 4, 692, 712), sky)
    p.part(band([(4, 620), (350, 600), (696, 620)], bottom=716), grass)
    for x in (120, 580):
        p.part(rect(x - 70, 260, 140, 380, 6), towers)
        p.part(poly([(x - 90, 270), (x, 110), (x + 90, 270)]), roofs)
        p.part(ribbon([(x, 110), (x, 60)], 12, 12), door)
        p.part(poly([(x, 50), (x + 80, 75), (x, 100)]), flags)
        p.part(rect(x - 25, 330, 50, 70, 25), windows)
    p.part(rect(190, 340, 320, 300, 6), walls)
    for x in (190, 460):
        p.part(rect(x, 300, 50, 50, 4), walls)
    p.part(rect(280, 160, 140, 180, 6), towers)
    p.part(poly([(260, 170), (350, 30), (440, 170)]), roofs)
    p.part(rect(320, 210, 60, 80, 30), windows)
    p.part(spline([(290, 640), (290, 500), (350, 450), (410, 500), (410, 640)], tension=0.3), door)
    for x in (220, 430):
        p.part(rect(x, 400, 50, 70, 25), windows)
    return p.describe('new,fairy_tale,buildings,cartoon', release=2,
                      blinks=(0xffffff, 0xffd1e6))


def mermaid():
    p = Picture('Mermaid50', 640, 800)
    skin = p.region('skin', 0xf9d2b5)
    hair = p.region('hair', 0xe8602c)
    tail = p.region('tail', 0x3fbfa8)
    fin = p.region('fin', 0x6fd6c2)
    top = p.region('shell_top', 0xa58be0)
    water = p.region('water', 0xbfe9f7)
    rock = p.region('rock', 0xb0a89a)
    cheeks = p.region('cheeks', 0xf7a1b5)
    p.part(rect(4, 4, 632, 792), water)
    p.part(blob(320, 700, 260, 90, 7, 0.2), rock)
    p.part(spline([(440, 620), (560, 560), (600, 650), (520, 700)], tension=0.8), fin)
    p.part(spline([(240, 420), (400, 420), (430, 560), (460, 640), (380, 650), (300, 560)],
                  tension=0.8), tail)
    p.part(spline([(220, 200), (330, 140), (440, 210), (460, 420), (380, 360), (260, 360),
                   (190, 420)], tension=0.8), hair)
    p.part(rect(250, 300, 140, 140, 50), skin)
    p.part(rect(236, 305, 168, 56, 28), top)
    p.part(circle(320, 220, 95), skin)
    p.part(spline([(220, 210), (260, 130), (380, 130), (420, 210), (340, 170), (280, 180)],
                  tension=0.8), hair)
    face(p, 320, 225, 80, cheeks=cheeks)
    return p.describe('fairy_tale,sea,people,cartoon', blinks=(0xffffff, 0xcfeef7))


ALL = [t_rex, stegosaurus, brachiosaurus, triceratops, dino_egg, unicorn, dragon, princess,
       castle, mermaid]
