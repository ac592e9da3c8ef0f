"""Animals of the farm, the garden and the wild. Python 3 standard library only."""

from picture import Picture, INK
from shapes import tri, symmetric, leaf, band, heart
from kit import *  # noqa: F401,F403


def whale():
    p = Picture('Whale21', 700, 640)
    body = p.region('body', 0x4c9ed9)
    sea = p.region('sea', 0x9fd9f0)
    belly = p.region('belly', 0xcfeef7)
    spout = p.region('spout', 0xbfe9f7)
    tail = p.region('tail', 0x3b7fc0)
    sun_r = p.region('sun', 0xf9d648)
    p.part(circle(600, 90, 55), sun_r)
    p.part(band([(4, 470), (180, 440), (360, 480), (540, 440), (696, 470)], bottom=636), sea)
    p.part(spline([(520, 330), (600, 250), (640, 170), (600, 200), (560, 160), (560, 260)],
                  tension=0.8), tail)
    p.part(spline([(80, 330), (140, 200), (320, 160), (500, 220), (560, 330), (470, 460),
                   (250, 480), (110, 430)]), body)
    p.part(spline([(150, 400), (300, 440), (450, 410), (330, 480), (200, 470)], tension=0.8),
           belly)
    for x in (250, 310, 370):
        p.detail(open_curve([(x, 425), (x + 10, 458)]), width=4)
    p.part(spline([(250, 170), (215, 100), (240, 40), (280, 80), (320, 30), (340, 100),
                   (290, 170)]), spout)
    eye(p, 200, 290, 15)
    smile(p, 170, 345, 70, 22)
    return p.describe('new,sea,animals,cartoon', release=0, blinks=(0xffffff, 0xcfeef7))


def dog():
    p = Picture('Dog22', 640, 760)
    fur = p.region('fur', 0xd9a066)
    ears = p.region('ears', 0x8d5a3b)
    patch = p.region('eye_patch', 0xf2d2a9)
    nose = p.region('nose', 0x4a3b35)
    collar = p.region('collar', 0xe8453c)
    tag = p.region('tag', 0xf9d648)
    bone = p.region('bone', 0xfdf1e0)
    p.part(ribbon([(470, 560), (560, 500), (590, 420)], 46, 40), fur)
    p.part(ellipse(320, 560, 170, 150), fur)
    p.part(ellipse(250, 700, 60, 36), fur)
    p.part(ellipse(390, 700, 60, 36), fur)
    p.part(rect(210, 400, 220, 46, 22), collar)
    p.part(circle(320, 475, 30), tag)
    p.part(ellipse(320, 270, 170, 150), fur)
    p.part(spline([(170, 190), (110, 250), (95, 380), (150, 420), (200, 300)]), ears)
    p.part(spline([(470, 190), (530, 250), (545, 380), (490, 420), (440, 300)]), ears)
    p.part(ellipse(395, 240, 60, 55), patch)
    p.part(ellipse(320, 340, 90, 62), patch)
    p.part(ellipse(320, 305, 38, 28), nose)
    eye(p, 250, 240, 16)
    eye(p, 395, 240, 16)
    smile(p, 320, 350, 70, 28)
    p.part(rect(80, 690, 160, 44, 22), bone)
    p.part(circle(85, 690, 26), bone)
    p.part(circle(85, 735, 26), bone)
    return p.describe('animals,cartoon,popular', particle=5)


