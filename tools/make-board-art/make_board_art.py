#!/usr/bin/env python3
"""Writes the board screen's UI pieces (assets/art/ui/<Piece>.svg).

The pieces share one look: a dark teal disc with an aqua rim, a soft aqua glow
and a faint glitter, white and aqua line icons, pink for the one thing to
press. Run it after changing a piece here (it writes next to itself, into the
repository's assets); the SVG files are the shipped art.
"""
import math
import pathlib
import random

OUT = pathlib.Path(__file__).resolve().parents[2] / "assets" / "art" / "ui"

GROUND = "#1e2c31"
AQUA = "#4ccbd2"
AQUA_TEXT = "#4dcbd2"
PINK = "#fb72a9"
PINK_DEEP = "#fc70a8"
WHITE = "#ffffff"
FROST = "#bff3f5"

# A button is 88 x 88 design pixels (the touch target), its disc a little smaller.
SIDE = 88
C = SIDE / 2
DISC_R = 37


def header(comment, width, height, extra=""):
    return (
        '<?xml version="1.0" encoding="UTF-8"?>\n'
        f"<!-- {comment} -->\n"
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{width:g}" height="{height:g}" '
        f'viewBox="0 0 {width:g} {height:g}"{extra}>\n'
    )


def disc_defs():
    return f"""  <defs>
    <radialGradient id="glow" cx="0.5" cy="0.5" r="0.5">
      <stop offset="0.74" stop-color="{AQUA}" stop-opacity="0.30"/>
      <stop offset="0.86" stop-color="{AQUA}" stop-opacity="0.10"/>
      <stop offset="1" stop-color="{AQUA}" stop-opacity="0"/>
    </radialGradient>
    <radialGradient id="disc" cx="0.36" cy="0.3" r="0.85">
      <stop offset="0" stop-color="#2f4a52"/>
      <stop offset="0.6" stop-color="#203238"/>
      <stop offset="1" stop-color="#172429"/>
    </radialGradient>
  </defs>
"""


def glitter(seed, cx, cy, radius, count, colour=FROST, rmax=1.1, amax=0.35):
    """Faint specks inside a circle."""
    # Bare shapes, no group: beside a switch's frames every group is a frame.
    rnd = random.Random(seed)
    out = []
    for _ in range(count):
        a = rnd.random() * 2 * math.pi
        d = math.sqrt(rnd.random()) * radius
        r = 0.5 + rnd.random() * (rmax - 0.5)
        out.append(
            f'  <circle cx="{cx + d * math.cos(a):.1f}" cy="{cy + d * math.sin(a):.1f}" '
            f'r="{r:.1f}" fill="{colour}" fill-opacity="{0.12 + rnd.random() * (amax - 0.12):.2f}"/>'
        )
    return "\n".join(out) + "\n"


def disc(seed, rim=True):
    """The touch square (invisible), the glow, the disc and its glitter."""
    s = f'  <rect width="{SIDE}" height="{SIDE}" fill="{GROUND}" fill-opacity="0"/>\n'
    s += f'  <circle cx="{C:g}" cy="{C:g}" r="{C:g}" fill="url(#glow)"/>\n'
    s += f'  <circle cx="{C:g}" cy="{C:g}" r="{DISC_R}" fill="url(#disc)"/>\n'
    s += glitter(seed, C, C, DISC_R - 5, 16)
    # A soft highlight along the upper left of the disc.
    s += (
        f'  <path d="M{C - 27:.1f} {C - 13:.1f} A30 30 0 0 1 {C - 8:.1f} {C - 29:.1f}" fill="none" '
        f'stroke="{WHITE}" stroke-opacity="0.16" stroke-width="4" stroke-linecap="round"/>\n'
    )
    if rim:
        s += rim_ring()
    return s


def rim_ring(opacity=1.0):
    faint = "" if opacity == 1 else f' stroke-opacity="{opacity:g}"'
    return (
        f'  <circle cx="{C:g}" cy="{C:g}" r="{DISC_R}" fill="none" stroke="{AQUA}" '
        f'stroke-width="3"{faint}/>\n'
    )


def write(name, text):
    (OUT / f"{name}.svg").write_text(text, encoding="utf-8")


# --- Buttons ---------------------------------------------------------------


