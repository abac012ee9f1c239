#!/usr/bin/env python3
"""Writes the UI kit (panels, buttons, icons, slider, switch, ribbon, tabs) as SVGs into data/Sprites/.

One look for every screen, taken from the forest art: cream faces with a dark moss rim, leaf-green
primary buttons, warm wood secondary ones, a darker lip under every button (the soft "press me"
bottom edge of a phone game) and the same soft drop shadow as the HUD icons. No text: labels are
drawn by the game over the sprites. Names and intended sizes are listed in data/README.md.

Output is deterministic. Run:
    python3 tools/sprites/gen_ui.py [--out DIR]
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_sprites import circle, ellipse, f, linear, path, rect, run, svg  # noqa: E402  (the shared SVG toolkit)

# Palette
CREAM, CREAM_DARK = "#f6f0dc", "#e4d9b8"
MOSS, MOSS_DEEP = "#3b4a2c", "#24301b"
INK = "#22301a"              # glyph outline
GLYPH = "#fffaea"            # glyph face
SHADOW = "#000000"
# face top, face bottom, lip (the darker bottom edge)
GREEN = ("#8fd64e", "#5aa832", "#2f6a1c")
WOOD = ("#f2c46a", "#d9963a", "#8a5418")
GREY = ("#b9bfae", "#979e8c", "#646b5c")
RED = ("#f08a5d", "#d8553a", "#8a2c1a")
BLUE = ("#7fc8e8", "#3f96c8", "#1d5476")


def face_grad(gid, colours):
    return linear(gid, [(0, colours[0], 1), (1, colours[1], 1)])


def rounded_button(w, h, colours, radius=None, lip=None):
    """A pill with a darker lip below it, a soft shadow and a highlight along the top."""
    r = radius if radius is not None else h * 0.36
    lip = lip if lip is not None else max(6, round(h * 0.07))
    fh = h - lip - 6  # face height: room below for the lip and the shadow
    defs = [face_grad("face", colours)]
    body = [rect(3, 6 + lip, w - 6, fh, SHADOW, rx=r, opacity="0.25"),
            rect(3, lip, w - 6, fh, colours[2], rx=r),
            rect(3, 0, w - 6, fh, "url(#face)", rx=r, stroke=colours[2], stroke_width=4),
            rect(3 + r * 0.5, fh * 0.1, w - 6 - r, fh * 0.22, "#ffffff", rx=fh * 0.11, opacity="0.35")]
    return svg(w, h, body, defs)


def ui_button_primary():
    return rounded_button(480, 160, GREEN)


def ui_button_secondary():
    return rounded_button(480, 160, WOOD)


def ui_button_disabled():
    return rounded_button(480, 160, GREY)


def ui_button_primary_pressed():
    # The face sunk onto its lip: swapped in while the finger is down.
    w, h = 480, 160
    lip, fh, r = 11, 160 - 11 - 6, 160 * 0.36
    defs = [face_grad("face", ("#6cbc3c", "#4e9a2c"))]
    body = [rect(3, 6 + lip, w - 6, fh, SHADOW, rx=r, opacity="0.2"),
            rect(3, lip, w - 6, fh, "url(#face)", rx=r, stroke=GREEN[2], stroke_width=4)]
    return svg(w, h, body, defs)


def ui_panel():
    """Nine-slice friendly: corners and rim stay inside an 80 px border on every side."""
    S, r = 256, 56
    defs = [linear("paper", [(0, CREAM, 1), (1, CREAM_DARK, 1)])]
    body = [rect(8, 16, S - 16, S - 20, SHADOW, rx=r, opacity="0.3"),
            rect(8, 8, S - 16, S - 20, MOSS, rx=r),
            rect(20, 20, S - 40, S - 44, "url(#paper)", rx=r - 12),
            rect(30, 30, S - 60, S - 64, "none", rx=r - 20, stroke=CREAM_DARK, stroke_width=3)]
    return svg(S, S, body, defs)


def ui_backdrop():
    # Stretched over the whole screen behind an overlay; tinted alpha can deepen it.
    return svg(16, 16, [rect(0, 0, 16, 16, "#0d1a0f", opacity="0.6")])


def ui_ribbon():
    """A leaf-green banner with folded tails, for an overlay's title."""
    w, h = 760, 180
    defs = [face_grad("band", GREEN)]
    tail = [(0, 64), (120, 64), (120, 164), (0, 164), (36, 114)]
    tails = "".join("M%s Z" % " L".join("%s %s" % (f(x), f(y)) for x, y in pts)
                    for pts in (tail, [(w - x, y) for x, y in tail]))
    folds = "M96 140 L120 164 L120 140 Z M%s 140 L%s 164 L%s 140 Z" % (f(w - 96), f(w - 120), f(w - 120))
    body = [path(tails, fill=GREEN[2], transform="translate(0 6)", opacity="0.35"),
            path(tails, fill=GREEN[2], stroke=MOSS_DEEP, stroke_width=4, stroke_linejoin="round"),
            path(folds, fill=MOSS_DEEP),
            rect(96, 26, w - 192, 120, SHADOW, rx=26, opacity="0.25"),
            rect(96, 16, w - 192, 124, "url(#band)", rx=26, stroke=GREEN[2], stroke_width=5),
            rect(130, 30, w - 260, 24, "#ffffff", rx=12, opacity="0.3")]
    return svg(w, h, body, defs)