def elephant():
    p = Picture('Elephant23', 700, 700)
    skin = p.region('skin', 0xa3b3c8)
    ears = p.region('ears', 0xf7a1b5)
    grass = p.region('grass', 0x8cc56b)
    ball = p.region('ball', 0xf59b2b)
    stripe = p.region('ball_stripe', 0x4ccbd2)
    p.part(band([(4, 600), (350, 585), (696, 600)], bottom=696), grass)
    p.part(rect(200, 470, 80, 150, 30), skin)
    p.part(rect(420, 470, 80, 150, 30), skin)
    p.part(ellipse(380, 420, 220, 150), skin)
    p.part(ellipse(180, 300, 120, 140), ears)
    p.part(ribbon([(230, 360), (190, 480), (230, 560), (290, 560)], 70, 52), skin)
    p.part(ellipse(270, 290, 130, 120), skin)
    p.part(circle(560, 590, 70), ball)
    p.part(rect(490, 570, 140, 42), stripe)
    eye(p, 300, 260, 15)
    smile(p, 295, 330, 50, 18)
    return p.describe('animals,cartoon')


def lion():
    p = Picture('Lion24', 680, 720)
    mane = p.region('mane', 0xe8902c)
    face_r = p.region('face', 0xf9c86a, shades=None)
    muzzle = p.region('muzzle', 0xfdf1e0)
    nose = p.region('nose', 0x8d5a3b)
    body = p.region('body', 0xf2b45a)
    cheeks = p.region('cheeks', 0xf47c9b)
    p.part(ellipse(340, 560, 160, 140), body)
    p.part(ellipse(260, 680, 60, 34), body)
    p.part(ellipse(420, 680, 60, 34), body)
    p.part(blob(340, 300, 230, 230, 12, 0.22), mane)
    p.part(circle(340, 310, 150), face_r)
    p.part(circle(225, 190, 40), face_r)
    p.part(circle(455, 190, 40), face_r)
    p.part(ellipse(340, 370, 80, 55), muzzle)
    p.part(spline([(295, 328), (385, 328), (340, 382)], tension=0.5), nose)
    face(p, 340, 280, 110, cheeks=cheeks, mouth=False)
    smile(p, 340, 385, 60, 22)
    return p.describe('animals,cartoon,popular')


def bunny():
    p = Picture('Bunny25', 640, 800)
    fur = p.region('fur', 0xeef2f5)
    inner = p.region('inner_ears', 0xf7a1b5)
    carrot = p.region('carrot', 0xf59b2b)
    leaves = p.region('carrot_leaves', 0x5fbf6a)
    grass = p.region('grass', 0x8cc56b)
    cheeks = p.region('cheeks', 0xf9b8c8)
    p.part(band([(4, 690), (320, 670), (636, 690)], bottom=796), grass)
    p.part(ellipse(250, 160, 55, 140), fur)
    p.part(ellipse(390, 160, 55, 140), fur)
    p.part(ellipse(250, 170, 26, 100), inner)
    p.part(ellipse(390, 170, 26, 100), inner)
    p.part(ellipse(320, 560, 160, 150), fur)
    p.part(circle(320, 360, 130), fur)
    face(p, 320, 340, 100, cheeks=cheeks)
    p.part(ribbon([(545, 440), (535, 550), (520, 670)], 64, 30), carrot)
    for a in (-120, -90, -60):
        p.part(leaf(545, 440, 110, 54, a), leaves)
    return p.describe('animals,seasons,cartoon', blinks=(0xffffff, 0xffe0ea))


def turtle():
    p = Picture('Turtle26', 700, 600)
    shell = p.region('shell', 0x5fbf6a)
    tiles = p.region('shell_tiles', 0x8fd68f)
    skin = p.region('skin', 0xb5d46a)
    sand = p.region('sand', 0xf5d9a8)
    rim = p.region('shell_rim', 0x3e9a52)
    p.part(band([(4, 500), (350, 480), (696, 500)], bottom=596), sand)
    for x in (200, 480):
        p.part(ellipse(x, 480, 50, 40), skin)
    p.part(ellipse(130, 330, 85, 75), skin)
    p.part(tri((580, 380), (675, 430), (575, 462)), skin)
    p.part(ellipse(350, 440, 250, 50), rim)
    p.part(spline([(110, 430), (180, 230), (350, 170), (520, 230), (590, 430)], tension=0.8), shell)
    for x, y in ((350, 290), (240, 360), (460, 360)):
        p.part(symmetric([(x, y - 60), (x - 50, y - 30), (x - 50, y + 30), (x, y + 55)], x,
                         smooth=False), tiles)
    face(p, 130, 315, 50, mouth=False)
    smile(p, 120, 355, 50, 18)
    return p.describe('animals,sea,cartoon')


