#!/usr/bin/env python3
"""Writes the story's slides and the call-to-action pictures as SVGs into data/Sprites/.

Each slide is a portrait picture (540 x 960, the screen's proportions) composed from the game's own
sprites (backgrounds, trees, enemies, bugs, landing spots) seen from above like the play, plus the
gecko drawn here in the same style. The lower part stays quiet: the slide's text card sits there.
Slides are named cutscene_<cutscene>_<slide>; the popups' pictures cta_<name> (4:3). Also writes
cutscene_dot, the pagination dot (white, tinted by the game).

Output is deterministic. Run:
    python3 tools/cutscenes/gen_cutscenes.py [--out DIR]
"""

import math
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "sprites"))
from gen_sprites import circle, ellipse, f, linear, path, rect, run, svg  # noqa: E402  (the shared SVG toolkit)

SPRITES = os.path.normpath(os.path.join(HERE, "..", "..", "data", "Sprites"))
W, H = 540, 960
_embeds = [0]


def sprite(name, cx, cy, size, rot=0.0, opacity=None):
    """One of the game's sprites, centred at (cx, cy), its larger side `size` px."""
    with open(os.path.join(SPRITES, name + ".svg"), encoding="utf-8") as fh:
        text = fh.read()
    m = re.search(r'<svg[^>]*width="([0-9.]+)"[^>]*height="([0-9.]+)"[^>]*>(.*)</svg>', text, re.S)
    sw, sh, inner = float(m.group(1)), float(m.group(2)), m.group(3)
    _embeds[0] += 1
    p = "e%d_" % _embeds[0]
    # Gradient ids of several sprites must not meet.
    inner = re.sub(r'id="([^"]+)"', lambda g: 'id="%s%s"' % (p, g.group(1)), inner)
    inner = re.sub(r'url\(#([^)]+)\)', lambda g: "url(#%s%s)" % (p, g.group(1)), inner)
    k = size / max(sw, sh)
    t = "translate(%s %s) rotate(%s) scale(%s) translate(%s %s)" % (f(cx), f(cy), f(rot), f(k), f(-sw / 2), f(-sh / 2))
    op = ' opacity="%s"' % opacity if opacity is not None else ""
    return '<g transform="%s"%s>%s</g>' % (t, op, inner)


def backdrop(name, tint=None):
    """A stage background covering the picture, darkened at the bottom for the text card."""
    items = [sprite(name, W / 2, H / 2, H * 1.02)]
    if tint:
        items.append(rect(0, 0, W, H, tint, opacity="0.35"))
    # Bands rather than a gradient: the rasteriser draws stop opacities as one.
    for i in range(6):
        items.append(rect(0, H * (0.55 + 0.075 * i), W, H * 0.075 + 1, "#10170b", opacity=f(0.12 * (i + 1))))
    return items


