"""Which shades a picture's colour glitters with in the catalogue.

The app expands a colour given alone into 21 shades by drawing a small mixer swatch over it:
white veils for the light shades, black veils for the deep ones. That reads well for mid
colours, but turns light colours grey and yellows olive. Those colours are written out as a
list of shades instead, made here so that every shade keeps the colour's hue and stays light
where the colour is light. Python 3 standard library only."""

import colorsys


def _hls(color):
    r, g, b = ((color >> 16) & 255) / 255, ((color >> 8) & 255) / 255, (color & 255) / 255
    return colorsys.rgb_to_hls(r, g, b)


def _rgb(h, l, s):
    r, g, b = colorsys.hls_to_rgb(h % 1.0, min(1.0, max(0.0, l)), min(1.0, max(0.0, s)))
    return (round(r * 255) << 16) | (round(g * 255) << 8) | round(b * 255)


def needs_list(color):
    """Light colours and yellows: the mixer's black veils would make them dirty."""
    h, l, s = _hls(color)
    yellow = 0.10 <= h <= 0.19 and s > 0.45 and l > 0.45
    return l >= 0.72 or yellow


def shade_list(color):
    """The colour itself twice, two lighter sparkles and four deeper shades of the same hue;
    deeper shades of a yellow lean towards amber rather than olive, and a light colour's
    deepest shade stays light."""
    h, l, s = _hls(color)
    light = l >= 0.72
    # How far the deep shades go down, and how much richer in colour they get.
    yellow = 0.10 <= h <= 0.19
    if s < 0.1:
        # White and greys sparkle a little cool, like snow, rather than turning grey-pink.
        h, s = 0.58, 0.35
    step = 0.03 if light else 0.045
    warm = -0.007 if yellow else 0.0
    richer = 0.0 if s < 0.1 else (0.025 if light else 0.04)
    out = [color, color, _rgb(h, l + (1 - l) * 0.45, s), _rgb(h, l + (1 - l) * 0.8, s)]
    for k in range(1, 5):
        out.append(_rgb(h + warm * k, l - step * k, s + richer * k))
    return out


def palette_text(color, explicit=None):
    """The text of a catalogue colour: one value, or a list of shades."""
    shades = explicit or (shade_list(color) if needs_list(color) else [color])
    return ', '.join('0x%06x' % c for c in shades)