def tab(colours, raised):
    w, h = 320, 120
    top = 0 if raised else 14
    r = 36
    d = "M4 %s L4 %s Q4 %s %s %s L%s %s Q%s %s %s %s L%s %s Z" % (
        f(h), f(top + r), f(top), f(4 + r), f(top), f(w - 4 - r), f(top), f(w - 4), f(top), f(w - 4), f(top + r),
        f(w - 4), f(h))
    defs = [face_grad("face", colours)]
    body = [path(d, fill="url(#face)", stroke=colours[2], stroke_width=4),
            rect(40, top + 14, w - 80, 16, "#ffffff", rx=8, opacity="0.3" if raised else "0.15")]
    return svg(w, h, body, defs)


def ui_tab_on():
    return tab((CREAM, CREAM_DARK, MOSS), True)


def ui_tab_off():
    return tab(GREY, False)


def ui_slider_track():
    w, h = 600, 48
    return svg(w, h, [rect(2, 8, w - 4, 34, MOSS, rx=17), rect(8, 12, w - 16, 24, "#1c2614", rx=12),
                      rect(8, 30, w - 16, 6, "#000000", rx=3, opacity="0.25")])


def ui_slider_fill():
    # Drawn over the track, cut to the value's width (a filled Image or a source rectangle).
    w, h = 600, 48
    defs = [face_grad("fill", GREEN)]
    return svg(w, h, [rect(8, 12, w - 16, 24, "url(#fill)", rx=12), rect(20, 15, w - 40, 7, "#ffffff", rx=3.5,
                                                                           opacity="0.4")], defs)


def ui_meter_track():
    # The endless progress meter: an upright tube, a tick every tenth, nine-sliced by its round ends.
    w, h = 56, 900
    body = [rect(2, 2, w - 4, h - 4, MOSS, rx=26), rect(9, 9, w - 18, h - 18, "#1c2614", rx=19),
            rect(w - 22, 12, 8, h - 24, "#000000", rx=4, opacity="0.25")]
    for i in range(1, 10):
        y = h - 9 - (h - 18) * i / 10
        body.append(rect(9, y - 2, 14, 4, CREAM_DARK, rx=2, opacity="0.55"))
    return svg(w, h, body)


