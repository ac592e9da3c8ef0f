"""Food, fruit, plants, people at work and buildings. Python 3 standard library only."""

import math

from picture import Picture, INK
from shapes import tri, symmetric, band, leaf, heart, capsule
from kit import *  # noqa: F401,F403


def ice_cream():
    p = Picture('IceCream51', 600, 800)
    cone = p.region('cone', 0xe3a857)
    pink = p.region('strawberry_scoop', 0xf9a8c9)
    mint = p.region('mint_scoop', 0x9fe0c8)
    choc = p.region('chocolate_scoop', 0x8d5a3b)
    cherry = p.region('cherry', 0xe8453c)
    drips = p.region('drips', 0xfdf1e0)
    p.part(poly([(160, 450), (440, 450), (300, 780)]), cone)
    for k in range(3):
        p.detail(open_curve([(185 + k * 60, 450), (300 + k * 30, 700)]), width=3)
    p.part(circle(300, 420, 140), choc)
    p.part(band([(170, 450), (300, 470), (430, 450)], [(190, 520), (250, 500), (300, 540),
                                                        (360, 500), (410, 520)]), drips)
    p.part(circle(220, 300, 110), mint)
    p.part(circle(380, 300, 110), pink)
    p.part(circle(300, 190, 60), cherry)
    face(p, 300, 400, 90, mouth=True)
    return p.describe('food,cartoon,popular', blinks=(0xffffff, 0xffe0ea))


def donut():
    p = Picture('Donut52', 680, 640)
    dough = p.region('dough', 0xe3a857)
    icing = p.region('icing', 0xfb72a9)
    plate = p.region('plate', 0xcfeef7)
    yellow = p.region('sprinkles_yellow', 0xf9d648)
    blue = p.region('sprinkles_blue', 0x6fc3f0)
    cheeks = p.region('cheeks', 0xf47c9b)
    p.part(ellipse(340, 520, 320, 100), plate)
    p.part(circle(340, 330, 240) + circle(340, 330, 70), dough)
    p.part(blob(340, 320, 215, 205, 10, 0.12) + circle(340, 320, 90), icing)
    for i, a in enumerate((-160, -120, -80, -40, 0, 180, 30, 150)):
        x, y = 340 + 155 * math.cos(math.radians(a)), 320 + 155 * math.sin(math.radians(a))
        p.part(capsule(x, y, 60, 44, a + 90), yellow if i % 2 else blue)
    face(p, 340, 460, 90, mouth=False)
    p.part(circle(270, 500, 22), cheeks)
    p.part(circle(410, 500, 22), cheeks)
    return p.describe('food,cartoon')


def burger():
    p = Picture('Burger53', 680, 640)
    bun = p.region('bun', 0xe3a857)
    patty = p.region('patty', 0x8d5a3b)
    cheese = p.region('cheese', 0xf9c32a)
    salad = p.region('salad', 0x6cc24a)
    tomato = p.region('tomato', 0xe8453c)
    seeds = p.region('seeds', 0xfdf1e0)
    p.part(rect(110, 470, 460, 110, 50), bun)
    p.part(rect(90, 400, 500, 90, 40), patty)
    p.part(poly([(90, 380), (590, 380), (560, 440), (480, 400), (400, 450), (300, 400), (200, 450),
                 (120, 410)]), cheese)
    p.part(rect(110, 330, 460, 60, 28), tomato)
    p.part(blob(340, 320, 260, 40, 14, 0.3), salad)
    p.part(spline([(100, 310), (130, 150), (340, 80), (550, 150), (580, 310)], tension=0.7), bun)
    for x, y, a in ((220, 170, 30), (340, 130, 0), (460, 170, -30), (280, 230, 10), (400, 230, -10)):
        p.part(capsule(x, y, 50, 44, a), seeds)
    face(p, 340, 520, 80, mouth=False)
    smile(p, 340, 545, 50, 16, width=5)
    return p.describe('food,cartoon')


