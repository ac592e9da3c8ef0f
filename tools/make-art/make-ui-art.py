#!/usr/bin/env python3
"""Writes the board tools' art pieces into assets/art/ui: the palette button, the autofill
and brush buttons, the switch, the toggle and the colour picker. The glitter textures and
the picker's colour field are generated here (seeded, so the files are stable)."""
import colorsys
import math
import random
import sys
from pathlib import Path

OUT = Path(sys.argv[1] if len(sys.argv) > 1 else "assets/art/ui")
TEAL = "#1e2c31"
DEEP = "#0b2732"
AQUA = "#4ccbd2"
AQUA2 = "#4ec0cc"
PINK = "#fb72a9"


def sparkles(rng, cx, cy, radius, count, scale=1.0):
    """Glitter specks in a disc: light flecks, a few dark ones and some four-point stars."""
    out = []
    for _ in range(count):
        r = radius * math.sqrt(rng.random())
        a = rng.random() * 2 * math.pi
        x, y = cx + r * math.cos(a), cy + r * math.sin(a)
        kind = rng.random()
        if kind < 0.12:
            s = (1.6 + rng.random() * 2.2) * scale
            op = 0.55 + rng.random() * 0.4
            out.append(
                f'<path d="M{x:.1f} {y - s:.1f}Q{x + s * 0.18:.1f} {y - s * 0.18:.1f} {x + s:.1f} {y:.1f}'
                f'Q{x + s * 0.18:.1f} {y + s * 0.18:.1f} {x:.1f} {y + s:.1f}Q{x - s * 0.18:.1f} {y + s * 0.18:.1f} '
                f'{x - s:.1f} {y:.1f}Q{x - s * 0.18:.1f} {y - s * 0.18:.1f} {x:.1f} {y - s:.1f}Z" '
                f'fill="#ffffff" fill-opacity="{op:.2f}"/>')
        elif kind < 0.3:
            out.append(f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{(0.5 + rng.random() * 0.9) * scale:.2f}" '
                       f'fill="#0b2732" fill-opacity="{0.12 + rng.random() * 0.18:.2f}"/>')
        else:
            out.append(f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{(0.45 + rng.random() * 0.95) * scale:.2f}" '
                       f'fill="#ffffff" fill-opacity="{0.18 + rng.random() * 0.5:.2f}"/>')
    return "\n      ".join(out)


def palette_button():
    rng = random.Random(7)
    # The texture is centred 25 units right and down of the disc: the code shifts it by up to
    # 50 units up and left, so on average it sits on the disc; the body's clip trims it.
    tex = sparkles(rng, 25, 25, 60, 320)
    return f'''<?xml version="1.0" encoding="UTF-8"?>
<!-- One colour of the board's palette: a glossy glitter disc (body › bkgn takes the colour,
     body › paletteBrokat is its glitter), a progress ring drawn by code around it
     (ringFilling › bkgn takes the colour) and the finished mark. Drawn at 130 x 120. -->
<svg xmlns="http://www.w3.org/2000/svg" width="130" height="120" viewBox="0 0 130 120">
  <defs>
    <radialGradient id="halo" cx="0.5" cy="0.5" r="0.5">
      <stop offset="0.7" stop-color="{DEEP}" stop-opacity="0.55"/>
      <stop offset="1" stop-color="{DEEP}" stop-opacity="0"/>
    </radialGradient>
    <radialGradient id="shine" cx="0.38" cy="0.3" r="0.62">
      <stop offset="0" stop-color="#ffffff" stop-opacity="0.5"/>
      <stop offset="0.45" stop-color="#ffffff" stop-opacity="0.12"/>
      <stop offset="1" stop-color="#ffffff" stop-opacity="0"/>
    </radialGradient>
    <linearGradient id="shade" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0.45" stop-color="{DEEP}" stop-opacity="0"/>
      <stop offset="1" stop-color="{DEEP}" stop-opacity="0.35"/>
    </linearGradient>
  </defs>
  <circle cx="65" cy="62" r="62" fill="url(#halo)"/>
  <g data-name="ringFilling" transform="translate(65 60)" data-ring="100" data-ring-radius="53" data-ring-width="7" fill="#ffffff">
    <circle r="53" fill="none" stroke="#ffffff" stroke-opacity="0.14" stroke-width="7"/>
  </g>
  <g data-name="body" transform="translate(65 60)">
    <g data-name="bkgn">
      <circle r="45" fill="#ffffff"/>
    </g>
    <g data-name="paletteBrokat">
      {tex}
    </g>
    <circle r="45" fill="url(#shade)"/>
    <ellipse cx="-10" cy="-16" rx="30" ry="22" fill="url(#shine)"/>
    <circle r="44.2" fill="none" stroke="#ffffff" stroke-opacity="0.45" stroke-width="1.6"/>
  </g>
  <g data-name="filled" transform="translate(65 60)">
    <circle r="19" fill="{TEAL}" fill-opacity="0.72"/>
    <circle r="19" fill="none" stroke="#ffffff" stroke-opacity="0.85" stroke-width="2"/>
    <path d="M-8.5 0.5 L-2.5 6.5 L9 -6" fill="none" stroke="#ffffff" stroke-width="4.2" stroke-linecap="round" stroke-linejoin="round"/>
  </g>
</svg>
'''