def ui_meter_fill():
    # Drawn inside the track from the bottom up to the distance run: leaf green, lighter at the top,
    # with a highlight down its left side.
    w, h = 56, 900
    defs = [linear("meter", [(0, GREEN[0], 1), (1, GREEN[1], 1)])]  # top to bottom
    return svg(w, h, [rect(9, 9, w - 18, h - 18, "url(#meter)", rx=19),
                      rect(15, 24, 8, h - 48, "#ffffff", rx=4, opacity="0.4")], defs)


def ui_slider_knob():
    S = 96
    defs = [linear("knob", [(0, "#ffffff", 1), (1, CREAM_DARK, 1)])]
    return svg(S, S, [circle(48, 54, 40, SHADOW, opacity="0.3"), circle(48, 50, 40, WOOD[2]),
                      circle(48, 46, 40, "url(#knob)", stroke=MOSS, stroke_width=5),
                      circle(48, 46, 14, GREEN[1], stroke=GREEN[2], stroke_width=3)], defs)


def toggle(on):
    w, h = 180, 100
    colours = GREEN if on else GREY
    defs = [face_grad("face", colours), linear("knob", [(0, "#ffffff", 1), (1, CREAM_DARK, 1)])]
    kx = 130 if on else 50
    body = [rect(4, 18, w - 8, 76, SHADOW, rx=38, opacity="0.25"),
            rect(4, 10, w - 8, 76, "url(#face)", rx=38, stroke=colours[2], stroke_width=4),
            rect(14, 50, w - 28, 28, SHADOW, rx=14, opacity="0.12"),
            circle(kx, 52, 34, SHADOW, opacity="0.3"), circle(kx, 46, 34, "url(#knob)", stroke=colours[2],
                                                               stroke_width=4)]
    return svg(w, h, body, defs)


def ui_toggle_on():
    return toggle(True)


def ui_toggle_off():
    return toggle(False)


def ui_heart():
    # The life that bursts when one is lost; also the heart of the lives box.
    S = 128
    d = heart_path(64, 70, 1.45)
    return svg(S, S, [path(d, fill=SHADOW, opacity="0.3", transform="translate(0 5)"),
                      path(d, fill="#e5484d", stroke="#7a1620", stroke_width=6, stroke_linejoin="round"),
                      ellipse(44, 48, 10, 7, "#ffffff", rot=-35, opacity="0.55")])


# ---------------------------------------------------------------------------
# Round icon buttons: one face, a glyph on it
# ---------------------------------------------------------------------------

C = 80    # centre x of a 160 px icon button
CY = 74   # centre y of its face (the lip is below)


def heart_path(cx, cy, k):
    return ("M%s %s C%s %s %s %s %s %s C%s %s %s %s %s %s Z" %
            (f(cx), f(cy + 30 * k), f(cx - 44 * k), f(cy + 2 * k), f(cx - 30 * k), f(cy - 34 * k), f(cx),
             f(cy - 16 * k), f(cx + 30 * k), f(cy - 34 * k), f(cx + 44 * k), f(cy + 2 * k), f(cx), f(cy + 30 * k)))


def star_path(cx, cy, ro, ri):
    pts = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        r = ro if i % 2 == 0 else ri
        pts.append("%s %s" % (f(cx + r * math.cos(a)), f(cy + r * math.sin(a))))
    return "M" + " L".join(pts) + " Z"


def solid(d, fill=GLYPH):
    return [path(d, fill=fill, stroke=INK, stroke_width=6, stroke_linejoin="round")]


def line(d, width=14):
    # A stroked glyph: a dark stroke under a lighter, thinner one reads as an outlined line.
    return [path(d, stroke=INK, stroke_width=width + 10, stroke_linecap="round", stroke_linejoin="round"),
            path(d, stroke=GLYPH, stroke_width=width, stroke_linecap="round", stroke_linejoin="round")]


def glyph_pause():
    return solid("M56 44 h18 v60 h-18 Z M86 44 h18 v60 h-18 Z")


def glyph_play():
    return solid("M64 42 L110 74 L64 106 Z")


def glyph_close():
    return line("M56 50 L104 98 M104 50 L56 98", 16)