def birthday_cake():
    p = Picture('BirthdayCake54', 640, 760)
    cake = p.region('cake', 0xf9a8c9)
    cream = p.region('cream', 0xfdf1e0)
    top_r = p.region('top_layer', 0xa58be0)
    candles = p.region('candles', 0x4ccbd2)
    flames = p.region('flames', 0xf9c32a)
    plate = p.region('plate', 0xd8e3e7)
    hearts = p.region('hearts', 0xe8453c)
    p.part(ellipse(320, 700, 290, 50), plate)
    p.part(rect(80, 470, 480, 220, 30), cake)
    p.part(rect(140, 300, 360, 190, 30), top_r)
    p.part(band([(70, 460), (320, 450), (570, 460)], [(70, 510), (150, 530), (240, 505),
                                                        (320, 530), (400, 505), (490, 530),
                                                        (570, 510)]), cream)
    for x in (200, 320, 440):
        p.part(rect(x - 22, 170, 44, 140, 12), candles)
        p.part(spline([(x, 80), (x + 30, 140), (x, 170), (x - 30, 140)], tension=0.7), flames)
    for x in (160, 320, 480):
        p.part(heart(x, 610, 42), hearts)
    return p.describe('food,seasons,cartoon', blinks=(0xffffff, 0xfff3b0))


def pizza():
    p = Picture('Pizza55', 680, 680)
    crust = p.region('crust', 0xe3a857)
    cheese = p.region('cheese', 0xf9d648)
    salami = p.region('salami', 0xd94f3a)
    olives = p.region('olives', 0x4a4a55)
    basil = p.region('basil', 0x5fbf6a)
    board = p.region('board', 0xc89a5a)
    p.part(rect(20, 20, 640, 640, 60), board)
    p.part(circle(340, 340, 290), crust)
    p.part(circle(340, 340, 240), cheese)
    for x, y in ((250, 230), (440, 250), (230, 420), (420, 440), (340, 330)):
        p.part(circle(x, y, 48), salami)
    for x, y in ((340, 180), (160, 330), (520, 350), (330, 500)):
        p.part(circle(x, y, 28), olives)
        p.detail(circle(x, y, 9), fill=INK)
    for x, y, a in ((300, 260, 20), (470, 350, -40), (280, 380, 60), (380, 400, 10)):
        p.part(leaf(x, y, 80, 58, a), basil)
    return p.describe('new,food', release=4, blinks=(0xffffff, 0xfff3b0))


def watermelon():
    p = Picture('Watermelon56', 700, 560)
    flesh = p.region('flesh', 0xf0607a)
    rind = p.region('rind', 0x3e9a52)
    rind_light = p.region('rind_light', 0xb5e08a)
    seeds = p.region('seeds', 0x3b3430)
    cheeks = p.region('cheeks', 0xf9b8c8)
    bg = p.region('tablecloth', 0xfdf6c0)
    p.part(rect(4, 4, 692, 552), bg)
    p.part(half_disc(350, 150, 330, 330), rind)
    p.part(half_disc(350, 150, 290, 290), rind_light)
    p.part(half_disc(350, 150, 250, 250), flesh)
    for x, y in ((200, 230), (480, 230), (350, 350), (270, 320), (430, 320)):
        p.part(ellipse(x, y, 20, 28), seeds)
    face(p, 350, 220, 90, mouth=False)
    smile(p, 350, 255, 60, 20)
    p.part(circle(250, 270, 24), cheeks)
    p.part(circle(450, 270, 24), cheeks)
    return p.describe('fruits,food,seasons,cartoon')


def cherries():
    p = Picture('Cherries57', 640, 700)
    cherry1 = p.region('left_cherry', 0xe8453c)
    cherry2 = p.region('right_cherry', 0xc62f33)
    stems = p.region('stems', 0x6d8a3a)
    leaf_r = p.region('leaf', 0x5fbf6a)
    shine = p.region('shine', 0xf7a1b5)
    bowl = p.region('bowl', 0xfdf1e0)
    p.part(band([(60, 560), (320, 570), (580, 560)], [(100, 640), (320, 690), (540, 640)]), bowl)
    p.part(ribbon([(200, 440), (250, 250), (330, 110)], 24, 22), stems)
    p.part(ribbon([(440, 440), (400, 250), (330, 110)], 24, 22), stems)
    p.part(leaf(330, 110, 200, 90, -20), leaf_r)
    p.part(circle(200, 480, 120), cherry1)
    p.part(circle(440, 480, 120), cherry2)
    for x in (150, 390):
        p.part(ellipse(x, 430, 26, 40, rot=30), shine)
    face(p, 215, 500, 70)
    face(p, 455, 500, 70)
    return p.describe('fruits,food,cartoon')