def back_btn():
    s = header("The back button: a white arrow pointing left on the board's disc. 88 x 88, origin top-left.", SIDE, SIDE)
    s += disc_defs() + disc(11)
    s += (
        f'  <g fill="none" stroke="{WHITE}" stroke-width="6" stroke-linecap="round" stroke-linejoin="round">\n'
        f'    <path d="M56 44 H32"/>\n'
        f'    <path d="M44 31 L31 44 L44 57"/>\n'
        "  </g>\n</svg>\n"
    )
    write("BackBtn", s)


def picker_btn():
    s = header(
        "The colour picker button: a ring of six candy colours around a white drop. 88 x 88, origin top-left.",
        SIDE, SIDE)
    s += disc_defs() + disc(12)
    cols = [PINK, "#ffb36b", "#ffe27a", "#7fe0a0", AQUA, "#a593ff"]
    s += '  <g fill="none" stroke-width="8">\n'
    r, gap = 21, 8
    for i, col in enumerate(cols):
        a0 = math.radians(-90 + i * 60 + gap / 2)
        a1 = math.radians(-90 + (i + 1) * 60 - gap / 2)
        x0, y0 = C + r * math.cos(a0), C + r * math.sin(a0)
        x1, y1 = C + r * math.cos(a1), C + r * math.sin(a1)
        s += f'    <path d="M{x0:.2f} {y0:.2f} A{r} {r} 0 0 1 {x1:.2f} {y1:.2f}" stroke="{col}"/>\n'
    s += "  </g>\n"
    # A drop in the middle.
    s += f'  <path d="M44 33 C48 38.5 51 42 51 46 A7 7 0 0 1 37 46 C37 42 40 38.5 44 33 Z" fill="{WHITE}"/>\n'
    s += f'  <circle cx="41.6" cy="46.4" r="1.8" fill="{AQUA}" fill-opacity="0.6"/>\n'
    s += "</svg>\n"
    write("PickerBtn", s)


def layers_icon(active):
    """Three stacked sheets; with `active` only the top one is lit, the others faint."""
    out = []
    sheets = [(56, 0), (47, 1), (37, 2)]  # centre y, depth (2 on top)
    for cy, depth in sheets:
        d = f"M44 {cy - 10} L64 {cy} L44 {cy + 10} L24 {cy} Z"
        if active and depth < 2:
            out.append(
                f'    <path d="{d}" fill="{GROUND}" stroke="{WHITE}" stroke-opacity="0.35" '
                f'stroke-dasharray="4 4"/>')
        elif active:
            out.append(f'    <path d="{d}" fill="{AQUA}" stroke="{WHITE}"/>')
        else:
            out.append(f'    <path d="{d}" fill="#22363c" stroke="{WHITE}"/>')
    return (
        '    <g stroke-width="4" stroke-linejoin="round" stroke-linecap="round">\n'
        + "\n".join("  " + line for line in out)
        + "\n    </g>\n"
    )


def layers_btn():
    s = header(
        'The layers switch: "on" shows only the sheet being painted (lit aqua, the others faint), '
        '"off" shows every sheet alike. 88 x 88, origin top-left.',
        SIDE, SIDE, ' data-frames="2"')
    s += disc_defs() + disc(13, rim=False)
    s += '  <g data-name="on">\n'
    s += "    " + rim_ring().lstrip()
    s += f'    <circle cx="{C:g}" cy="{C:g}" r="{DISC_R + 4}" fill="none" stroke="{AQUA}" stroke-opacity="0.35" stroke-width="2"/>\n'
    s += layers_icon(True)
    s += f'    <circle cx="64" cy="26" r="5" fill="{PINK}" stroke="{GROUND}" stroke-width="2"/>\n'
    s += "  </g>\n"
    s += '  <g data-name="off">\n'
    s += "    " + rim_ring(0.55).lstrip()
    s += layers_icon(False)
    s += "  </g>\n</svg>\n"
    write("LayersBtn", s)


def sprinkle_icon():
    """Glitter falling from above into the aiming ring (painting mode NORMAL)."""
    s = f'    <circle cx="44" cy="57" r="10" fill="none" stroke="{AQUA}" stroke-width="4"/>\n'
    dots = [(44, 21, 3.4, WHITE), (35, 28, 2.6, PINK), (53, 28, 2.6, WHITE), (44, 33, 2.8, FROST),
            (38, 40, 2.4, WHITE), (50, 40, 2.4, PINK), (44, 46, 2.2, WHITE)]
    for x, y, r, col in dots:
        s += f'    <circle cx="{x}" cy="{y}" r="{r}" fill="{col}"/>\n'
    return s