def glyph_back():
    return line("M104 104 L104 84 Q104 60 80 60 L58 60 M74 44 L58 60 L74 76", 13)


def glyph_arrow_left():
    return line("M92 44 L62 74 L92 104", 16)


def glyph_arrow_right():
    return line("M68 44 L98 74 L68 104", 16)


def glyph_settings():
    pts = []
    teeth = 8
    for i in range(teeth * 4):
        a = i * 2 * math.pi / (teeth * 4) + math.pi / (teeth * 4)
        r = 38 if (i % 4) in (1, 2) else 28
        pts.append("%s %s" % (f(C + r * math.cos(a)), f(CY + r * math.sin(a))))
    gear = "M" + " L".join(pts) + " Z"
    return solid(gear) + [circle(C, CY, 11, GREEN[1], stroke=INK, stroke_width=5)]


def glyph_home():
    return solid("M44 78 L80 44 L116 78 L104 78 L104 106 L88 106 L88 88 L72 88 L72 106 L56 106 L56 78 Z")


def glyph_retry():
    # Three quarters of a circle and an arrowhead: play again.
    r = 28
    a0, a1 = math.radians(-60), math.radians(225)
    x0, y0 = C + r * math.cos(a0), CY + r * math.sin(a0)
    x1, y1 = C + r * math.cos(a1), CY + r * math.sin(a1)
    arc = "M%s %s A%s %s 0 1 1 %s %s" % (f(x0), f(y0), f(r), f(r), f(x1), f(y1))
    head = "M%s %s L%s %s L%s %s Z" % (f(x0 + 16), f(y0 - 10), f(x0 - 8), f(y0 - 16), f(x0 + 2), f(y0 + 10))
    return line(arc, 12) + solid(head)


def glyph_music():
    return solid("M66 54 L110 44 L110 96 A12 10 0 1 1 100 86 L100 62 L76 67 L76 104 A12 10 0 1 1 66 94 Z")


def speaker():
    return solid("M46 62 L62 62 L84 44 L84 104 L62 86 L46 86 Z")


def glyph_sound():
    return speaker() + line("M96 60 Q104 74 96 88 M106 50 Q120 74 106 98", 7)


def slash():
    return line("M50 104 L112 44", 9)


def glyph_music_off():
    return glyph_music() + slash()


def glyph_sound_off():
    return speaker() + slash()


def glyph_haptics():
    phone = [rect(64, 42, 32, 64, GLYPH, rx=8, stroke=INK, stroke_width=6), rect(72, 50, 16, 40, GREEN[1], rx=3)]
    return phone + line("M52 56 L44 64 L52 72 L44 80 L52 88 M108 56 L116 64 L108 72 L116 80 L108 88", 5)


def glyph_language():
    g = [circle(C, CY, 32, GLYPH, stroke=INK, stroke_width=6)]
    strokes = "M48 74 L112 74 M80 42 Q56 74 80 106 Q104 74 80 42 M54 58 L106 58 M54 90 L106 90"
    g.append(path(strokes, stroke=BLUE[2], stroke_width=5, stroke_linecap="round"))
    return g


def glyph_info():
    return [circle(C, 48, 9, GLYPH, stroke=INK, stroke_width=5)] + solid("M72 64 h16 v42 h-16 Z")


def glyph_leaderboard():
    cup = "M58 44 L102 44 L100 70 Q98 88 80 90 Q62 88 60 70 Z"
    base = "M74 90 L86 90 L86 98 L98 98 L98 106 L62 106 L62 98 L74 98 Z"
    handles = "M58 50 Q44 52 48 64 Q52 72 60 72 M102 50 Q116 52 112 64 Q108 72 100 72"
    return (line(handles, 5) + solid(cup, "#ffcf2e") + solid(base, "#ffcf2e")
            + [rect(72, 52, 6, 24, "#ffffff", rx=3, opacity="0.6")])