def frog():
    p = Picture('Frog27', 680, 640)
    body = p.region('body', 0x6cc24a)
    belly = p.region('belly', 0xd4e157)
    pad = p.region('lily_pad', 0x3e9a52)
    water = p.region('pond', 0x9fd9f0)
    flower_r = p.region('lotus', 0xf7a1b5)
    cheeks = p.region('cheeks', 0xf47c9b)
    p.part(rect(4, 4, 672, 632), water)
    p.part(ellipse(340, 520, 300, 90), pad)
    p.part(ellipse(340, 400, 190, 150), body)
    p.part(circle(250, 240, 70), body)
    p.part(circle(430, 240, 70), body)
    p.part(ellipse(340, 470, 105, 75), belly)
    eye(p, 250, 240, 24)
    eye(p, 430, 240, 24)
    p.part(circle(220, 360, 28), cheeks)
    p.part(circle(460, 360, 28), cheeks)
    smile(p, 340, 330, 150, 44)
    flower(p, 590, 110, 60, flower_r, belly, n=6)
    return p.describe('animals,cartoon')


def parrot():
    p = Picture('Parrot28', 640, 800)
    red = p.region('head_breast', 0xe8453c)
    red2 = p.region('back', 0xc62f33)
    yellow = p.region('wing_yellow', 0xf9c32a)
    blue = p.region('wing_blue', 0x3a7fd0)
    blue2 = p.region('tail_blue', 0x2c5fa8)
    green = p.region('wing_green', 0x3ea65a)
    face_r = p.region('face_patch', 0xfdf1e0)
    beak = p.region('beak_upper', 0x4a4540)
    beak2 = p.region('beak_lower', 0x2e2a27)
    branch = p.region('branch', 0x8d5a3b)
    bark = p.region('bark', 0x6d4c35)
    leaves = p.region('leaves', 0x5fbf6a)
    leaves2 = p.region('leaves_dark', 0x3e8a45)
    feet = p.region('feet', 0x9a9389)
    sky = p.region('sky', 0xcfeef7)
    p.part(rect(4, 4, 632, 792), sky)
    p.part(spline([(300, 560), (250, 690), (235, 770), (300, 770), (330, 680), (360, 560)],
                  tension=0.6), blue2)
    p.part(spline([(330, 560), (330, 690), (360, 770), (400, 770), (380, 650), (380, 560)],
                  tension=0.6), red2)
    p.part(ribbon([(12, 560), (200, 545), (420, 560), (628, 530)], 44, 40), branch)
    for x in (80, 250, 500):
        p.detail(open_curve([(x, 548), (x + 30, 556), (x + 60, 548)]), width=3)
    p.part(ellipse(560, 544, 40, 16), bark)
    p.part(leaf(570, 530, 100, 50, -70), leaves)
    p.part(leaf(540, 560, 90, 50, 40), leaves2)
    p.part(leaf(100, 560, 90, 50, 150), leaves)
    p.part(spline([(260, 200), (380, 180), (420, 330), (400, 470), (330, 560), (250, 470),
                   (230, 330)]), red)
    p.part(spline([(380, 260), (440, 330), (450, 450), (400, 560), (340, 540), (390, 420)],
                  tension=0.8), red2)
    p.part(spline([(300, 300), (390, 320), (420, 420), (380, 520), (320, 470), (300, 380)],
                  tension=0.8), yellow)
    p.part(spline([(318, 410), (350, 392), (410, 430), (420, 520), (370, 590), (330, 520)],
                  tension=0.8), green)
    p.part(spline([(345, 500), (410, 530), (400, 620), (360, 660), (348, 590)], tension=0.8), blue)
    p.part(ellipse(285, 245, 55, 45), face_r)
    p.part(spline([(230, 230), (180, 250), (175, 310), (215, 290), (250, 270)], tension=0.7), beak)
    p.part(spline([(220, 285), (190, 320), (235, 320), (255, 290)], tension=0.7), beak2)
    for x in (290, 340):
        p.part(ellipse(x, 565, 22, 30), feet)
    p.detail(circle(292, 240, 12), fill=INK)
    p.detail(circle(296, 236, 4), fill='#ffffff', stroke=None)
    for y in (350, 400, 450):
        p.detail(open_curve([(330, y), (360, y + 14), (395, y + 10)]), width=3)
    return p.describe('real,animals', particle=5, blinks=(0xffffff, 0xfff3b0))