def pineapple():
    p = Picture('Pineapple58', 600, 800)
    fruit = p.region('fruit', 0xf9c32a)
    tiles = p.region('diamonds', 0xf59b2b)
    crown = p.region('crown', 0x3e9a52)
    crown2 = p.region('crown_light', 0x6cc24a)
    sand = p.region('sand', 0xf5d9a8)
    sunglasses = p.region('sunglasses', 0x4a4a55)
    p.part(band([(4, 700), (300, 690), (596, 700)], bottom=796), sand)
    for a, reg in ((-150, crown2), (-120, crown), (-90, crown2), (-60, crown), (-30, crown2)):
        p.part(leaf(300, 300, 230, 70, a), reg)
    p.part(ellipse(300, 510, 180, 220), fruit)
    for x, y in ((230, 430), (370, 430), (300, 530), (200, 580), (400, 580), (300, 650)):
        p.part(symmetric([(x, y - 40), (x - 40, y), (x, y + 40)], x, smooth=False), tiles)
    p.part(rect(190, 360, 100, 60, 24) + rect(310, 360, 100, 60, 24), sunglasses)
    p.detail(line_between((290, 380), (310, 380)), width=6)
    smile(p, 300, 470, 90, 30)
    return p.describe('fruits,food,seasons,cartoon')


def half_disc(x, y, rx, ry):
    """The lower half of an ellipse, flat side up."""
    from shapes import arc_pts
    return poly(arc_pts(x, y, rx, ry, 0, 180, 48))


def half_ring(x, y, r_out, r_in):
    """The upper half of a ring, standing on y."""
    from shapes import arc_pts
    return poly(arc_pts(x, y, r_out, r_out, 180, 360, 48) + arc_pts(x, y, r_in, r_in, 360, 180, 48))


def line_between(a, b):
    from shapes import line
    return line(a, b)


def sunflower():
    p = Picture('Sunflower59', 640, 800)
    petals = p.region('petals', 0xf9c32a)
    petals2 = p.region('back_petals', 0xf59b2b)
    centre = p.region('centre', 0x8d5a3b)
    stem = p.region('stem', 0x5fbf6a)
    leaves = p.region('leaves', 0x3e9a52)
    pot = p.region('pot', 0x4ccbd2)
    sky = p.region('sky', 0xcfeef7)
    p.part(rect(4, 4, 632, 792), sky)
    p.part(ribbon([(320, 400), (330, 560), (320, 660)], 50, 50), stem)
    p.part(leaf(325, 600, 170, 80, -160), leaves)
    p.part(leaf(325, 590, 170, 80, -25), leaves)
    p.part(poly([(200, 640), (440, 640), (410, 790), (230, 790)]), pot)
    for x, y, a in around(12, 320, 280, 20, 15):
        p.part(petal(320, 280, 220, 80, a, tip=0.4), petals2)
    for x, y, a in around(12, 320, 280, 20, 0):
        p.part(petal(320, 280, 200, 80, a, tip=0.4), petals)
    p.part(circle(320, 280, 105), centre)
    face(p, 320, 270, 80)
    return p.describe('flowers,seasons,cartoon,popular')


def cactus():
    p = Picture('Cactus60', 600, 800)
    cactus_r = p.region('cactus', 0x6cc24a)
    arms = p.region('arms', 0x5fb04a)
    flower_r = p.region('flower', 0xfb72a9)
    pot = p.region('pot', 0xe8782c)
    rim = p.region('rim', 0xf59b2b)
    sand = p.region('soil', 0x8d6b3b)
    cheeks = p.region('cheeks', 0xf7a1b5)
    p.part(ribbon([(230, 480), (130, 470), (120, 330)], 70, 66), arms)
    p.part(ribbon([(370, 420), (470, 410), (480, 260)], 70, 66), arms)
    p.part(rect(200, 200, 200, 460, 100), cactus_r)
    p.part(ellipse(300, 625, 180, 42), sand)
    p.part(poly([(130, 680), (470, 680), (430, 790), (170, 790)]), pot)
    p.part(rect(110, 640, 380, 60, 20), rim)
    flower(p, 300, 180, 60, flower_r, rim, n=6)
    face(p, 300, 400, 90, cheeks=cheeks)
    return p.describe('flowers,cartoon')