def round_button_base(extra_defs=""):
    return f'''  <defs>
    <radialGradient id="glow" cx="0.5" cy="0.5" r="0.5">
      <stop offset="0.62" stop-color="{AQUA}" stop-opacity="0.28"/>
      <stop offset="1" stop-color="{AQUA}" stop-opacity="0"/>
    </radialGradient>
    <radialGradient id="pressGlow" cx="0.5" cy="0.5" r="0.5">
      <stop offset="0.6" stop-color="{PINK}" stop-opacity="0.45"/>
      <stop offset="1" stop-color="{PINK}" stop-opacity="0"/>
    </radialGradient>
    <linearGradient id="disc" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#2b4650"/>
      <stop offset="1" stop-color="{TEAL}"/>
    </linearGradient>
    <linearGradient id="discPressed" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="{TEAL}"/>
      <stop offset="1" stop-color="#16353d"/>
    </linearGradient>
{extra_defs}  </defs>
'''


def bucket_icon(color="#ffffff"):
    # A tipped paint pot pouring a stream of glitter: the "fill it all" sign.
    return f'''<g transform="rotate(-28)">
        <path d="M-17 -14 L17 -14 L13 16 Q0 21 -13 16 Z" fill="none" stroke="{color}" stroke-width="4.5" stroke-linejoin="round"/>
        <ellipse cx="0" cy="-14" rx="17" ry="5.5" fill="{AQUA}" stroke="{color}" stroke-width="4"/>
        <path d="M-14 -17 C-16 -33 16 -33 14 -17" fill="none" stroke="{color}" stroke-width="3.6" stroke-linecap="round"/>
      </g>
      <path d="M9 -22 C18 -26 24 -20 22 -12" fill="none" stroke="{PINK}" stroke-width="4" stroke-linecap="round"/>
      <circle cx="23" cy="-3" r="3.2" fill="{PINK}"/>
      <circle cx="20" cy="8" r="2.4" fill="#ffffff"/>
      <circle cx="25" cy="17" r="2" fill="{PINK}"/>
      <circle cx="19" cy="25" r="1.6" fill="#ffffff"/>
      <path d="M-26 14 l1.8 4 4 1.8 -4 1.8 -1.8 4 -1.8 -4 -4 -1.8 4 -1.8z" fill="#ffffff" fill-opacity="0.9"/>'''