def brush_icon():
    """A brush laying glitter right under itself (painting mode SPRAY)."""
    s = (
        f'    <path d="M25 60 C31 54 37 63 44 56 C50 50 55 58 62 52" fill="none" stroke="{PINK}" '
        f'stroke-width="5" stroke-linecap="round" stroke-opacity="0.9"/>\n'
    )
    for x, y, r in [(30, 66, 1.8), (40, 64, 1.5), (52, 60, 1.8), (60, 60, 1.4), (35, 53, 1.4)]:
        s += f'    <circle cx="{x}" cy="{y}" r="{r}" fill="{WHITE}"/>\n'
    # Handle, ferrule and tip, leaning to the right.
    s += (
        '    <g transform="rotate(40 48 38)">\n'
        f'      <rect x="44.5" y="14" width="7" height="22" rx="3.5" fill="{WHITE}"/>\n'
        f'      <rect x="43" y="35" width="10" height="7" rx="1.5" fill="{AQUA}"/>\n'
        f'      <path d="M43 42 H53 C53 50 50.5 55 48 57 C45.5 55 43 50 43 42 Z" fill="{PINK}"/>\n'
        "    </g>\n"
    )
    return s


def painting_mode_btn():
    s = header(
        'The painting-mode switch: "on" sprinkles glitter from above into the aiming ring, '
        '"off" brushes it on under the finger. 88 x 88, origin top-left.',
        SIDE, SIDE, ' data-frames="2"')
    s += disc_defs() + disc(14)
    s += '  <g data-name="on">\n' + sprinkle_icon() + "  </g>\n"
    s += '  <g data-name="off">\n' + brush_icon() + "  </g>\n"
    s += "</svg>\n"
    write("PaintingModeTrigerView", s)


# The share button is placed at (80, 56) beside the back button (40, 28):
# its disc is drawn to the right of its origin, on the top line, so the two
# never overlap.
SHARE_OFFSET = (56, -28)


def share_btn():
    ox, oy = SHARE_OFFSET
    s = header(
        "The share button: three joined dots on a pink-rimmed disc. The 88 x 88 button is drawn "
        f"at ({ox}, {oy}) from the origin, so that placed at (80, 56) it stands on the top line (y 28) right of the back button (x 40..128).",
        SIDE, SIDE)
    s += disc_defs()
    s += f'  <g transform="translate({ox},{oy})">\n'
    body = disc(15, rim=False)
    body += (
        f'  <circle cx="{C:g}" cy="{C:g}" r="{DISC_R}" fill="none" stroke="{PINK}" stroke-width="3"/>\n'
        f'  <g stroke="{WHITE}" stroke-width="4.5" stroke-linecap="round">\n'
        '    <path d="M34 44 L54 32"/>\n'
        '    <path d="M34 44 L54 56"/>\n'
        "  </g>\n"
        f'  <circle cx="54" cy="31" r="7" fill="{WHITE}"/>\n'
        f'  <circle cx="54" cy="57" r="7" fill="{WHITE}"/>\n'
        f'  <circle cx="33" cy="44" r="7" fill="{PINK}"/>\n'
    )
    s += "".join("  " + line + "\n" for line in body.rstrip("\n").split("\n"))
    s += "  </g>\n</svg>\n"
    write("ShareBtn", s)


# --- Banners ---------------------------------------------------------------

BANNER_W, BANNER_H = 420, 120
PILL = (10, 10, 400, 100)


def banner_defs():
    return f"""  <defs>
    <linearGradient id="pill" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#2a4148"/>
      <stop offset="1" stop-color="#19272c"/>
    </linearGradient>
  </defs>
"""