def firefighter():
    p = Picture('Firefighter61', 640, 800)
    helmet = p.region('helmet', 0xe8453c)
    skin = p.region('skin', 0xf9d2b5)
    coat = p.region('coat', 0xf2c14e)
    stripes = p.region('stripes', 0xd8e3e7)
    boots = p.region('boots', 0x4a4a55)
    hose = p.region('hose', 0x4ccbd2)
    water = p.region('water', 0xbfe9f7)
    cheeks = p.region('cheeks', 0xf7a1b5)
    p.part(blob(560, 200, 70, 130, 6, 0.3), water)
    p.part(rect(200, 680, 100, 100, 24), boots)
    p.part(rect(340, 680, 100, 100, 24), boots)
    p.part(rect(170, 400, 300, 300, 50), coat)
    p.part(rect(170, 600, 300, 50), stripes)
    p.part(ribbon([(200, 460), (170, 560), (230, 600), (400, 560), (500, 400), (520, 280)], 50, 44),
           hose)
    p.part(circle(320, 280, 120), skin)
    face(p, 320, 280, 90, cheeks=cheeks)
    p.part(spline([(180, 230), (200, 120), (320, 90), (440, 120), (460, 230)], tension=0.7), helmet)
    p.part(rect(150, 210, 340, 40, 20), helmet)
    p.part(star(320, 160, 34, 16, 5), stripes)
    return p.describe('people,cartoon')


def chef():
    p = Picture('Chef62', 640, 800)
    hat = p.region('hat', 0xfdfdff)
    skin = p.region('skin', 0xf2c4a0)
    jacket = p.region('jacket', 0xeef2f5)
    scarf = p.region('scarf', 0xe8453c)
    pan = p.region('pan', 0x4a4a55)
    pancake = p.region('pancake', 0xf2b45a)
    cheeks = p.region('cheeks', 0xf47c9b)
    p.part(rect(170, 450, 300, 340, 60), jacket)
    for y in (540, 640):
        p.detail(circle(320, y, 12), fill=INK)
    p.part(ribbon([(440, 500), (520, 440), (560, 380)], 50, 50), jacket)
    p.part(rect(520, 345, 96, 48, 16), pan)
    p.part(ellipse(500, 310, 100, 34), pan)
    p.part(ellipse(500, 250, 80, 34), pancake)
    p.part(poly([(250, 430), (390, 430), (320, 500)]), scarf)
    p.part(circle(320, 320, 120), skin)
    face(p, 320, 320, 90, cheeks=cheeks)
    p.part(blob(320, 150, 130, 80, 5, 0.35), hat)
    p.part(rect(220, 190, 200, 60, 14), hat)
    return p.describe('people,food,cartoon')


def lighthouse():
    p = Picture('Lighthouse63', 660, 800)
    sky = p.region('sky', 0xf7d6c8)
    sky2 = p.region('high_sky', 0xc8d8f0)
    sea = p.region('sea', 0x3b7fc0)
    sea2 = p.region('near_sea', 0x4c9ed9)
    foam = p.region('foam', 0xeef5fb)
    rocks = p.region('rocks', 0x8a8580)
    rocks2 = p.region('rocks_dark', 0x6b6560)
    tower = p.region('tower', 0xf3f7fb)
    stripes = p.region('stripes', 0xd94f3a)
    lamp = p.region('lamp', 0xfbe07a)
    roof = p.region('roof', 0x5a4a6e)
    rail = p.region('gallery', 0x4a4a55)
    door = p.region('door', 0x6d4c35)
    grass = p.region('grass', 0x6b9e4f)
    gulls = p.region('gulls', 0xffffff)
    sun_r = p.region('sun', 0xf9a64a)
    clouds = p.region('clouds', 0xfbeee6)
    p.part(rect(4, 4, 652, 792), sky)
    p.part(band([(4, 4), (656, 4)], [(4, 260), (330, 230), (656, 260)]), sky2)
    p.part(circle(140, 420, 60), sun_r)
    cloud(p, 480, 150, 110, 36, clouds)
    cloud(p, 180, 250, 90, 30, clouds)
    p.part(band([(4, 440), (656, 440)], bottom=796), sea)
    p.part(band([(4, 600), (200, 590), (656, 610)], bottom=796), sea2)
    for y, x0, x1 in ((480, 60, 220), (520, 380, 560), (560, 120, 300)):
        p.detail(open_curve([(x0, y), ((x0 + x1) / 2, y - 8), (x1, y)]), stroke='#ffffff', width=4,
                 punch=False)
    p.part(blob(450, 680, 180, 90, 7, 0.2), rocks)
    p.part(blob(540, 735, 100, 50, 5, 0.25), rocks2)
    p.part(blob(300, 730, 110, 50, 5, 0.25), rocks2)
    p.part(band([(260, 640), (450, 610), (650, 640)], [(260, 660), (450, 650), (650, 660)]), grass)
    p.part(band([(4, 740), (150, 720), (240, 760)], bottom=796), foam)
    p.part(poly([(400, 200), (500, 200), (520, 640), (380, 640)]), tower)
    for y0, y1 in ((260, 320), (400, 460), (540, 600)):
        w0 = 50 + (y0 - 200) / 440 * 20
        w1 = 50 + (y1 - 200) / 440 * 20
        p.part(poly([(450 - w0, y0), (450 + w0, y0), (450 + w1, y1), (450 - w1, y1)]), stripes)
    p.part(rect(425, 560, 50, 80, 20), door)
    p.part(rect(380, 180, 140, 28, 8), rail)
    p.part(rect(405, 110, 90, 72, 8), lamp)
    p.part(poly([(395, 115), (450, 55), (505, 115)]), roof)
    for x, y in ((200, 110), (280, 160), (590, 300)):
        p.part(spline([(x - 54, y), (x - 27, y - 24), (x, y), (x + 27, y - 24), (x + 54, y),
                       (x + 27, y - 2), (x, y + 18), (x - 27, y - 2)], tension=0.5), gulls)
    return p.describe('real,buildings,landscapes,sea', particle=5)