def gecko(cx, cy, s=1.0, rot=0.0, body="#7cc242", spots="#4e8f22", belly="#b6e36a"):
    """The gecko from above: head up (toward -y before rotation), four splayed legs, a curled tail."""
    out = []
    ink = "#1f3210"

    def leg(x, y, dx, dy):
        toes = "".join(circle(x + dx + tx, y + dy + ty, 3.2, belly, stroke=ink, stroke_width=1.2)
                       for tx, ty in ((-4, -3), (0, -5), (4, -3)))
        return (path("M%s %s Q%s %s %s %s" % (f(x), f(y), f(x + dx * 0.4), f(y + dy * 1.1), f(x + dx), f(y + dy)),
                     stroke=ink, stroke_width=8.5, stroke_linecap="round")
                + path("M%s %s Q%s %s %s %s" % (f(x), f(y), f(x + dx * 0.4), f(y + dy * 1.1), f(x + dx), f(y + dy)),
                       stroke=body, stroke_width=5.5, stroke_linecap="round") + toes)

    out.append(path("M0 34 Q-4 62 14 74 Q30 82 26 64 Q22 54 12 60", stroke=ink, stroke_width=12,
                    stroke_linecap="round"))
    out.append(path("M0 34 Q-4 62 14 74 Q30 82 26 64 Q22 54 12 60", stroke=body, stroke_width=8,
                    stroke_linecap="round"))
    out += [leg(-9, -14, -22, -14), leg(9, -14, 22, -14), leg(-9, 20, -22, 14), leg(9, 20, 22, 14)]
    out.append(ellipse(0, 4, 13, 30, body, stroke=ink, stroke_width=2.5))
    out.append(ellipse(0, 6, 6, 18, belly, opacity="0.55"))
    out += [circle(-5, 0, 2.6, spots), circle(5, 10, 2.4, spots), circle(-4, 18, 2.2, spots), circle(4, -6, 2, spots)]
    out.append(ellipse(0, -32, 12, 13, body, stroke=ink, stroke_width=2.5))
    out += [circle(-8, -36, 4.2, "#fff7d6", stroke=ink, stroke_width=1.5), circle(8, -36, 4.2, "#fff7d6", stroke=ink,
                                                                                      stroke_width=1.5),
            circle(-8, -37, 2, ink), circle(8, -37, 2, ink)]
    return '<g transform="translate(%s %s) rotate(%s) scale(%s)">%s</g>' % (f(cx), f(cy), f(rot), f(s), "".join(out))


def spots_path(points, size=70):
    """Landing spots along the course, with a dotted trail between them."""
    d = "M" + " L".join("%s %s" % (f(x), f(y)) for x, y in points)
    items = [path(d, stroke="#fff4c8", stroke_width=5, stroke_dasharray="4 14", stroke_linecap="round",
                  opacity="0.8")]
    items += [sprite("node_landing_spot", x, y, size) for x, y in points]
    return items


def glow(cx, cy, r, colour, gid):
    return [linear(gid, [(0, colour, 0.0), (1, colour, 0.0)]), circle(cx, cy, r, colour, opacity="0.25")]


def slide(body, defs=()):
    # Lifted a little: the text card covers the picture from 58 % of its height down.
    base = rect(0, 0, W, H, "#10170b")
    return svg(W, H, [base, '<g transform="translate(0 -50)">%s</g>' % "".join(body)], list(defs))


# --------------------------------------------------------------------------- the opening
def intro():
    s1 = backdrop("bg_forest_floor") + [
        sprite("tree_oak_1", 90, 120, 260), sprite("tree_alder_1", 470, 90, 240), sprite("tree_willow_1", 470, 430, 230),
        sprite("foliage_fern_1", 110, 420, 150), sprite("hires_stump_1", 270, 330, 250), gecko(270, 320, 1.25, -15),
        sprite("bug_ant_1", 360, 250, 40), sprite("vegetation_flowers_1", 150, 260, 80)]
    s2 = backdrop("bg_forest_floor", "#3a1a08") + [
        sprite("tree_oak_2", 100, 110, 250), sprite("tree_pine_1", 450, 140, 240), sprite("tree_stump_burnt_1", 300, 380, 150),
        sprite("enemy_axe", 190, 260, 150, -20), sprite("enemy_hand", 380, 300, 150, 15),
        sprite("obstacle_log_1", 280, 500, 260, 8), gecko(120, 470, 0.9, 30)]
    s3 = backdrop("bg_forest_floor") + [
        sprite("tree_alder_1", 70, 330, 200), sprite("tree_oak_1", 480, 300, 210),
        sprite("hazard_water_pool_1", 270, 90, 220), sprite("vegetation_lilypads_1", 250, 95, 110),
        sprite("vegetation_cattails_1", 370, 70, 90)] + spots_path([(270, 520), (190, 420), (300, 330), (230, 230)]) + [
        gecko(270, 520, 0.8, 0)]
    s4 = backdrop("bg_forest_floor") + spots_path([(270, 470), (150, 290), (400, 290)], 90) + [
        gecko(270, 470, 1.0, 0), sprite("ui_icon_arrow_left", 110, 470, 90), sprite("ui_icon_arrow_right", 430, 470, 90),
        sprite("bug_cricket_1", 150, 290, 44), sprite("enemy_snakes", 400, 200, 110), sprite("bug_ant_2", 400, 290, 40)]
    return [slide(s1), slide(s2), slide(s3), slide(s4)]