def banner_body(seed):
    x, y, w, h = PILL
    r = h / 2
    s = (
        f'  <rect x="{x - 8}" y="{y - 8}" width="{w + 16}" height="{h + 16}" rx="{r + 8}" fill="{AQUA}" fill-opacity="0.07"/>\n'
        f'  <rect x="{x - 4}" y="{y - 4}" width="{w + 8}" height="{h + 8}" rx="{r + 4}" fill="{AQUA}" fill-opacity="0.12"/>\n'
        f'  <rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{r}" fill="url(#pill)" stroke="{AQUA}" stroke-width="3"/>\n'
    )
    rnd = random.Random(seed)
    s += f'  <g fill="{FROST}">\n'
    for _ in range(34):
        px = x + r * 0.6 + rnd.random() * (w - r * 1.2)
        py = y + 14 + rnd.random() * (h - 28)
        s += f'    <circle cx="{px:.1f}" cy="{py:.1f}" r="{0.5 + rnd.random() * 0.7:.1f}" fill-opacity="{0.1 + rnd.random() * 0.25:.2f}"/>\n'
    s += "  </g>\n"
    s += (
        f'  <path d="M{x + r} {y + 9} H{x + w - r}" stroke="{WHITE}" stroke-opacity="0.08" '
        'stroke-width="3" stroke-linecap="round"/>\n'
    )
    return s


def banner_label(cx):
    return (
        f'  <text data-name="label_tfd" x="{cx}" y="72" font-family="AsapBold" font-size="34" '
        f'font-weight="bold" fill="{WHITE}" text-anchor="middle">LABEL</text>\n'
    )


def loading():
    s = header(
        "The loading banner: a glitter spinner and the label label_tfd on a dark pill. "
        f"{BANNER_W} x {BANNER_H} with a glow margin of 10, origin top-left.",
        BANNER_W, BANNER_H)
    s += banner_defs() + banner_body(21)
    cx, cy, rr = 72, 60, 20
    for i in range(8):
        a = math.radians(-90 + i * 45)
        col = PINK if i == 0 else AQUA
        op = 1 - i * 0.1
        s += (
            f'  <circle cx="{cx + rr * math.cos(a):.1f}" cy="{cy + rr * math.sin(a):.1f}" '
            f'r="{5.2 - i * 0.35:.1f}" fill="{col}" fill-opacity="{op:.2f}"/>\n'
        )
    s += banner_label(236) + "</svg>\n"
    write("Loading", s)


def saving():
    s = header(
        "The saving banner: a glitter drop going into its box and the label label_tfd on a dark pill. "
        f"{BANNER_W} x {BANNER_H} with a glow margin of 10, origin top-left.",
        BANNER_W, BANNER_H)
    s += banner_defs() + banner_body(22)
    s += (
        f'  <g fill="none" stroke-linecap="round" stroke-linejoin="round">\n'
        f'    <path d="M52 58 V74 A6 6 0 0 0 58 80 H86 A6 6 0 0 0 92 74 V58" stroke="{AQUA}" stroke-width="5"/>\n'
        f'    <path d="M72 38 V64" stroke="{WHITE}" stroke-width="5"/>\n'
        f'    <path d="M62 55 L72 65 L82 55" stroke="{WHITE}" stroke-width="5"/>\n'
        "  </g>\n"
        f'  <circle cx="72" cy="30" r="3.5" fill="{PINK}"/>\n'
        f'  <circle cx="60" cy="40" r="2" fill="{FROST}"/>\n'
        f'  <circle cx="85" cy="42" r="2.4" fill="{FROST}"/>\n'
    )
    s += banner_label(236) + "</svg>\n"
    write("Saving", s)


# --- Tutorial tips -----------------------------------------------------------


def bubble_defs():
    return f"""  <defs>
    <linearGradient id="bubble" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#28404a"/>
      <stop offset="1" stop-color="#1a292e"/>
    </linearGradient>
    <linearGradient id="candy" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#ff8cbb"/>
      <stop offset="1" stop-color="{PINK_DEEP}"/>
    </linearGradient>
  </defs>
"""


def rounded_box_with_pointer(x0, y0, x1, y1, r, pointer):
    """A rounded rectangle path with a pointer: ('up', px, size) on the top edge or
    ('right', py, size) on the right edge; the pointer's tip is at the given
    coordinate on that side, `size` away from the edge."""
    kind, p, size = pointer
    d = [f"M{x0 + r} {y0}"]
    if kind == "up":
        d.append(f"H{p - size}")
        d.append(f"Q{p - size * 0.45} {y0} {p - size * 0.18} {y0 - size * 0.7}")
        d.append(f"Q{p} {y0 - size * 1.06} {p + size * 0.18} {y0 - size * 0.7}")
        d.append(f"Q{p + size * 0.45} {y0} {p + size} {y0}")
    d.append(f"H{x1 - r}")
    d.append(f"A{r} {r} 0 0 1 {x1} {y0 + r}")
    if kind == "right":
        d.append(f"V{p - size}")
        d.append(f"Q{x1} {p - size * 0.45} {x1 + size * 0.7} {p - size * 0.18}")
        d.append(f"Q{x1 + size * 1.06} {p} {x1 + size * 0.7} {p + size * 0.18}")
        d.append(f"Q{x1} {p + size * 0.45} {x1} {p + size}")
    d.append(f"V{y1 - r}")
    d.append(f"A{r} {r} 0 0 1 {x1 - r} {y1}")
    d.append(f"H{x0 + r}")
    d.append(f"A{r} {r} 0 0 1 {x0} {y1 - r}")
    d.append(f"V{y0 + r}")
    d.append(f"A{r} {r} 0 0 1 {x0 + r} {y0} Z")
    return " ".join(d)