def barn():
    p = Picture('Barn64', 700, 640)
    barn_r = p.region('barn', 0xd94f3a)
    roof = p.region('roof', 0x8d5a3b)
    trim = p.region('trim', 0xfdfdff)
    door = p.region('door', 0xb5523a)
    hay = p.region('hay', 0xf2c14e)
    grass = p.region('grass', 0x8cc56b)
    sky = p.region('sky', 0xcfeef7)
    sun_r = p.region('sun', 0xf9d648)
    p.part(rect(4, 4, 692, 632), sky)
    p.part(circle(600, 90, 55), sun_r)
    p.part(band([(4, 520), (350, 500), (696, 520)], bottom=636), grass)
    p.part(rect(150, 260, 380, 300, 6), barn_r)
    p.part(poly([(120, 280), (220, 130), (460, 130), (560, 280)]), roof)
    p.part(rect(260, 380, 160, 180, 6), door)
    p.detail(open_curve([(260, 380), (420, 560)]), width=6)
    p.detail(open_curve([(420, 380), (260, 560)]), width=6)
    p.part(rect(300, 180, 80, 70, 30), trim)
    p.part(ellipse(600, 510, 80, 60), hay)
    p.part(ellipse(80, 520, 60, 48), hay)
    return p.describe('buildings,landscapes,cartoon')


def windmill():
    p = Picture('Windmill65', 640, 800)
    tower = p.region('tower', 0xf5d9a8)
    roof = p.region('roof', 0xb5523a)
    sails = p.region('sails', 0xfdfdff)
    door = p.region('door', 0x8d5a3b)
    tulips = p.region('tulips', 0xfb72a9)
    field = p.region('field', 0x8cc56b)
    sky = p.region('sky', 0xbfe9f7)
    p.part(rect(4, 4, 632, 792), sky)
    p.part(band([(4, 640), (320, 620), (636, 640)], bottom=796), field)
    p.part(poly([(240, 280), (400, 280), (450, 680), (190, 680)]), tower)
    p.part(rect(285, 570, 70, 110, 35), door)
    p.part(poly([(250, 290), (320, 95), (390, 290)]), roof)
    for k in range(4):
        a = 45 + 90 * k
        p.part(rect(330, 195, 210, 70, 6).rotate(a, 320, 230), sails)
    p.part(circle(320, 230, 30), roof)
    for x in (80, 150, 490, 560):
        p.part(symmetric([(x, 700), (x - 28, 690), (x - 30, 740), (x, 760)], x), tulips)
    return p.describe('buildings,landscapes,flowers,cartoon')


def rainbow():
    p = Picture('Rainbow66', 700, 600)
    colours = [('red', 0xe8453c), ('orange', 0xf59b2b), ('yellow', 0xf9d648), ('green', 0x6cc24a),
               ('blue', 0x4c9ed9), ('violet', 0xa58be0)]
    sky = p.region('sky', 0xdff1ff)
    bands = [p.region(n, c) for n, c in colours]
    clouds = p.region('clouds', 0xfdfdff)
    p.part(rect(4, 4, 692, 592), sky)
    for k, reg in enumerate(bands):
        r = 300 - k * 45
        p.part(half_ring(350, 500, r, r - 45), reg)
    cloud(p, 125, 500, 100, 55, clouds)
    cloud(p, 575, 500, 100, 55, clouds)
    return p.describe('landscapes,seasons,cartoon,popular', blinks=(0xffffff, 0xfff3b0))


ALL = [ice_cream, donut, burger, birthday_cake, pizza, watermelon, cherries, pineapple,
       sunflower, cactus, firefighter, chef, lighthouse, barn, windmill, rainbow]