def autofill_button():
    return f'''<?xml version="1.0" encoding="UTF-8"?>
<!-- The autofill button: frame 1 idle, frame 2 pressed (darker, smaller, pink glow). Drawn at
     120 x 120 and shown at 88 x 88, the size of the other buttons on the board's top line. -->
<svg xmlns="http://www.w3.org/2000/svg" width="88" height="88" viewBox="0 0 120 120" data-frames="2">
{round_button_base()}  <g data-name="idle">
    <circle cx="60" cy="60" r="60" fill="url(#glow)"/>
    <circle cx="60" cy="60" r="46" fill="url(#disc)"/>
    <circle cx="60" cy="60" r="45" fill="none" stroke="{AQUA}" stroke-width="3"/>
    <g transform="translate(60 60)">
      {bucket_icon()}
    </g>
  </g>
  <g data-name="pressed">
    <circle cx="60" cy="60" r="60" fill="url(#pressGlow)"/>
    <circle cx="60" cy="60" r="43" fill="url(#discPressed)"/>
    <circle cx="60" cy="60" r="42" fill="none" stroke="{PINK}" stroke-width="3"/>
    <g transform="translate(60 60) scale(0.92)">
      {bucket_icon()}
    </g>
  </g>
</svg>
'''


def brush_button():
    return f'''<?xml version="1.0" encoding="UTF-8"?>
<!-- The speed-up button: a glitter brush with motion lines on a teal disc, and a ring drawn by
     code (ringFilling, 100 frames) that fills while the speed-up runs. 120 x 120. -->
<svg xmlns="http://www.w3.org/2000/svg" width="120" height="120" viewBox="0 0 120 120">
{round_button_base()}  <circle cx="60" cy="60" r="60" fill="url(#glow)"/>
  <circle cx="60" cy="60" r="46" fill="url(#disc)"/>
  <circle cx="60" cy="60" r="45" fill="none" stroke="{AQUA}" stroke-width="3"/>
  <g transform="translate(60 60) rotate(-40)">
    <rect x="-4.5" y="-30" width="9" height="30" rx="4.5" fill="#ffffff"/>
    <rect x="-8" y="-2" width="16" height="8" rx="2" fill="{AQUA}"/>
    <path d="M-8 6 L8 6 C8 18 4 26 0 30 C-4 26 -8 18 -8 6 Z" fill="{PINK}"/>
  </g>
  <g stroke="#ffffff" stroke-width="3.6" stroke-linecap="round" stroke-opacity="0.9">
    <path d="M30 44 L42 44"/>
    <path d="M26 56 L40 56"/>
    <path d="M30 68 L40 68"/>
  </g>
  <path d="M82 30 l1.8 4 4 1.8 -4 1.8 -1.8 4 -1.8 -4 -4 -1.8 4 -1.8z" fill="#ffffff"/>
  <path d="M76 84 l1.3 3 3 1.3 -3 1.3 -1.3 3 -1.3 -3 -3 -1.3 3 -1.3z" fill="{PINK}"/>
  <g data-name="ringFilling" transform="translate(60 60)" data-ring="100" data-ring-radius="53" data-ring-width="6" fill="{PINK}">
    <circle r="53" fill="none" stroke="{DEEP}" stroke-opacity="0.6" stroke-width="6"/>
  </g>
</svg>
'''


def switch_view():
    return f'''<?xml version="1.0" encoding="UTF-8"?>
<!-- A settings switch: a pill track with a round knob, frames "on" (aqua, knob right) and
     "off" (dim, knob left). 120 x 64. -->
<svg xmlns="http://www.w3.org/2000/svg" width="120" height="64" viewBox="0 0 120 64" data-frames="2">
  <defs>
    <linearGradient id="knob" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#ffffff"/>
      <stop offset="1" stop-color="#d9f3f5"/>
    </linearGradient>
    <radialGradient id="knobShadow" cx="0.5" cy="0.5" r="0.5">
      <stop offset="0.6" stop-color="{DEEP}" stop-opacity="0.45"/>
      <stop offset="1" stop-color="{DEEP}" stop-opacity="0"/>
    </radialGradient>
  </defs>
  <g data-name="on">
    <rect x="4" y="8" width="112" height="48" rx="24" fill="{AQUA}"/>
    <rect x="4" y="8" width="112" height="48" rx="24" fill="none" stroke="#ffffff" stroke-opacity="0.35" stroke-width="2"/>
    <circle cx="28" cy="32" r="3.2" fill="#ffffff" fill-opacity="0.7"/>
    <circle cx="41" cy="24" r="1.8" fill="#ffffff" fill-opacity="0.55"/>
    <circle cx="44" cy="39" r="1.4" fill="#ffffff" fill-opacity="0.5"/>
    <circle cx="90" cy="34" r="24" fill="url(#knobShadow)"/>
    <circle cx="88" cy="32" r="19" fill="url(#knob)"/>
  </g>
  <g data-name="off">
    <rect x="4" y="8" width="112" height="48" rx="24" fill="{DEEP}"/>
    <rect x="4" y="8" width="112" height="48" rx="24" fill="none" stroke="{AQUA2}" stroke-opacity="0.6" stroke-width="2.5"/>
    <circle cx="34" cy="34" r="24" fill="url(#knobShadow)"/>
    <circle cx="32" cy="32" r="19" fill="#7d9aa1"/>
    <circle cx="32" cy="32" r="19" fill="none" stroke="#ffffff" stroke-opacity="0.25" stroke-width="1.5"/>
  </g>
</svg>
'''