def bubble(d, seed, area):
    s = (
        f'  <path d="{d}" fill="none" stroke="{AQUA}" stroke-opacity="0.10" stroke-width="16" stroke-linejoin="round"/>\n'
        f'  <path d="{d}" fill="none" stroke="{AQUA}" stroke-opacity="0.16" stroke-width="8" stroke-linejoin="round"/>\n'
        f'  <path d="{d}" fill="url(#bubble)" stroke="{AQUA}" stroke-width="3" stroke-linejoin="round"/>\n'
    )
    x0, y0, x1, y1 = area
    rnd = random.Random(seed)
    s += f'  <g fill="{FROST}">\n'
    for _ in range(int((x1 - x0) * (y1 - y0) / 2600)):
        s += (
            f'    <circle cx="{x0 + rnd.random() * (x1 - x0):.1f}" cy="{y0 + rnd.random() * (y1 - y0):.1f}" '
            f'r="{0.5 + rnd.random() * 0.7:.1f}" fill-opacity="{0.08 + rnd.random() * 0.2:.2f}"/>\n'
        )
    s += "  </g>\n"
    return s


def mode_badge(cx, cy, icon):
    """A small disc showing one face of the painting-mode switch."""
    scale = 0.8
    return (
        f'  <g transform="translate({cx - C * scale:g},{cy - C * scale:g}) scale({scale})">\n'
        f'    <circle cx="{C:g}" cy="{C:g}" r="{DISC_R}" fill="#203238" stroke="{AQUA}" stroke-width="3"/>\n'
        + "".join("  " + line + "\n" for line in icon.rstrip("\n").split("\n"))
        + "  </g>\n"
    )


TIP_W, TIP_TOP, TIP_BOTTOM = 600, 28, 400


def trigger_painting_mode_tut():
    half = TIP_W / 2
    s = header(
        "The painting-mode tip. Its origin is the tip of its pointer (top centre): the bubble spans "
        f"x {-half:g}..{half:g} and y 0..{TIP_BOTTOM}, so the file's own viewport (its size, 600 x 400) shows its right half only. "
        "Text fields copy1Tfd, copy2Tfd, copy3Tfd, understandBtnCopyTfd; the button understandBtn.",
        TIP_W, TIP_BOTTOM)
    s += bubble_defs()
    d = rounded_box_with_pointer(-half, TIP_TOP, half, TIP_BOTTOM, 44, ("up", 0, 30))
    s += bubble(d, 31, (-half + 30, TIP_TOP + 20, half - 30, TIP_BOTTOM - 20))
    s += (
        f'  <text data-name="copy1Tfd" x="0" y="{TIP_TOP + 58}" font-family="AsapBold" font-size="30" '
        f'font-weight="bold" fill="{WHITE}" text-anchor="middle">Choose how you want to paint:</text>\n'
    )
    s += f'  <path d="M{-half + 60} {TIP_TOP + 84} H{half - 60}" stroke="{AQUA}" stroke-opacity="0.35" stroke-width="2" stroke-linecap="round"/>\n'
    rows = [(TIP_TOP + 132, "copy2Tfd", "sprinkle glitter from above", sprinkle_icon()),
            (TIP_TOP + 212, "copy3Tfd", "brush it on under your finger", brush_icon())]
    for cy, name, text, icon in rows:
        s += mode_badge(-half + 78, cy, icon)
        s += (
            f'  <text data-name="{name}" x="{-half + 130}" y="{cy + 10}" font-family="AsapRegular" '
            f'font-size="28" fill="{AQUA_TEXT}">{text}</text>\n'
        )
    by = TIP_TOP + 262
    s += (
        '  <g data-name="understandBtn">\n'
        f'    <rect x="-128" y="{by - 8}" width="256" height="104" rx="52" fill="{PINK}" fill-opacity="0.08"/>\n'
        f'    <rect x="-124" y="{by - 4}" width="248" height="96" rx="48" fill="{PINK}" fill-opacity="0.16"/>\n'
        f'    <rect x="-120" y="{by}" width="240" height="88" rx="44" fill="url(#candy)"/>\n'
        f'    <path d="M-88 {by + 14} H88" stroke="{WHITE}" stroke-opacity="0.35" stroke-width="4" stroke-linecap="round"/>\n'
        "  </g>\n"
        f'  <text data-name="understandBtnCopyTfd" x="0" y="{by + 56}" font-family="AsapBold" font-size="34" '
        f'font-weight="bold" fill="{WHITE}" text-anchor="middle">GOT IT</text>\n'
    )
    s += "</svg>\n"
    write("TriggerPaintingModeTut", s)