def fox():
    p = Picture('Fox29', 680, 760)
    fur = p.region('fur', 0xe8782c)
    fur2 = p.region('fur_shade', 0xc95e22)
    white = p.region('white_fur', 0xfdf1e0)
    ears = p.region('inner_ears', 0x6d4c35)
    nose = p.region('nose', 0x3b3430)
    paws = p.region('paws', 0x5a4036)
    grass = p.region('grass', 0x8cc56b)
    grass2 = p.region('grass_dark', 0x5e9e4f)
    leaves = p.region('autumn_leaves', 0xf2c14e)
    leaves2 = p.region('red_leaves', 0xd94f3a)
    sky = p.region('sky', 0xf5e6c8)
    p.part(rect(4, 4, 672, 752), sky)
    p.part(band([(4, 620), (340, 600), (676, 620)], bottom=756), grass)
    p.part(band([(4, 690), (200, 670), (460, 700), (676, 680)], bottom=756), grass2)
    p.part(spline([(460, 560), (600, 520), (650, 400), (600, 300), (560, 420), (470, 480)],
                  tension=0.8), fur)
    p.part(spline([(600, 300), (650, 400), (620, 330)], tension=0.8), white)
    p.part(spline([(220, 380), (460, 380), (500, 560), (420, 650), (260, 650), (180, 560)]), fur)
    p.part(spline([(280, 420), (400, 420), (420, 560), (340, 640), (260, 560)], tension=0.8),
           white)
    p.part(spline([(190, 480), (230, 560), (260, 640), (200, 630), (180, 560)], tension=0.8),
           fur2)
    p.part(ellipse(270, 660, 45, 28), paws)
    p.part(ellipse(410, 660, 45, 28), paws)
    p.part(tri((200, 250), (210, 80), (320, 190)), fur)
    p.part(tri((480, 250), (470, 80), (360, 190)), fur)
    p.part(tri((225, 215), (222, 130), (285, 190)), ears)
    p.part(tri((455, 215), (458, 130), (395, 190)), ears)
    p.part(spline([(180, 250), (340, 160), (500, 250), (470, 330), (340, 420), (210, 330)],
                  tension=0.8), fur)
    p.part(spline([(210, 300), (300, 320), (340, 410), (260, 370)], tension=0.8), white)
    p.part(spline([(470, 300), (380, 320), (340, 410), (420, 370)], tension=0.8), white)
    p.part(ellipse(340, 395, 26, 20), nose)
    for x in (285, 395):
        p.detail(ellipse(x, 280, 13, 15), fill=INK)
        p.detail(circle(x + 4, 275, 4), fill='#ffffff', stroke=None)
    p.detail(open_curve([(320, 420), (340, 430), (360, 420)]), width=4)
    for x, y, a, reg in ((80, 120, 30, leaves), (140, 300, -20, leaves2), (560, 150, 60, leaves),
                         (600, 620, 10, leaves2), (90, 600, -40, leaves)):
        p.part(leaf(x, y, 80, 50, a), reg)
    return p.describe('real,animals,seasons', particle=5)


ALL = [whale, dog, elephant, lion, bunny, turtle, frog, parrot, fox]