def toggle_view():
    return f'''<?xml version="1.0" encoding="UTF-8"?>
<!-- A tab of the home screen: a pill that glows aqua when checked ("on") and is a thin outline
     when not ("off"), a label set by code (label_tfd) and an invisible hit area (hitStage).
     200 x 80. -->
<svg xmlns="http://www.w3.org/2000/svg" width="200" height="80" viewBox="0 0 200 80">
  <g data-name="hitStage">
    <rect x="0" y="0" width="200" height="80" fill="#0000ff" fill-opacity="0"/>
  </g>
  <g data-name="state" data-frames="2">
    <g data-name="on">
      <rect x="8" y="12" width="184" height="56" rx="28" fill="{AQUA}"/>
      <rect x="8" y="12" width="184" height="56" rx="28" fill="none" stroke="#ffffff" stroke-opacity="0.4" stroke-width="2"/>
    </g>
    <g data-name="off">
      <rect x="8" y="12" width="184" height="56" rx="28" fill="{DEEP}" fill-opacity="0.45"/>
      <rect x="8" y="12" width="184" height="56" rx="28" fill="none" stroke="{AQUA2}" stroke-opacity="0.55" stroke-width="2.5"/>
      <circle cx="88" cy="40" r="3.5" fill="{AQUA}" fill-opacity="0.6"/>
      <circle cx="100" cy="40" r="3.5" fill="{AQUA}" fill-opacity="0.6"/>
      <circle cx="112" cy="40" r="3.5" fill="{AQUA}" fill-opacity="0.6"/>
    </g>
  </g>
  <text data-name="label_tfd" x="100" y="49" font-family="AsapBold" font-weight="bold" font-size="26" fill="{TEAL}" text-anchor="middle">Label</text>
</svg>
'''


def picker_field(w, h, r):
    """The colour field: hues from left to right, light at the top through the full colours
    to deep at the bottom, and a grey column on the right; its rounded corners stay
    transparent (clipped by the caller)."""
    gw = w - 24
    hues = []
    for i in range(13):
        rr, gg, bb = colorsys.hls_to_rgb((i % 12) / 12, 0.5, 1.0)
        hues.append(f'<stop offset="{i / 12:.4f}" stop-color="#{int(rr * 255):02x}{int(gg * 255):02x}{int(bb * 255):02x}"/>')
    stops = "".join(hues)
    return f"""<defs>
          <linearGradient id="hue" x1="0" y1="0" x2="1" y2="0">{stops}</linearGradient>
          <linearGradient id="light" x1="0" y1="0" x2="0" y2="1">
            <stop offset="0" stop-color="#ffffff" stop-opacity="0.95"/>
            <stop offset="0.5" stop-color="#ffffff" stop-opacity="0"/>
            <stop offset="0.5" stop-color="#000000" stop-opacity="0"/>
            <stop offset="1" stop-color="#000000" stop-opacity="0.88"/>
          </linearGradient>
          <linearGradient id="grey" x1="0" y1="0" x2="0" y2="1">
            <stop offset="0" stop-color="#ffffff"/>
            <stop offset="1" stop-color="#000000"/>
          </linearGradient>
        </defs>
        <rect x="0" y="0" width="{gw}" height="{h}" fill="url(#hue)"/>
        <rect x="0" y="0" width="{gw}" height="{h}" fill="url(#light)"/>
        <rect x="{gw}" y="0" width="24" height="{h}" fill="url(#grey)"/>
        <rect x="{gw - 1}" y="0" width="2" height="{h}" fill="#1e2c31" fill-opacity="0.35"/>"""