def pill_with_right_pointer(x0, y0, x1, y1, reach):
    """A pill whose right cap grows a soft pointer; its tip is `reach` right of the cap."""
    r = (y1 - y0) / 2
    cy = y0 + r
    cx = x1 - r
    theta = math.asin(22 / r)
    bx, by = cx + r * math.cos(theta), r * math.sin(theta)
    tip = x1 + reach
    f = lambda v: f"{v:.2f}"
    d = [
        f"M{f(x0 + r)} {f(y0)}",
        f"H{f(cx)}",
        f"A{f(r)} {f(r)} 0 0 1 {f(bx)} {f(cy - by)}",
        f"Q{f(bx + 8)} {f(cy - 8)} {f(tip - 3)} {f(cy - 2.5)}",
        f"Q{f(tip + 1)} {f(cy)} {f(tip - 3)} {f(cy + 2.5)}",
        f"Q{f(bx + 8)} {f(cy + 8)} {f(bx)} {f(cy + by)}",
        f"A{f(r)} {f(r)} 0 0 1 {f(cx)} {f(y1)}",
        f"H{f(x0 + r)}",
        f"A{f(r)} {f(r)} 0 0 1 {f(x0 + r)} {f(y0)} Z",
    ]
    return " ".join(d)


SPEED_W, SPEED_H, SPEED_POINT = 430, 112, 50


def speed_up_tut():
    x0, x1 = -SPEED_W, -24
    y0, y1 = SPEED_POINT - SPEED_H / 2, SPEED_POINT + SPEED_H / 2
    s = header(
        "The speed-up tip. Its origin is the top of the speed-up button it points at: the pill lies "
        f"left of the origin (x {x0}..0, y {y0:g}..{y1:g}) with its pointer's tip at (0, {SPEED_POINT}), so the file's own "
        "viewport shows nothing; the board places it. Text field copyTfd.",
        SPEED_W, SPEED_H)
    s += bubble_defs()
    d = pill_with_right_pointer(x0, y0, x1, y1, -x1 - 1)
    s += bubble(d, 41, (x0 + 40, y0 + 14, x1 - 20, y1 - 14))
    # A lightning bolt in a pink badge.
    bx, by = x0 + 58, SPEED_POINT
    s += (
        f'  <circle cx="{bx}" cy="{by}" r="30" fill="{PINK}" fill-opacity="0.2"/>\n'
        f'  <circle cx="{bx}" cy="{by}" r="25" fill="url(#candy)"/>\n'
        f'  <path d="M{bx + 3} {by - 17} L{bx - 9} {by + 3} H{bx} L{bx - 4} {by + 17} L{bx + 10} {by - 4} H{bx + 1} Z" '
        f'fill="{WHITE}" stroke="{WHITE}" stroke-width="2" stroke-linejoin="round"/>\n'
    )
    s += (
        f'  <text data-name="copyTfd" x="{(x0 + 100 + x1) / 2:g}" y="{SPEED_POINT - 6}" font-family="AsapBold" font-size="27" '
        f'font-weight="bold" fill="{WHITE}" text-anchor="middle">Spread glitter faster</text>\n'
    )
    s += "</svg>\n"
    write("SpeedUpTut", s)


if __name__ == "__main__":
    back_btn()
    picker_btn()
    layers_btn()
    painting_mode_btn()
    share_btn()
    loading()
    saving()
    trigger_painting_mode_tut()
    speed_up_tut()