def glyph_shop():
    cart = "M42 50 L54 50 L64 90 L104 90 L112 60 L58 60"
    return line(cart, 8) + [circle(68, 102, 7, GLYPH, stroke=INK, stroke_width=5),
                            circle(100, 102, 7, GLYPH, stroke=INK, stroke_width=5)]


def glyph_skins():
    pal = "M80 42 C104 42 116 58 116 72 C116 86 104 88 96 86 C88 84 86 92 90 98 C94 104 88 108 80 108 " \
          "C58 108 44 92 44 74 C44 56 58 42 80 42 Z"
    dots = [circle(64, 62, 7, "#e5484d"), circle(84, 56, 7, "#ffcf2e"), circle(100, 68, 7, BLUE[1]),
            circle(62, 84, 7, GREEN[1])]
    return solid(pal) + dots


def glyph_heart():
    return solid(heart_path(C, CY + 2, 1.05), "#e5484d")


def glyph_star():
    return solid(star_path(C, CY + 3, 36, 16), "#ffcf2e")


def glyph_lock():
    return line("M64 70 L64 58 Q64 42 80 42 Q96 42 96 58 L96 70", 8) + \
        [rect(54, 68, 52, 40, "#ffcf2e", rx=8, stroke=INK, stroke_width=6), circle(C, 84, 5, INK),
         rect(77, 86, 6, 12, INK, rx=3)]


def icon_button(glyph, colours=GREEN):
    S = 160
    defs = [face_grad("face", colours)]
    body = [circle(C, CY + 12, 72, SHADOW, opacity="0.28"),
            circle(C, CY + 8, 70, colours[2]),
            circle(C, CY, 70, "url(#face)", stroke=colours[2], stroke_width=4),
            ellipse(C, CY - 42, 40, 14, "#ffffff", opacity="0.3")]
    return svg(S, S, body + glyph(), defs)


ICONS = {
    "pause": (glyph_pause, GREEN), "play": (glyph_play, GREEN), "close": (glyph_close, RED),
    "back": (glyph_back, WOOD), "settings": (glyph_settings, WOOD), "home": (glyph_home, WOOD),
    "retry": (glyph_retry, GREEN), "music": (glyph_music, BLUE), "music_off": (glyph_music_off, GREY),
    "sound": (glyph_sound, BLUE), "sound_off": (glyph_sound_off, GREY), "haptics": (glyph_haptics, BLUE),
    "language": (glyph_language, WOOD), "info": (glyph_info, BLUE), "leaderboard": (glyph_leaderboard, WOOD),
    "shop": (glyph_shop, WOOD), "skins": (glyph_skins, WOOD), "arrow_left": (glyph_arrow_left, GREEN),
    "arrow_right": (glyph_arrow_right, GREEN), "heart": (glyph_heart, WOOD), "star": (glyph_star, GREEN),
    "lock": (glyph_lock, GREY),
}

PIECES = {
    "ui_panel": ui_panel, "ui_backdrop": ui_backdrop, "ui_ribbon": ui_ribbon,
    "ui_button_primary": ui_button_primary, "ui_button_primary_pressed": ui_button_primary_pressed,
    "ui_button_secondary": ui_button_secondary, "ui_button_disabled": ui_button_disabled,
    "ui_tab_on": ui_tab_on, "ui_tab_off": ui_tab_off,
    "ui_slider_track": ui_slider_track, "ui_slider_fill": ui_slider_fill, "ui_slider_knob": ui_slider_knob,
    "ui_meter_track": ui_meter_track, "ui_meter_fill": ui_meter_fill,
    "ui_toggle_on": ui_toggle_on, "ui_toggle_off": ui_toggle_off, "ui_heart": ui_heart,
}


def all_sprites():
    out = dict((name, make()) for name, make in PIECES.items())
    for name, (glyph, colours) in ICONS.items():
        out["ui_icon_" + name] = icon_button(glyph, colours)
    return out


def main(argv):
    return run(argv, __doc__, all_sprites, "UI sprites")


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