def picker_view():
    fw, fh, fr = 300, 200, 26
    return f'''<?xml version="1.0" encoding="UTF-8"?>
<!-- The colour picker panel: a rounded field of hues from light to deep (palette, its corners
     transparent), the frame that drags the panel (border), the swatch of the current colour
     (choosenColor › bkgn) and the reset and close buttons. 380 x 330, centred on its origin. -->
<svg xmlns="http://www.w3.org/2000/svg" width="380" height="330" viewBox="-190 -165 380 330">
  <defs>
    <clipPath id="fieldClip">
      <rect x="0" y="0" width="{fw}" height="{fh}" rx="{fr}"/>
    </clipPath>
    <linearGradient id="panel" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#27414a"/>
      <stop offset="1" stop-color="{TEAL}"/>
    </linearGradient>
  </defs>
  <g data-name="border" transform="translate(-190 -165)">
      <rect x="4" y="4" width="372" height="322" rx="44" fill="url(#panel)"/>
      <rect x="4" y="4" width="372" height="322" rx="44" fill="none" stroke="{AQUA}" stroke-width="5"/>
      <rect x="150" y="13" width="80" height="7" rx="3.5" fill="{AQUA}" fill-opacity="0.55"/>
  </g>
    <g data-name="palette" transform="translate(-150 -133)">
      <g clip-path="url(#fieldClip)">
        {picker_field(fw, fh, fr)}
      </g>
    </g>
    <rect x="-150" y="-133" width="{fw}" height="{fh}" rx="{fr}" fill="none" stroke="#ffffff" stroke-opacity="0.35" stroke-width="2"/>
    <g data-name="choosenColor" transform="translate(0 115)">
      <circle r="31" fill="{DEEP}"/>
      <g data-name="bkgn">
        <circle r="26" fill="#ffffff"/>
      </g>
      <circle r="26" fill="none" stroke="#ffffff" stroke-width="3"/>
      <ellipse cx="-7" cy="-9" rx="12" ry="8" fill="#ffffff" fill-opacity="0.3"/>
    </g>
    <g data-name="resetBtn" transform="translate(-110 115)">
      <circle r="30" fill="{DEEP}"/>
      <circle r="28.5" fill="none" stroke="{AQUA}" stroke-width="3"/>
      <path d="M11 -4 A12 12 0 1 0 8.5 8.5" fill="none" stroke="#ffffff" stroke-width="4.2" stroke-linecap="round"/>
      <path d="M4 -7 L13 -4 L15 -13" fill="none" stroke="#ffffff" stroke-width="4.2" stroke-linecap="round" stroke-linejoin="round"/>
    </g>
    <g data-name="closeBtn" transform="translate(110 115)">
      <circle r="30" fill="{DEEP}"/>
      <circle r="28.5" fill="none" stroke="{PINK}" stroke-width="3"/>
      <path d="M-10 -10 L10 10 M10 -10 L-10 10" stroke="#ffffff" stroke-width="4.5" stroke-linecap="round"/>
    </g>
</svg>
'''


OUT.mkdir(parents=True, exist_ok=True)
for name, text in {
    "ColorPaletteItemBtn": palette_button(),
    "AutoFillBtn": autofill_button(),
    "BrushBtn": brush_button(),
    "SwitchView": switch_view(),
    "ToggleView": toggle_view(),
    "ColorPickerView": picker_view(),
}.items():
    (OUT / f"{name}.svg").write_text(text)
    print(OUT / f"{name}.svg")