# --------------------------------------------------------------------------- after stage 1: to the river
def after_stage1():
    s1 = backdrop("bg_forest_floor") + [
        sprite("tree_stump_burnt_1", 110, 150, 150), sprite("hires_stump_1", 420, 200, 200),
        sprite("obstacle_log_1", 260, 360, 300, -12), sprite("enemy_axe", 420, 420, 90, 40, opacity="0.6"),
        gecko(250, 520, 0.9, -10)]
    s2 = backdrop("bg_riverbank") + [
        sprite("hires_stream_1", 270, 180, 640), sprite("enemy_invasive_plant_species", 140, 330, 170),
        sprite("enemy_invasive_plant_species", 420, 380, 130, 30), sprite("enemy_snakes", 300, 470, 150, -20),
        sprite("vegetation_cattails_1", 80, 120, 100), gecko(200, 560, 0.8, 20)]
    s3 = backdrop("bg_riverbank") + spots_path([(270, 540), (160, 420), (330, 310), (220, 180)]) + [
        sprite("rock_river_stone_1", 420, 430, 110), sprite("vegetation_lilypads_1", 110, 250, 100),
        sprite("hud_shield", 420, 120, 100), gecko(270, 540, 0.8, 0)]
    return [slide(s1), slide(s2), slide(s3)]


# --------------------------------------------------------------------------- after stage 2: fire
def after_stage2():
    s1 = backdrop("bg_burnt_clearing", "#5a1a00") + [
        sprite("tree_burnt_1", 110, 140, 240), sprite("tree_burnt_2", 440, 160, 230), sprite("enemy_fire", 270, 260, 200),
        sprite("hazard_embers_1", 150, 420, 150), sprite("hazard_embers_1", 420, 430, 120), gecko(270, 540, 0.85, 0)]
    s2 = backdrop("bg_burnt_clearing") + [
        sprite("rock_ash_1", 130, 180, 150), sprite("enemy_pickaxe", 330, 220, 170, -25),
        sprite("enemy_pickaxe", 160, 380, 120, 30), sprite("dirt_ash_1", 380, 420, 200), sprite("enemy_axe", 420, 120, 90),
        gecko(300, 540, 0.8, -20)]
    s3 = backdrop("bg_burnt_clearing") + spots_path([(270, 560), (270, 400), (270, 240)]) + [
        sprite("enemy_fire", 170, 400, 110), sprite("enemy_fire", 370, 400, 110), sprite("hud_power_charge", 270, 110, 120),
        gecko(270, 400, 0.9, 0), circle(270, 400, 60, "#7fd0ff", opacity="0.3")]
    return [slide(s1), slide(s2), slide(s3)]


# --------------------------------------------------------------------------- after stage 3: the jungle
def after_stage3():
    s1 = backdrop("bg_deep_jungle") + [
        sprite("hires_canopy_jungle_1", 270, 170, 520), sprite("foliage_monstera_1", 90, 420, 170),
        sprite("foliage_fern_jungle_1", 450, 440, 160), sprite("tree_stump_burnt_1", 420, 600, 90, opacity="0.7"),
        gecko(270, 540, 0.85, 0)]
    ring = [("enemy_fire", 0), ("enemy_axe", 60), ("enemy_hand", 120), ("enemy_snakes", 180),
            ("enemy_invasive_plant_species", 240), ("enemy_pickaxe", 300)]
    s2 = backdrop("bg_deep_jungle") + [
        sprite(n, 270 + 170 * math.sin(math.radians(a)), 300 - 170 * math.cos(math.radians(a)), 120) for n, a in ring] + [
        gecko(270, 300, 1.0, 0)]
    s3 = backdrop("bg_deep_jungle") + [
        sprite("hazard_water_pool_1", 270, 100, 260), sprite("vegetation_lilypads_1", 300, 100, 120),
        sprite("foliage_overhang_jungle_1", 80, 200, 180), sprite("tree_palm_1", 460, 240, 200)] + spots_path(
        [(270, 560), (350, 430), (220, 320), (290, 210)]) + [gecko(270, 560, 0.8, 0)]
    return [slide(s1), slide(s2), slide(s3)]


# --------------------------------------------------------------------------- the ending
def ending():
    s1 = backdrop("bg_riverbank") + [
        sprite("hazard_water_pool_1", 270, 260, 420), sprite("vegetation_lilypads_1", 200, 220, 130),
        sprite("vegetation_cattails_1", 430, 140, 110), sprite("vegetation_flowers_2", 110, 480, 100),
        gecko(300, 420, 1.0, -20)]
    s2 = backdrop("bg_forest_floor") + [
        sprite("foliage_fern_1", 120, 160, 200), sprite("foliage_leafy_1", 430, 180, 190),
        sprite("vegetation_flowers_1", 270, 450, 140), gecko(200, 300, 0.9, 20), gecko(340, 260, 0.8, -30, "#e0b23a", "#a0701a"),
        gecko(280, 400, 0.7, 5, "#5fb0d8", "#2f7098"), sprite("bug_cricket_2", 420, 420, 50)]
    s3 = backdrop("bg_forest_floor") + [
        sprite("tree_oak_1", 140, 180, 240), sprite("tree_alder_1", 410, 160, 230), sprite("vegetation_sprouts_1", 270, 380, 130),
        sprite("ui_heart", 270, 250, 120), gecko(270, 500, 0.9, 0)]
    return [slide(s1), slide(s2), slide(s3)]


# --------------------------------------------------------------------------- call-to-action pictures
def cta(kind):
    w, h = 480, 360
    body = [rect(0, 0, w, h, "url(#sky)", rx=36)]
    defs = [linear("sky", [(0, "#cfe8a8", 1), (1, "#7fb850", 1)])]
    if kind == "donate":
        body += [circle(240, 190, 120, "#fff6d8", opacity="0.7"), sprite("ui_heart", 240, 180, 170),
                 gecko(130, 250, 0.9, 30), sprite("vegetation_sprouts_1", 360, 270, 110)]
    elif kind == "website":
        body += [sprite("tree_oak_1", 110, 150, 200), sprite("tree_alder_1", 380, 140, 190),
                 sprite("node_landing_spot", 240, 230, 150), gecko(240, 225, 1.1, 0)]
    else:  # more games
        body += [sprite("ui_icon_star", 130, 120, 110), sprite("ui_icon_star", 350, 110, 90), sprite("ui_icon_play", 240, 200, 150),
                 gecko(400, 270, 0.8, -30), sprite("bug_ant_1", 110, 280, 50)]
    return svg(w, h, body, defs)


def dot():
    return svg(32, 32, [circle(16, 16, 13, "#ffffff", stroke="#2a3a1c", stroke_width=3)])


def make_all():
    out = {}
    for n, slides in enumerate([intro(), after_stage1(), after_stage2(), after_stage3(), ending()]):
        for i, text in enumerate(slides, start=1):
            out["cutscene_%d_%d" % (n, i)] = text
    for kind in ("donate", "website", "more_games"):
        out["cta_" + kind] = cta(kind)
    out["cutscene_dot"] = dot()
    return out


if __name__ == "__main__":
    sys.exit(run(sys.argv[1:], __doc__, make_all, "story and popup pictures"))
