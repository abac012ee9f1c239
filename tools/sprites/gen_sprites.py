#!/usr/bin/env python3
"""Writes every game sprite as a small self-contained SVG into data/Sprites/.

Conventions (see data/README.md):
  * 100 SVG pixels = 1 world unit at scale 1, so the width/height of a file is
    its size in the world (a 260 px landing spot is 2.6 units across).
  * The file name without ".svg" is the sprite's name; the prefix groups art by
    type (tree_, grass_, rock_, foliage_, hazard_, obstacle_, vegetation_,
    dirt_, hires_), which is how the art atlases are filled.
  * Scenery uses muted greens, browns and greys; enemies use saturated warm
    colours, a dark outline and a warm halo so they read at a glance.
  * Only what SDL2_image's SVG loader draws: paths, circles, ellipses, rects,
    linear/radial gradients, opacity. No text, <use>, filters or masks.

Output is deterministic (seeded per sprite). Run:
    python3 tools/sprites/gen_sprites.py [--out DIR]
"""

import argparse
import math
import os
import random
import sys

# ---------------------------------------------------------------------------
# Small SVG toolkit
# ---------------------------------------------------------------------------


def f(v):
    """Compact number text: whole pixels for coordinates, one decimal for small values."""
    t = "%.0f" % v if abs(v) >= 10 else "%.1f" % v
    if t.endswith(".0"):
        t = t[:-2]
    if t == "-0":
        t = "0"
    return t


def attrs(**kw):
    out = []
    for k, v in kw.items():
        if v is None:
            continue
        k = k.rstrip("_").replace("_", "-")
        if isinstance(v, float):
            v = f(v)
        out.append('%s="%s"' % (k, v))
    return " ".join(out)


def path(d, fill="none", **kw):
    return "<path d=\"%s\" %s/>" % (d, attrs(fill=fill, **kw))


def circle(cx, cy, r, fill, **kw):
    return "<circle %s/>" % attrs(cx=f(cx), cy=f(cy), r=f(r), fill=fill, **kw)


def ellipse(cx, cy, rx, ry, fill, rot=0.0, **kw):
    tr = None
    if rot:
        tr = "rotate(%s %s %s)" % (f(rot), f(cx), f(cy))
    return "<ellipse %s/>" % attrs(cx=f(cx), cy=f(cy), rx=f(rx), ry=f(ry), fill=fill, transform=tr, **kw)


def rect(x, y, w, h, fill, rx=0.0, rot=0.0, rc=None, **kw):
    tr = None
    if rot:
        cx, cy = rc if rc else (x + w / 2, y + h / 2)
        tr = "rotate(%s %s %s)" % (f(rot), f(cx), f(cy))
    return "<rect %s/>" % attrs(x=f(x), y=f(y), width=f(w), height=f(h), rx=f(rx) if rx else None,
                                fill=fill, transform=tr, **kw)


def group(items, transform=None, **kw):
    return "<g %s>%s</g>" % (attrs(transform=transform, **kw), "".join(items))


def radial(gid, stops):
    s = "".join('<stop offset="%s" stop-color="%s" stop-opacity="%s"/>' % (f(o), c, f(a)) for o, c, a in stops)
    return '<radialGradient id="%s">%s</radialGradient>' % (gid, s)


def linear(gid, stops, x1=0, y1=0, x2=0, y2=1):
    s = "".join('<stop offset="%s" stop-color="%s" stop-opacity="%s"/>' % (f(o), c, f(a)) for o, c, a in stops)
    return '<linearGradient id="%s" x1="%s" y1="%s" x2="%s" y2="%s">%s</linearGradient>' % (
        gid, f(x1), f(y1), f(x2), f(y2), s)


def svg(w, h, body, defs=()):
    d = "<defs>%s</defs>" % "".join(defs) if defs else ""
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">%s%s</svg>\n'
            % (w, h, w, h, d, "".join(body)))


def smooth_closed(pts):
    """Closed Catmull-Rom curve through pts as an SVG path."""
    n = len(pts)
    d = ["M%s %s" % (f(pts[0][0]), f(pts[0][1]))]
    for i in range(n):
        p0, p1, p2, p3 = pts[i - 1], pts[i], pts[(i + 1) % n], pts[(i + 2) % n]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        d.append("C%s %s %s %s %s %s" % (f(c1[0]), f(c1[1]), f(c2[0]), f(c2[1]), f(p2[0]), f(p2[1])))
    return "".join(d) + "Z"


def smooth_open(pts):
    n = len(pts)
    d = ["M%s %s" % (f(pts[0][0]), f(pts[0][1]))]
    for i in range(n - 1):
        p0 = pts[max(i - 1, 0)]
        p1, p2 = pts[i], pts[i + 1]
        p3 = pts[min(i + 2, n - 1)]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        d.append("C%s %s %s %s %s %s" % (f(c1[0]), f(c1[1]), f(c2[0]), f(c2[1]), f(p2[0]), f(p2[1])))
    return "".join(d)


def poly(pts, close=True):
    d = "M" + " L".join("%s %s" % (f(x), f(y)) for x, y in pts)
    return d + ("Z" if close else "")


def blob_pts(cx, cy, r, n, jitter, rng, squash=1.0, phase=0.0):
    pts = []
    for i in range(n):
        a = phase + 2 * math.pi * i / n
        rr = r * (1 + rng.uniform(-jitter, jitter))
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a) * squash))
    return pts


def blob(cx, cy, r, n, jitter, rng, squash=1.0, phase=0.0):
    return smooth_closed(blob_pts(cx, cy, r, n, jitter, rng, squash, phase))


def lobed(cx, cy, r, lobes, depth, rng, jitter=0.05):
    """Cloud-like outline: a polar curve with rounded bumps (tree canopies)."""
    pts = []
    n = lobes * 4
    ph = rng.uniform(0, math.pi)
    for i in range(n):
        a = 2 * math.pi * i / n
        k = abs(math.cos(lobes * a / 2 + ph))
        rr = r * (1 - depth + depth * k ** 0.6) * (1 + rng.uniform(-jitter, jitter))
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return smooth_closed(pts)


def star_pts(cx, cy, r_out, r_in, n, phase=-math.pi / 2):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = phase + math.pi * i / n
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def leaf(x, y, length, width, ang, fill, vein=None, **kw):
    """Pointed leaf from its stalk point, pointing along ang (degrees)."""
    a = math.radians(ang)
    ux, uy = math.cos(a), math.sin(a)
    vx, vy = -uy, ux
    tip = (x + ux * length, y + uy * length)
    m1 = (x + ux * length * 0.45 + vx * width, y + uy * length * 0.45 + vy * width)
    m2 = (x + ux * length * 0.45 - vx * width, y + uy * length * 0.45 - vy * width)
    d = "M%s %s Q%s %s %s %s Q%s %s %s %sZ" % (f(x), f(y), f(m1[0]), f(m1[1]), f(tip[0]), f(tip[1]),
                                               f(m2[0]), f(m2[1]), f(x), f(y))
    out = [path(d, fill=fill, **kw)]
    if vein:
        out.append(path("M%s %s L%s %s" % (f(x), f(y), f(tip[0]), f(tip[1])), stroke=vein,
                        stroke_width=max(1.0, width * 0.12), stroke_opacity="0.6"))
    return "".join(out)


def blade(x, y, length, ang, width, bend, fill, **kw):
    """Grass blade: a thin curved spike from its root."""
    a = math.radians(ang)
    ux, uy = math.cos(a), math.sin(a)
    vx, vy = -uy, ux
    tip = (x + ux * length + vx * bend, y + uy * length + vy * bend)
    c = (x + ux * length * 0.5 + vx * bend * 0.4, y + uy * length * 0.5 + vy * bend * 0.4)
    l0 = (x + vx * width, y + vy * width)
    r0 = (x - vx * width, y - vy * width)
    d = "M%s %s Q%s %s %s %s Q%s %s %s %sZ" % (f(l0[0]), f(l0[1]), f(c[0] + vx * width * 0.5),
                                               f(c[1] + vy * width * 0.5), f(tip[0]), f(tip[1]),
                                               f(c[0] - vx * width * 0.5), f(c[1] - vy * width * 0.5),
                                               f(r0[0]), f(r0[1]))
    return path(d, fill=fill, **kw)


def shade(hexc, k):
    """Lighten (k > 0) or darken (k < 0) a #rrggbb colour."""
    r, g, b = int(hexc[1:3], 16), int(hexc[3:5], 16), int(hexc[5:7], 16)
    if k >= 0:
        r, g, b = [int(c + (255 - c) * k) for c in (r, g, b)]
    else:
        r, g, b = [int(c * (1 + k)) for c in (r, g, b)]
    return "#%02x%02x%02x" % (r, g, b)


# ---------------------------------------------------------------------------
# Enemies: saturated warm colours, dark outline, warm halo
# ---------------------------------------------------------------------------

OUTLINE = "#2a0c02"
E = 90  # enemy sprite size in px (0.9 world units)


def halo(c=E / 2):
    return circle(c, c, c - 1, "url(#halo)")


HALO_DEF = radial("halo", [(0, "#ff7a00", 0.55), (0.65, "#ff5a00", 0.3), (1, "#ff3a00", 0)])


def enemy_fire(rng):
    c = E / 2
    body = [halo()]
    layers = [(36, "#e2261b", 7, 0.0), (27, "#ff7b00", 7, 0.45), (18, "#ffc21f", 6, 0.2), (9, "#fff3a8", 5, 0.7)]
    for r, col, tongues, ph in layers:
        pts = []
        n = tongues * 2
        for i in range(n):
            a = ph + 2 * math.pi * i / n
            rr = r if i % 2 == 0 else r * 0.62
            # a little swirl so the flame looks alive
            a2 = a + (0.25 if i % 2 == 0 else 0.0)
            pts.append((c + rr * math.cos(a2), c + rr * math.sin(a2)))
        sw = 3 if r == 36 else None
        body.append(path(smooth_closed(pts), fill=col, stroke=OUTLINE if sw else None, stroke_width=sw))
    return svg(E, E, body, [HALO_DEF])


def enemy_axe(rng):
    body = [halo()]
    items = [
        # handle, drawn upright then the whole axe is tilted
        rect(40.5, 14, 9, 70, "#c2461b", rx=4, stroke=OUTLINE, stroke_width=3),
        rect(43, 18, 3, 62, "#e8743a", rx=1.5),
        # a broad bearded blade on the right of the handle's top
        path("M47 12 L60 12 Q80 4 84 22 Q86 44 66 46 Q60 36 47 34 Z", fill="#cfd6db", stroke=OUTLINE,
             stroke_width=3),
        path("M80 10 Q88 26 80 42", stroke="#ff8a1a", stroke_width=4.5, stroke_linecap="round"),
        rect(37, 10, 14, 26, "#7a838a", rx=3, stroke=OUTLINE, stroke_width=2.5),
        circle(44, 23, 2.5, "#c9d0d5"),
    ]
    body.append(group(items, transform="rotate(32 45 45) translate(-6 2)"))
    return svg(E, E, body, [HALO_DEF])


def enemy_hand(rng):
    c = E / 2
    skin, dark = "#f59a6b", "#b8401c"
    body = [halo()]
    items = []
    # fingers fanned above the palm, thumb to the side
    for ang, ln in ((-38, 24), (-13, 28), (11, 27), (34, 22)):
        items.append(rect(c - 5, 10, 10, ln + 10, skin, rx=5, rot=ang * 1.2, rc=(c, 46), stroke=OUTLINE,
                          stroke_width=3))
    items.append(rect(c - 5, 30, 10, 24, skin, rx=5, rot=-78, rc=(c - 6, 54), stroke=OUTLINE, stroke_width=3))
    items.append(ellipse(c, 54, 19, 21, skin, stroke=OUTLINE, stroke_width=3))
    items.append(ellipse(c, 56, 14, 15, shade(skin, 0.25)))
    for ang in (-38, -13, 11, 34):
        items.append(rect(c - 3, 12, 6, 6, "#ffd9c4", rx=2, rot=ang * 1.2, rc=(c, 46)))  # nails
    items.append(path("M%s 50 Q%s 58 %s 64" % (f(c - 8), f(c), f(c + 9)), stroke=dark, stroke_width=2))
    body.append(group(items))
    return svg(E, E, body, [HALO_DEF])


def enemy_snakes(rng):
    c = E / 2
    body = [halo()]
    # a coiled snake: spiral stroked thick with bands, head at the outer end
    pts = []
    turns = 1.75
    for i in range(36):
        t = i / 35
        a = -math.pi / 2 + t * turns * 2 * math.pi
        r = 8 + 26 * t
        pts.append((c + r * math.cos(a), c + r * math.sin(a)))
    d = smooth_open(pts)
    body.append(path(d, stroke=OUTLINE, stroke_width=15, stroke_linecap="round"))
    body.append(path(d, stroke="#e0281e", stroke_width=10, stroke_linecap="round"))
    body.append(path(d, stroke="#ffd23a", stroke_width=10, stroke_dasharray="4 9"))
    hx, hy = pts[-1]
    a = math.atan2(pts[-1][1] - pts[-3][1], pts[-1][0] - pts[-3][0])
    deg = math.degrees(a)
    body.append(group([
        path("M%s %s l9 -2 M%s %s l9 2" % (f(hx + 8), f(hy), f(hx + 8), f(hy)), stroke="#d0103a",
             stroke_width=1.6),
        ellipse(hx + 2, hy, 9, 7, "#e0281e", stroke=OUTLINE, stroke_width=3),
        circle(hx + 4, hy - 3.5, 1.8, "#111"),
        circle(hx + 4, hy + 3.5, 1.8, "#111"),
    ], transform="rotate(%s %s %s)" % (f(deg), f(hx), f(hy))))
    return svg(E, E, body, [HALO_DEF])


def enemy_invasive_plant_species(rng):
    c = E / 2
    body = [halo()]
    for i in range(9):
        ang = i * 40 + 10
        body.append(leaf(c, c, 40, 8, ang, "#a3185e", vein="#ff9ac8", stroke=OUTLINE, stroke_width=2.5))
    for i in range(9):
        a = math.radians(i * 40 + 10)
        body.append(circle(c + 38 * math.cos(a), c + 38 * math.sin(a), 2.5, "#ff8a1a"))
    pts = star_pts(c, c, 16, 10, 12)
    body.append(path(poly(pts), fill="#e3289f", stroke=OUTLINE, stroke_width=2.5))
    body.append(circle(c, c, 7, "#ff6fd0"))
    body.append(circle(c - 2, c - 2, 2.5, "#ffd1ee"))
    return svg(E, E, body, [HALO_DEF])


def enemy_pickaxe(rng):
    body = [halo()]
    body.append(rect(40.5, 14, 9, 68, "#e06a12", rx=4, rot=-30, rc=(45, 45), stroke=OUTLINE, stroke_width=3))
    body.append(rect(43, 18, 3, 60, "#ff9a3c", rx=1.5, rot=-30, rc=(45, 45)))
    head = "M8 30 Q30 8 58 10 Q76 12 86 24 Q70 18 54 20 Q30 22 8 30Z"
    body.append(group([
        path(head, fill="#c9d0d5", stroke=OUTLINE, stroke_width=3),
        path("M14 27 Q32 15 54 15", stroke="#ffffff", stroke_width=2, stroke_opacity="0.7"),
        rect(42, 9, 12, 14, "#7a838a", rx=2, stroke=OUTLINE, stroke_width=2),
    ], transform="rotate(-30 45 45) translate(0 4)"))
    return svg(E, E, body, [HALO_DEF])


# ---------------------------------------------------------------------------
# Bugs (collectibles): small, dark-outlined, readable on the light landing spot
# ---------------------------------------------------------------------------

B = 64


def _legs(cx, cy, spread, length, col, width=2.2):
    out = []
    for i, dy in enumerate((-7, 0, 7)):
        for side in (-1, 1):
            x0, y0 = cx + side * 3, cy + dy
            kx = x0 + side * spread
            ky = y0 + (dy * 0.6) - 3
            ex = kx + side * length * 0.5
            ey = ky + (i - 1) * 7 + 4
            out.append(path("M%s %s L%s %s L%s %s" % (f(x0), f(y0), f(kx), f(ky), f(ex), f(ey)), stroke=col,
                            stroke_width=width, stroke_linecap="round", stroke_linejoin="round"))
    return out


def bug_ant(body_col, head_col, leaf_col=None):
    c = B / 2
    out = [circle(c, c, 30, "#fff6d8", opacity="0.35")]
    out += _legs(c, c + 2, 10, 14, "#1a1208")
    out.append(path("M%s 14 Q%s 4 %s 3 M%s 14 Q%s 4 %s 3" % (f(c - 2), f(c - 6), f(c - 12), f(c + 2), f(c + 6),
                                                           f(c + 12)), stroke="#1a1208", stroke_width=1.8))
    out.append(ellipse(c, c + 15, 8, 11, body_col, stroke="#140c04", stroke_width=1.5))
    out.append(ellipse(c, c + 1, 5, 6, body_col, stroke="#140c04", stroke_width=1.5))
    out.append(ellipse(c, c - 10, 6.5, 6, head_col, stroke="#140c04", stroke_width=1.5))
    out.append(ellipse(c - 2, c + 12, 2.5, 4, "#ffffff", opacity="0.25"))
    if leaf_col:
        out.append(leaf(c - 2, c - 15, 26, 9, -70, leaf_col, vein="#3e5a20", stroke="#2c3f14", stroke_width=1.2))
    return svg(B, B, out)


def bug_termite(body_col, head_col, soldier=False):
    c = B / 2
    out = [circle(c, c, 30, "#fff6d8", opacity="0.3")]
    out += _legs(c, c, 9, 12, "#6b4a2a", 2.0)
    out.append(path("M%s 18 Q%s 10 %s 8 M%s 18 Q%s 10 %s 8" % (f(c - 2), f(c - 5), f(c - 10), f(c + 2), f(c + 5),
                                                             f(c + 10)), stroke="#6b4a2a", stroke_width=1.6))
    out.append(ellipse(c, c + 12, 8.5, 14, body_col, stroke="#5a3a1c", stroke_width=1.6))
    for k in range(4):
        y = c + 4 + k * 5
        out.append(path("M%s %s Q%s %s %s %s" % (f(c - 7), f(y), f(c), f(y + 2), f(c + 7), f(y)), stroke="#b89a6a",
                        stroke_width=1.2))
    out.append(ellipse(c, c - 1, 5.5, 4.5, body_col, stroke="#5a3a1c", stroke_width=1.5))
    hr = 8 if soldier else 6
    out.append(ellipse(c, c - 9, hr * 0.85, hr, head_col, stroke="#3a2210", stroke_width=1.6))
    if soldier:
        out.append(path("M%s %s Q%s %s %s %s M%s %s Q%s %s %s %s" % (
            f(c - 3), f(c - 16), f(c - 8), f(c - 24), f(c - 2), f(c - 28),
            f(c + 3), f(c - 16), f(c + 8), f(c - 24), f(c + 2), f(c - 28)), stroke="#2a1606", stroke_width=2.4,
            stroke_linecap="round"))
    return svg(B, B, out)


def bug_cricket(body_col, leg_col, wing_col):
    c = B / 2
    out = [circle(c, c, 30, "#fff6d8", opacity="0.3")]
    # big hind legs folded along the body
    for side in (-1, 1):
        out.append(path("M%s %s L%s %s L%s %s" % (f(c + side * 4), f(c + 4), f(c + side * 15), f(c + 18),
                                                  f(c + side * 9), f(c + 28)), stroke=leg_col, stroke_width=4.5,
                        stroke_linecap="round", stroke_linejoin="round"))
        out.append(path("M%s %s L%s %s" % (f(c + side * 4), f(c - 2), f(c + side * 13), f(c - 8)), stroke=leg_col,
                        stroke_width=2, stroke_linecap="round"))
        out.append(path("M%s %s L%s %s" % (f(c + side * 4), f(c + 3), f(c + side * 14), f(c + 4)), stroke=leg_col,
                        stroke_width=2, stroke_linecap="round"))
        out.append(path("M%s %s Q%s %s %s %s" % (f(c + side * 2), f(c - 12), f(c + side * 10), f(c - 26),
                                                 f(c + side * 22), f(c - 29)), stroke=leg_col, stroke_width=1.4))
    out.append(ellipse(c, c + 8, 8, 16, body_col, stroke="#1c1a0a", stroke_width=1.6))
    out.append(path("M%s %s L%s %s L%s %s Z" % (f(c - 7), f(c + 1), f(c), f(c + 25), f(c + 7), f(c + 1)),
                    fill=wing_col, stroke="#1c1a0a", stroke_width=1.2))
    out.append(path("M%s %s L%s %s" % (f(c), f(c + 1), f(c), f(c + 24)), stroke="#1c1a0a", stroke_width=1))
    out.append(ellipse(c, c - 8, 7, 6.5, body_col, stroke="#1c1a0a", stroke_width=1.6))
    out.append(circle(c - 4, c - 10, 1.6, "#111"))
    out.append(circle(c + 4, c - 10, 1.6, "#111"))
    return svg(B, B, out)


# ---------------------------------------------------------------------------
# Node pieces and HUD icons
# ---------------------------------------------------------------------------


def node_landing_spot(rng):
    # light and neutral so the green / orange target tints read clearly
    S = 260
    c = S / 2
    defs = [radial("spot", [(0, "#fbf8ee", 1), (0.75, "#ece6d3", 1), (1, "#d8cfb6", 1)])]
    body = [circle(c + 6, c + 8, 122, "#000000", opacity="0.18")]
    body.append(path(blob(c, c, 120, 14, 0.03, rng), fill="url(#spot)", stroke="#b7ab8e", stroke_width=6))
    body.append(circle(c, c, 92, "none", stroke="#d6ccb2", stroke_width=3))
    for _ in range(16):
        a, r = rng.uniform(0, 2 * math.pi), rng.uniform(20, 108)
        body.append(ellipse(c + r * math.cos(a), c + r * math.sin(a), rng.uniform(2, 6), rng.uniform(1.5, 4),
                            "#cfc4a6", rot=rng.uniform(0, 180), opacity="0.7"))
    return svg(S, S, body, defs)


def dashed_ring(cx, cy, r, dashes, dash_share):
    """Path data of a dashed circle, each dash its own open arc. A dashed closed <circle> rasterises
    with a stray line across the image at some sizes (the game's SVG rasteriser), so no dash array."""
    period = 2 * math.pi / dashes
    d = []
    for i in range(dashes):
        a0 = (i + 0.2) * period
        a1 = a0 + period * dash_share
        d.append("M%s %sA%s %s 0 0 1 %s %s" % (f(cx + r * math.cos(a0)), f(cy + r * math.sin(a0)), f(r), f(r),
                                               f(cx + r * math.cos(a1)), f(cy + r * math.sin(a1))))
    return "".join(d)


def node_collectible_outline(rng):
    S = 280
    c = S / 2
    d = dashed_ring(c, c, 132, 24, 22 / 34)
    return svg(S, S, [path(d, stroke="#ffffff", stroke_width=8, stroke_linecap="round"),
                      path(d, stroke="#ffd54a", stroke_width=4, stroke_linecap="round")])


def node_level_badge(rng):
    S = 80
    return svg(S, S, [circle(40, 42, 36, "#000000", opacity="0.25"), circle(40, 40, 35, "#3b4a2c"),
                      circle(40, 40, 35, "none", stroke="#f3edd8", stroke_width=4)])


def fx_ripple_ring(rng):
    S = 200
    return svg(S, S, [circle(100, 100, 92, "none", stroke="#ffffff", stroke_width=8),
                      circle(100, 100, 80, "none", stroke="#ffffff", stroke_width=3, opacity="0.5")])


def hud_coin(rng):
    S = 128
    defs = [radial("coin", [(0, "#ffe680", 1), (0.7, "#f7c42c", 1), (1, "#d89412", 1)])]
    body = [circle(64, 67, 58, "#7a4a00", opacity="0.35"), circle(64, 64, 58, "url(#coin)", stroke="#9a5f06",
                                                                   stroke_width=6),
            circle(64, 64, 44, "none", stroke="#c9860e", stroke_width=3)]
    # a small bug emblem: coins are what bugs pay
    body += [ellipse(64, 78, 9, 12, "#9a5f06"), ellipse(64, 62, 6, 7, "#9a5f06"), ellipse(64, 49, 7, 6, "#9a5f06")]
    body.append(path("M52 44 Q48 36 44 34 M76 44 Q80 36 84 34", stroke="#9a5f06", stroke_width=3,
                     stroke_linecap="round"))
    body.append(path("M36 40 Q46 22 66 20", stroke="#fff6c0", stroke_width=5, stroke_linecap="round",
                     opacity="0.8"))
    return svg(S, S, body, defs)


def hud_shield(rng):
    S = 128
    d = "M64 8 L112 24 Q112 86 64 120 Q16 86 16 24 Z"
    body = [path(d, fill="#000000", opacity="0.3", transform="translate(0 4)"),
            path(d, fill="#1fa5a0", stroke="#0b4d4a", stroke_width=6),
            path("M64 22 L98 33 Q97 80 64 104 Z", fill="#5fd6c8"),
            path("M64 22 L30 33 Q31 80 64 104", stroke="#e9fffb", stroke_width=3, opacity="0.6")]
    return svg(S, S, body)


def hud_power_charge(rng):
    S = 128
    bolt = "M74 10 L34 70 L60 70 L50 118 L94 52 L67 52 Z"
    body = [circle(64, 66, 58, "#000000", opacity="0.3"), circle(64, 64, 58, "#2b6fd6", stroke="#0e2f66",
                                                                  stroke_width=6),
            path(bolt, fill="#ffe23a", stroke="#7a4a00", stroke_width=5, stroke_linejoin="round"),
            path("M70 20 L42 64", stroke="#ffffff", stroke_width=4, stroke_linecap="round", opacity="0.7")]
    return svg(S, S, body)


def hud_power_charge_button(pressed):
    """The power-charge box of the top bar: a pill in the bar's dark green with its light green rim;
    pressed, it sinks a little and its rim lights up."""
    def make(rng):
        W, H = 240, 112
        dy = 4 if pressed else 0
        body = [rect(4, 10, W - 8, H - 14, "#000000", rx=(H - 14) / 2, opacity="0.3")] if not pressed else []
        body.append(rect(4, 4 + dy, W - 8, H - 14, "#1b3321" if pressed else "#0a1710", rx=(H - 14) / 2,
                         stroke="#b7f08a" if pressed else "#8cd873", stroke_width=5, opacity="0.92"))
        body.append(path("M%s %s H%s" % (f(H / 2), f(16 + dy), f(W - H / 2)), stroke="#ffffff", stroke_width=4,
                         stroke_linecap="round", opacity="0.18"))
        return svg(W, H, body)
    return make


def hud_star(rng):
    S = 128
    pts = star_pts(64, 68, 58, 25, 5)
    body = [path(poly(star_pts(64, 72, 58, 25, 5)), fill="#000000", opacity="0.3"),
            path(poly(pts), fill="#ffcf2e", stroke="#a35f00", stroke_width=6, stroke_linejoin="round"),
            path(poly(star_pts(64, 68, 34, 15, 5)), fill="#ffe98a")]
    return svg(S, S, body)


# ---------------------------------------------------------------------------
# Scenery: muted greens, browns, greys
# ---------------------------------------------------------------------------


def canopy(S, base, rng, lobes=7, depth=0.22, clusters=6, shadow=True, light=0.18):
    c = S / 2
    r = S * 0.44
    body = []
    if shadow:
        body.append(path(lobed(c + S * 0.04, c + S * 0.05, r, lobes, depth, rng), fill="#1d2616", opacity="0.35"))
    body.append(path(lobed(c, c, r, lobes, depth, rng), fill=shade(base, -0.25)))
    body.append(path(lobed(c - S * 0.02, c - S * 0.02, r * 0.9, lobes, depth, rng), fill=base))
    for _ in range(clusters):
        a, d = rng.uniform(0, 2 * math.pi), rng.uniform(0, r * 0.55)
        rr = rng.uniform(r * 0.22, r * 0.36)
        body.append(path(lobed(c + d * math.cos(a), c + d * math.sin(a), rr, 5, 0.25, rng),
                         fill=shade(base, rng.uniform(0.04, light))))
    body.append(path(lobed(c - r * 0.25, c - r * 0.25, r * 0.25, 5, 0.25, rng), fill=shade(base, light + 0.08),
                     opacity="0.7"))
    return body


def tree_oak(seed_base):
    def make(rng):
        S = 340
        return svg(S, S, canopy(S, seed_base, rng, lobes=8, depth=0.2, clusters=7))
    return make


def tree_birch(rng):
    S = 260
    return svg(S, S, canopy(S, "#8c9a5e", rng, lobes=9, depth=0.3, clusters=8, light=0.22))


def tree_alder(rng):
    S = 300
    return svg(S, S, canopy(S, "#587461", rng, lobes=6, depth=0.15, clusters=5))


def tree_kapok(rng):
    S = 440
    return svg(S, S, canopy(S, "#2f5534", rng, lobes=11, depth=0.18, clusters=10, light=0.14))


def tree_fig(rng):
    S = 380
    body = canopy(S, "#3c6236", rng, lobes=9, depth=0.26, clusters=8)
    for _ in range(7):
        a = rng.uniform(0, 2 * math.pi)
        r = rng.uniform(30, 120)
        body.append(circle(S / 2 + r * math.cos(a), S / 2 + r * math.sin(a), rng.uniform(5, 9), "#7d5a3a",
                           opacity="0.6"))
    return svg(S, S, body)


def tree_pine(rng):
    S = 300
    c = S / 2
    body = [path(poly(star_pts(c + 10, c + 12, 130, 90, 14)), fill="#1d2616", opacity="0.35")]
    for r_out, col, n, ph in ((132, "#2f4a36", 14, 0.0), (104, "#3d5c43", 12, 0.2), (74, "#4d6e50", 10, 0.5),
                              (42, "#5f8060", 8, 0.1)):
        body.append(path(poly(star_pts(c, c, r_out, r_out * 0.7, n, ph)), fill=col))
    body.append(circle(c, c, 10, "#5a4630"))
    return svg(S, S, body)


def tree_willow(rng):
    S = 340
    c = S / 2
    body = [circle(c + 10, c + 12, 150, "#1d2616", opacity="0.3"), circle(c, c, 120, "#5d7448")]
    for i in range(46):
        a = 2 * math.pi * i / 46 + rng.uniform(-0.05, 0.05)
        r0, r1 = rng.uniform(20, 60), rng.uniform(130, 160)
        bend = rng.uniform(-18, 18)
        x0, y0 = c + r0 * math.cos(a), c + r0 * math.sin(a)
        x1, y1 = c + r1 * math.cos(a), c + r1 * math.sin(a)
        mx, my = (x0 + x1) / 2 - math.sin(a) * bend, (y0 + y1) / 2 + math.cos(a) * bend
        col = rng.choice(("#7d9460", "#8ea46a", "#6b8452"))
        body.append(path("M%s %s Q%s %s %s %s" % (f(x0), f(y0), f(mx), f(my), f(x1), f(y1)), stroke=col,
                         stroke_width=rng.uniform(4, 7), stroke_linecap="round"))
    body.append(circle(c - 20, c - 20, 40, "#9db07a", opacity="0.5"))
    return svg(S, S, body)


def tree_palm(rng):
    S = 360
    c = S / 2
    body = []
    n = 9
    for i in range(n):
        a = 360 * i / n + rng.uniform(-8, 8)
        ln = rng.uniform(140, 168)
        body.append(leaf(c + 10, c + 12, ln, 26, a, "#1d2616", opacity="0.3"))
    for i in range(n):
        a = 360 * i / n + rng.uniform(-8, 8)
        ln = rng.uniform(140, 168)
        col = rng.choice(("#3f6b35", "#4a7a3d", "#365e2f"))
        body.append(leaf(c, c, ln, 24, a, col, vein="#a4b67a"))
        # frond cuts: short dark ticks along both edges
        ar = math.radians(a)
        for k in range(4, 11, 2):
            t = ln * k / 12
            px, py = c + math.cos(ar) * t, c + math.sin(ar) * t
            for side in (-1, 1):
                qx = px + side * -math.sin(ar) * 18
                qy = py + side * math.cos(ar) * 18
                body.append(path("M%s %s L%s %s" % (f(px), f(py), f(qx), f(qy)), stroke="#2a4a24",
                                 stroke_width=1.5, opacity="0.6"))
    body.append(circle(c, c, 14, "#6b5334"))
    return svg(S, S, body)


def tree_burnt(rng):
    S = 300
    c = S / 2
    body = [circle(c + 8, c + 8, 100, "#15110e", opacity="0.3")]

    def branch(x, y, ang, ln, w, depth):
        if depth == 0 or ln < 8:
            return
        a = math.radians(ang)
        x2, y2 = x + ln * math.cos(a), y + ln * math.sin(a)
        body.append(path("M%s %s L%s %s" % (f(x), f(y), f(x2), f(y2)), stroke=rng.choice(("#2b2724", "#3a332e")),
                         stroke_width=w, stroke_linecap="round"))
        for da in (-28, 24):
            branch(x2, y2, ang + da + rng.uniform(-10, 10), ln * rng.uniform(0.55, 0.72), w * 0.65, depth - 1)

    for i in range(6):
        branch(c, c, 60 * i + rng.uniform(-15, 15), rng.uniform(48, 62), 11, 4)
    body.append(circle(c, c, 20, "#2b2724"))
    body.append(circle(c, c, 12, "#4a423c"))
    for _ in range(5):
        a, r = rng.uniform(0, 2 * math.pi), rng.uniform(20, 90)
        body.append(circle(c + r * math.cos(a), c + r * math.sin(a), 2.2, "#b4562a", opacity="0.8"))
    return svg(S, S, body)


def tree_stump_burnt(rng):
    S = 160
    c = S / 2
    body = [circle(c + 5, c + 6, 62, "#15110e", opacity="0.35"),
            path(blob(c, c, 60, 11, 0.08, rng), fill="#2e2824")]
    for r in (46, 34, 22, 11):
        body.append(path(blob(c, c, r, 10, 0.06, rng), fill="none", stroke="#5a4c40", stroke_width=2.5))
    body.append(path("M%s %s L%s %s" % (f(c), f(c), f(c + 40), f(c - 28)), stroke="#15110e", stroke_width=3))
    body.append(circle(c - 18, c + 20, 3, "#b4562a", opacity="0.7"))
    return svg(S, S, body)


def grass_tuft(cols, S=140, n=16, ln=(40, 62), w=4.0):
    def make(rng):
        c = S / 2
        body = [ellipse(c, c + 4, S * 0.22, S * 0.16, "#1d2616", opacity="0.25")]
        for _ in range(n):
            a = rng.uniform(0, 360)
            body.append(blade(c + rng.uniform(-6, 6), c + rng.uniform(-6, 6), rng.uniform(*ln), a, w,
                              rng.uniform(-10, 10), rng.choice(cols)))
        return svg(S, S, body)
    return make


def grass_reeds(rng):
    S = 180
    c = S / 2
    body = [ellipse(c, c, 40, 30, "#2b3a22", opacity="0.25")]
    for _ in range(26):
        a = rng.uniform(0, 360)
        body.append(blade(c + rng.uniform(-10, 10), c + rng.uniform(-10, 10), rng.uniform(55, 86), a, 2.6,
                          rng.uniform(-6, 6), rng.choice(("#a3aa6a", "#8e9a5a", "#b7b27a"))))
    return svg(S, S, body)


def grass_jungle(rng):
    S = 170
    c = S / 2
    body = [ellipse(c, c + 4, 44, 36, "#102012", opacity="0.3")]
    for _ in range(11):
        a = rng.uniform(0, 360)
        body.append(leaf(c, c, rng.uniform(58, 80), 9, a, rng.choice(("#2f5a30", "#3b6a35", "#2a4d2c")),
                         vein="#5f8a4a"))
    return svg(S, S, body)


def rock_boulder(base, S=170):
    def make(rng):
        c = S / 2
        pts = blob_pts(c, c, S * 0.4, 8, 0.18, rng)
        body = [path(poly([(x + 7, y + 8) for x, y in pts]), fill="#1a1a16", opacity="0.35"),
                path(poly(pts), fill=shade(base, -0.15))]
        inner = [(c + (x - c) * 0.78 - 6, c + (y - c) * 0.78 - 6) for x, y in pts]
        body.append(path(poly(inner), fill=base))
        body.append(path(poly([(c + (x - c) * 0.35 - 16, c + (y - c) * 0.35 - 16) for x, y in pts]),
                         fill=shade(base, 0.18)))
        for _ in range(2):
            a = rng.uniform(0, 2 * math.pi)
            body.append(path("M%s %s l%s %s" % (f(c + 10 * math.cos(a)), f(c + 10 * math.sin(a)),
                                                f(30 * math.cos(a + 0.4)), f(30 * math.sin(a + 0.4))),
                             stroke=shade(base, -0.35), stroke_width=2))
        return svg(S, S, body)
    return make


def rock_flat(rng):
    S = 200
    c = S / 2
    body = [path(blob(c + 6, c + 6, 84, 9, 0.12, rng, squash=0.62), fill="#1a1a16", opacity="0.3"),
            path(blob(c, c, 84, 9, 0.12, rng, squash=0.62), fill="#8d8778"),
            path(blob(c - 8, c - 6, 60, 9, 0.1, rng, squash=0.55), fill="#a19b8a")]
    return svg(S, S, body)


def rock_pebbles(cols):
    def make(rng):
        S = 160
        body = []
        for _ in range(11):
            x, y = rng.uniform(25, 135), rng.uniform(25, 135)
            rx, ry = rng.uniform(6, 15), rng.uniform(5, 11)
            rot = rng.uniform(0, 180)
            col = rng.choice(cols)
            body.append(ellipse(x + 2, y + 3, rx, ry, "#1a1a16", rot=rot, opacity="0.3"))
            body.append(ellipse(x, y, rx, ry, col, rot=rot))
            body.append(ellipse(x - rx * 0.3, y - ry * 0.3, rx * 0.4, ry * 0.35, shade(col, 0.25), rot=rot))
        return svg(S, S, body)
    return make


def rock_mossy(rng):
    S = 180
    c = S / 2
    body = [path(blob(c + 7, c + 8, 70, 9, 0.15, rng), fill="#101410", opacity="0.35"),
            path(blob(c, c, 70, 9, 0.15, rng), fill="#6c6f64"),
            path(blob(c - 6, c - 6, 50, 9, 0.12, rng), fill="#7d8074")]
    for _ in range(6):
        a, r = rng.uniform(0, 2 * math.pi), rng.uniform(10, 50)
        body.append(path(blob(c + r * math.cos(a), c + r * math.sin(a), rng.uniform(10, 22), 7, 0.25, rng),
                         fill=rng.choice(("#4f6a35", "#5d7a3c", "#44602f"))))
    return svg(S, S, body)


def foliage_fern(base, S=220, fronds=7):
    def make(rng):
        c = S / 2
        body = [circle(c + 5, c + 6, S * 0.36, "#1d2616", opacity="0.25")]
        for i in range(fronds):
            a = 360 * i / fronds + rng.uniform(-12, 12)
            ln = S * rng.uniform(0.38, 0.46)
            ar = math.radians(a)
            body.append(path("M%s %s L%s %s" % (f(c), f(c), f(c + ln * math.cos(ar)), f(c + ln * math.sin(ar))),
                             stroke=shade(base, -0.3), stroke_width=2.5))
            for k in range(1, 8):
                t = ln * k / 8.5
                px, py = c + t * math.cos(ar), c + t * math.sin(ar)
                sz = (1 - k / 10) * S * 0.09 + 4
                for side in (-1, 1):
                    body.append(leaf(px, py, sz, sz * 0.35, a + side * 62, shade(base, rng.uniform(-0.1, 0.12))))
        return svg(S, S, body)
    return make


def foliage_bush(base, S=220):
    def make(rng):
        c = S / 2
        body = [path(blob(c + 8, c + 9, S * 0.4, 10, 0.1, rng), fill="#1d2616", opacity="0.3")]
        for _ in range(9):
            a, d = rng.uniform(0, 2 * math.pi), rng.uniform(0, S * 0.2)
            body.append(path(lobed(c + d * math.cos(a), c + d * math.sin(a), S * rng.uniform(0.16, 0.24), 6, 0.3,
                                   rng), fill=shade(base, rng.uniform(-0.2, 0.12))))
        for _ in range(14):
            a, d = rng.uniform(0, 2 * math.pi), rng.uniform(0, S * 0.33)
            body.append(leaf(c + d * math.cos(a), c + d * math.sin(a), 14, 5, rng.uniform(0, 360),
                             shade(base, 0.2)))
        return svg(S, S, body)
    return make


def foliage_leafy(rng):
    S = 240
    c = S / 2
    body = [circle(c + 6, c + 6, 90, "#1d2616", opacity="0.25")]
    for i in range(8):
        a = 45 * i + rng.uniform(-14, 14)
        body.append(leaf(c, c, rng.uniform(80, 104), 30, a, rng.choice(("#5d7d46", "#6a8a4f", "#54733f")),
                         vein="#a6b783"))
    return svg(S, S, body)


def foliage_monstera(rng):
    S = 260
    c = S / 2
    body = [circle(c + 6, c + 8, 100, "#0d1a0e", opacity="0.3")]
    for i in range(6):
        a = 60 * i + rng.uniform(-10, 10)
        col = rng.choice(("#2c5a31", "#356a37", "#244d29"))
        body.append(leaf(c, c, rng.uniform(100, 120), 44, a, col, vein="#6f9a5a"))
        ar = math.radians(a)
        # the split leaf: background-coloured notches cut along the edges
        for k in (0.35, 0.55, 0.75):
            px, py = c + math.cos(ar) * 110 * k, c + math.sin(ar) * 110 * k
            for side in (-1, 1):
                qx = px + side * -math.sin(ar) * 40 * (1.1 - k)
                qy = py + side * math.cos(ar) * 40 * (1.1 - k)
                body.append(path("M%s %s L%s %s" % (f(px), f(py), f(qx), f(qy)), stroke="#142a16",
                                 stroke_width=3, stroke_linecap="round"))
    return svg(S, S, body)


def foliage_branch_overhang(base):
    def make(rng):
        W, H = 420, 200
        body = [path("M0 %s Q140 %s 400 %s" % (f(H / 2 + 10), f(H / 2 - 20), f(H / 2 + 4)), stroke="#3e3020",
                     stroke_width=9, stroke_linecap="round")]
        for _ in range(34):
            x = rng.uniform(30, 400)
            y = H / 2 + rng.uniform(-24, 24)
            body.append(leaf(x, y, rng.uniform(38, 62), 15, rng.uniform(0, 360), shade(base, rng.uniform(-0.2, 0.15)),
                             vein=shade(base, 0.35)))
        return svg(W, H, body)
    return make


def hazard_thorns(rng):
    S = 220
    c = S / 2
    body = [path(blob(c + 6, c + 6, 90, 10, 0.2, rng), fill="#120d0a", opacity="0.3")]
    for _ in range(12):
        pts = [(c + rng.uniform(-80, 80), c + rng.uniform(-80, 80)) for _ in range(4)]
        body.append(path(smooth_open(pts), stroke=rng.choice(("#4a3426", "#5a3e2c", "#3d2b1f")), stroke_width=5,
                         stroke_linecap="round"))
        for x, y in pts[1:3]:
            for _ in range(3):
                a = rng.uniform(0, 2 * math.pi)
                body.append(path("M%s %s L%s %s" % (f(x), f(y), f(x + 10 * math.cos(a)), f(y + 10 * math.sin(a))),
                                 stroke="#2a1d14", stroke_width=2))
    for _ in range(6):
        body.append(leaf(c + rng.uniform(-70, 70), c + rng.uniform(-70, 70), 18, 7, rng.uniform(0, 360), "#5a6a3c"))
    return svg(S, S, body)


def hazard_pool(col_out, col_in, S=240, ripples=True):
    def make(rng):
        c = S / 2
        body = [path(blob(c, c, S * 0.44, 12, 0.14, rng, squash=0.75), fill=col_out),
                path(blob(c, c, S * 0.36, 12, 0.12, rng, squash=0.72), fill=col_in)]
        if ripples:
            for r in (18, 34):
                body.append(ellipse(c - 14, c - 6, r, r * 0.7, "none", stroke="#ffffff", stroke_width=2,
                                    opacity="0.18"))
        body.append(ellipse(c + 22, c - 18, 16, 5, "#ffffff", rot=-20, opacity="0.15"))
        return svg(S, S, body)
    return make


def hazard_embers(rng):
    S = 220
    c = S / 2
    body = [path(blob(c, c, 92, 12, 0.18, rng), fill="#2a2420"),
            path(blob(c, c, 70, 11, 0.16, rng), fill="#3a302a")]
    for _ in range(16):
        a, r = rng.uniform(0, 2 * math.pi), rng.uniform(0, 70)
        body.append(path(blob(c + r * math.cos(a), c + r * math.sin(a), rng.uniform(5, 10), 6, 0.25, rng),
                         fill="#1e1916"))
    for _ in range(9):
        a, r = rng.uniform(0, 2 * math.pi), rng.uniform(0, 60)
        body.append(circle(c + r * math.cos(a), c + r * math.sin(a), rng.uniform(2, 4), "#a8502a", opacity="0.7"))
    return svg(S, S, body)


def hazard_mushrooms(rng):
    S = 160
    body = []
    for _ in range(7):
        x, y, r = rng.uniform(35, 125), rng.uniform(35, 125), rng.uniform(10, 20)
        body.append(circle(x + 3, y + 4, r, "#15120e", opacity="0.3"))
        body.append(circle(x, y, r, rng.choice(("#a58a78", "#9a7f88", "#b09878"))))
        body.append(circle(x - r * 0.25, y - r * 0.25, r * 0.5, "#c8b4a0", opacity="0.7"))
        for _ in range(3):
            a = rng.uniform(0, 2 * math.pi)
            body.append(circle(x + r * 0.55 * math.cos(a), y + r * 0.55 * math.sin(a), 1.8, "#e6dccb"))
    return svg(S, S, body)


def obstacle_log(bark, end, W=380, H=96, burnt=False):
    def make(rng):
        body = [rect(14, 16, W - 20, H - 20, "#15110e", rx=H / 2 - 12, opacity="0.3"),
                rect(8, 8, W - 24, H - 24, bark, rx=H / 2 - 12)]
        for _ in range(9):
            x = rng.uniform(40, W - 60)
            body.append(path("M%s %s Q%s %s %s %s" % (f(x), f(16), f(x + 20), f(H / 2), f(x + 6), f(H - 24)),
                             stroke=shade(bark, -0.3), stroke_width=3))
        body.append(ellipse(W - 20, H / 2 - 4, 18, H / 2 - 14, end, stroke=shade(end, -0.3), stroke_width=3))
        body.append(ellipse(W - 20, H / 2 - 4, 9, H / 4 - 7, "none", stroke=shade(end, -0.35), stroke_width=2))
        if burnt:
            for _ in range(6):
                body.append(circle(rng.uniform(30, W - 50), rng.uniform(20, H - 30), rng.uniform(2, 3.5),
                                   "#a04a26", opacity="0.6"))
        else:
            for _ in range(4):
                body.append(path(blob(rng.uniform(40, W - 80), rng.uniform(22, H - 34), rng.uniform(10, 18), 6, 0.3,
                                      rng), fill="#5d7a3c", opacity="0.8"))
        return svg(W, H, body)
    return make


def obstacle_branch(col):
    def make(rng):
        W, H = 320, 200
        body = []
        segs = [((10, 150), (150, 100), 12), ((150, 100), (300, 40), 9), ((150, 100), (260, 170), 7),
                ((220, 70), (250, 15), 5), ((90, 124), (70, 40), 6)]
        for (x0, y0), (x1, y1), w in segs:
            body.append(path("M%s %s L%s %s" % (f(x0 + 5), f(y0 + 6), f(x1 + 5), f(y1 + 6)), stroke="#15110e",
                             stroke_width=w, stroke_linecap="round", opacity="0.3"))
        for (x0, y0), (x1, y1), w in segs:
            body.append(path("M%s %s L%s %s" % (f(x0), f(y0), f(x1), f(y1)), stroke=col, stroke_width=w,
                             stroke_linecap="round"))
        return svg(W, H, body)
    return make


def obstacle_roots(rng):
    S = 300
    c = S / 2
    body = []
    for _ in range(9):
        a = rng.uniform(0, 2 * math.pi)
        pts = [(c, c)]
        r = 0
        for k in range(4):
            r += rng.uniform(25, 38)
            a += rng.uniform(-0.4, 0.4)
            pts.append((c + r * math.cos(a), c + r * math.sin(a)))
        d = smooth_open(pts)
        body.append(path(d, stroke="#1a140e", stroke_width=16, stroke_linecap="round", opacity="0.3",
                         transform="translate(5 6)"))
        body.append(path(d, stroke=rng.choice(("#5a4430", "#6b5238", "#4d3a28")), stroke_width=13,
                         stroke_linecap="round"))
        body.append(path(d, stroke="#8a6e4c", stroke_width=3, stroke_linecap="round", opacity="0.6"))
    body.append(circle(c, c, 26, "#4d3a28"))
    return svg(S, S, body)


def vegetation_flowers(petal_cols):
    def make(rng):
        S = 160
        body = []
        for _ in range(10):
            x, y = rng.uniform(20, 140), rng.uniform(20, 140)
            body.append(leaf(x, y, 16, 6, rng.uniform(0, 360), "#5f7d46"))
        for _ in range(9):
            x, y, r = rng.uniform(25, 135), rng.uniform(25, 135), rng.uniform(5, 8)
            col = rng.choice(petal_cols)
            for k in range(5):
                a = 2 * math.pi * k / 5
                body.append(circle(x + r * math.cos(a), y + r * math.sin(a), r * 0.7, col))
            body.append(circle(x, y, r * 0.5, "#d8b84a"))
        return svg(S, S, body)
    return make


def vegetation_clover(rng):
    S = 160
    body = []
    for _ in range(14):
        x, y = rng.uniform(20, 140), rng.uniform(20, 140)
        rot = rng.uniform(0, 120)
        col = rng.choice(("#5e8048", "#6a8c50", "#557540"))
        for k in range(3):
            a = math.radians(rot + 120 * k)
            body.append(circle(x + 6 * math.cos(a), y + 6 * math.sin(a), 6.5, col))
        body.append(circle(x, y, 2, "#3f5a30"))
    return svg(S, S, body)


def vegetation_lilypads(rng):
    S = 220
    body = []
    for _ in range(6):
        x, y, r = rng.uniform(40, 180), rng.uniform(40, 180), rng.uniform(18, 30)
        a = rng.uniform(0, 2 * math.pi)
        # a pad is a disc with a narrow wedge cut out of it
        pts = [(x, y)] + [(x + r * math.cos(a + 0.45 + k * (2 * math.pi - 0.45) / 16),
                           y + r * math.sin(a + 0.45 + k * (2 * math.pi - 0.45) / 16)) for k in range(17)]
        body.append(path(poly(pts), fill=rng.choice(("#5f8a4e", "#6e9656", "#547c45")), stroke="#3f5f34",
                         stroke_width=2, stroke_linejoin="round"))
    body.append(circle(110, 100, 8, "#e8e0d0"))
    body.append(circle(110, 100, 3.5, "#d8c060"))
    return svg(S, S, body)


def vegetation_cattails(rng):
    S = 160
    c = S / 2
    body = []
    for _ in range(14):
        a = rng.uniform(0, 360)
        body.append(blade(c, c, rng.uniform(45, 70), a, 2.2, rng.uniform(-4, 4), "#8a955a"))
    for _ in range(6):
        a = rng.uniform(0, 2 * math.pi)
        r = rng.uniform(10, 36)
        body.append(ellipse(c + r * math.cos(a), c + r * math.sin(a), 5, 12, "#6b4a2e", rot=math.degrees(a) + 90))
    return svg(S, S, body)


def vegetation_moss(cols):
    def make(rng):
        S = 200
        c = S / 2
        body = []
        for _ in range(10):
            a, r = rng.uniform(0, 2 * math.pi), rng.uniform(0, 60)
            body.append(path(blob(c + r * math.cos(a), c + r * math.sin(a), rng.uniform(18, 34), 8, 0.3, rng),
                             fill=rng.choice(cols), opacity="0.9"))
        for _ in range(20):
            a, r = rng.uniform(0, 2 * math.pi), rng.uniform(0, 70)
            body.append(circle(c + r * math.cos(a), c + r * math.sin(a), 2.5, shade(cols[0], 0.3)))
        return svg(S, S, body)
    return make


def vegetation_vines(rng):
    S = 240
    body = []
    for _ in range(4):
        pts = [(rng.uniform(10, 230), rng.uniform(10, 230)) for _ in range(5)]
        body.append(path(smooth_open(pts), stroke="#3b5a30", stroke_width=4, stroke_linecap="round"))
        for x, y in pts:
            body.append(leaf(x, y, 22, 10, rng.uniform(0, 360), rng.choice(("#3f6a35", "#4d7a3e")), vein="#7a9a5a"))
    return svg(S, S, body)


def vegetation_sprouts(rng):
    S = 140
    body = []
    for _ in range(9):
        x, y = rng.uniform(20, 120), rng.uniform(20, 120)
        a = rng.uniform(0, 360)
        body.append(leaf(x, y, 14, 6, a, "#7a9a4a"))
        body.append(leaf(x, y, 12, 5, a + 150, "#8aa856"))
    return svg(S, S, body)


def dirt_patch(cols, S=360, n=14):
    def make(rng):
        c = S / 2
        body = [path(blob(c, c, S * 0.44, n, 0.16, rng, squash=0.8), fill=cols[0], opacity="0.85"),
                path(blob(c, c, S * 0.32, n, 0.2, rng, squash=0.75), fill=cols[1], opacity="0.8")]
        for _ in range(14):
            a, r = rng.uniform(0, 2 * math.pi), rng.uniform(0, S * 0.36)
            body.append(ellipse(c + r * math.cos(a), c + r * math.sin(a) * 0.8, rng.uniform(3, 8), rng.uniform(2, 5),
                                cols[2], rot=rng.uniform(0, 180), opacity="0.7"))
        return svg(S, S, body)
    return make


def dirt_leaf_litter(rng):
    S = 300
    c = S / 2
    body = [path(blob(c, c, 130, 12, 0.15, rng), fill="#5a4632", opacity="0.7")]
    for _ in range(26):
        a, r = rng.uniform(0, 2 * math.pi), rng.uniform(0, 120)
        body.append(leaf(c + r * math.cos(a), c + r * math.sin(a), rng.uniform(16, 26), 7, rng.uniform(0, 360),
                         rng.choice(("#8a6a3e", "#7a5a34", "#9a7a48", "#6e6a3a")), vein="#4a3a24"))
    return svg(S, S, body)


def dirt_path_strip(rng):
    W, H = 520, 200
    pts = []
    for i in range(9):
        x = 20 + i * 60
        pts.append((x, H / 2 - 48 + rng.uniform(-10, 10)))
    for i in range(8, -1, -1):
        x = 20 + i * 60
        pts.append((x, H / 2 + 48 + rng.uniform(-10, 10)))
    body = [path(smooth_closed(pts), fill="#76603f", opacity="0.85")]
    for _ in range(18):
        body.append(ellipse(rng.uniform(40, 480), rng.uniform(70, 130), rng.uniform(3, 7), rng.uniform(2, 4),
                            "#5a4830", rot=rng.uniform(0, 180)))
    return svg(W, H, body)


def hires_stream(rng):
    W, H = 800, 360
    top = [(x, 90 + 20 * math.sin(x / 120 + 0.5) + rng.uniform(-4, 4)) for x in range(0, 801, 80)]
    bot = [(x, 270 + 20 * math.sin(x / 110 + 2) + rng.uniform(-4, 4)) for x in range(800, -1, -80)]
    defs = [linear("water", [(0, "#3d5a62", 1), (0.5, "#4f7078", 1), (1, "#3d5a62", 1)])]
    body = [path(smooth_open([(x, y - 18) for x, y in top]) + " L800 0 L0 0Z", fill="#a89a70", opacity="0.5"),
            path(poly(top + bot), fill="url(#water)")]
    for _ in range(14):
        x, y = rng.uniform(30, 770), rng.uniform(130, 230)
        body.append(path("M%s %s q20 -6 40 0" % (f(x), f(y)), stroke="#cfe0e0", stroke_width=2.5, opacity="0.35"))
    for x, y in top[1:-1:2] + bot[1:-1:2]:
        body.append(ellipse(x, y, rng.uniform(10, 18), rng.uniform(6, 10), rng.choice(("#8a8a7c", "#9a968a")),
                            rot=rng.uniform(0, 180)))
    return svg(W, H, body, defs)


def hires_clearing_ring(rng):
    S = 520
    c = S / 2
    body = [path(blob(c, c, 230, 16, 0.08, rng), fill="#3a332c", opacity="0.8"),
            path(blob(c, c, 180, 14, 0.1, rng), fill="#4a4038", opacity="0.8")]
    for i in range(22):
        a = 2 * math.pi * i / 22 + rng.uniform(-0.05, 0.05)
        r = 205 + rng.uniform(-8, 8)
        x, y = c + r * math.cos(a), c + r * math.sin(a)
        body.append(path(blob(x + 4, y + 5, rng.uniform(12, 18), 7, 0.2, rng), fill="#15110e", opacity="0.35"))
        body.append(path(blob(x, y, rng.uniform(12, 18), 7, 0.2, rng), fill=rng.choice(("#6e685e", "#7a746a"))))
    for _ in range(20):
        a, r = rng.uniform(0, 2 * math.pi), rng.uniform(0, 160)
        body.append(circle(c + r * math.cos(a), c + r * math.sin(a), rng.uniform(2, 5), "#8a8276", opacity="0.6"))
    return svg(S, S, body)


def hires_stump(rng):
    S = 360
    c = S / 2
    body = []
    for i in range(7):
        a = 2 * math.pi * i / 7 + rng.uniform(-0.2, 0.2)
        body.append(path("M%s %s L%s %s" % (f(c), f(c), f(c + 160 * math.cos(a)), f(c + 160 * math.sin(a))),
                         stroke="#4a3826", stroke_width=rng.uniform(14, 22), stroke_linecap="round"))
    body.append(path(blob(c + 8, c + 10, 110, 14, 0.06, rng), fill="#15110e", opacity="0.35"))
    body.append(path(blob(c, c, 110, 14, 0.06, rng), fill="#5e4832"))
    body.append(path(blob(c, c, 96, 14, 0.05, rng), fill="#b08e62"))
    for r in range(12, 96, 11):
        body.append(path(blob(c + 4, c + 2, r, 12, 0.04, rng), fill="none", stroke="#8a6a44", stroke_width=2))
    body.append(path("M%s %s L%s %s" % (f(c + 6), f(c), f(c + 92), f(c - 30)), stroke="#5e4832", stroke_width=4))
    for _ in range(5):
        a = rng.uniform(0, 2 * math.pi)
        body.append(path(blob(c + 100 * math.cos(a), c + 100 * math.sin(a), 16, 6, 0.3, rng), fill="#5d7a3c"))
    return svg(S, S, body)


def hires_canopy_jungle(rng):
    S = 560
    body = canopy(S, "#2a4d2e", rng, lobes=13, depth=0.16, clusters=14, light=0.12)
    for _ in range(8):
        body.append(leaf(rng.uniform(80, 480), rng.uniform(80, 480), rng.uniform(50, 80), 18, rng.uniform(0, 360),
                         "#3f6e3a", vein="#6f9a5a", opacity="0.8"))
    return svg(S, S, body)


def hires_mossy_log(rng):
    W, H = 600, 150
    body = [rect(18, 26, W - 30, H - 36, "#101410", rx=50, opacity="0.35"),
            rect(10, 14, W - 30, H - 36, "#5a4430", rx=50)]
    for _ in range(14):
        x = rng.uniform(50, W - 80)
        body.append(path("M%s 22 Q%s %s %s %s" % (f(x), f(x + 24), f(H / 2), f(x + 8), f(H - 26)), stroke="#3e2e20",
                         stroke_width=3))
    for _ in range(10):
        body.append(path(blob(rng.uniform(60, W - 80), rng.uniform(30, H - 40), rng.uniform(14, 28), 8, 0.3, rng),
                         fill=rng.choice(("#5d7a3c", "#4f6a35", "#6a8a44"))))
    body.append(ellipse(W - 28, H / 2 - 4, 26, H / 2 - 22, "#a08460", stroke="#5a4430", stroke_width=4))
    for r in (18, 10):
        body.append(ellipse(W - 28, H / 2 - 4, r * 0.8, r * 1.4, "none", stroke="#6e5438", stroke_width=2))
    return svg(W, H, body)


def background(base, spots, S=800, n=22, extra=None):
    """Tileable ground texture: every blob that crosses an edge is repeated on the far side."""
    def make(rng):
        body = [rect(0, 0, S, S, base)]
        for _ in range(n):
            x, y = rng.uniform(0, S), rng.uniform(0, S)
            r = rng.uniform(30, 110)
            col = rng.choice(spots)
            op = "%.2f" % rng.uniform(0.25, 0.55)
            pts = blob_pts(0, 0, r, 7, 0.25, rng, squash=rng.uniform(0.6, 1.0), phase=rng.uniform(0, 3))
            for dx in (-S, 0, S):
                for dy in (-S, 0, S):
                    cx, cy = x + dx, y + dy
                    if cx + r < 0 or cx - r > S or cy + r < 0 or cy - r > S:
                        continue
                    body.append(path(smooth_closed([(px + cx, py + cy) for px, py in pts]), fill=col, opacity=op))
        if extra:
            body += extra(rng, S)
        return svg(S, S, body)
    return make


def _bg_twigs(rng, S):
    out = []
    for _ in range(10):
        x, y = rng.uniform(40, S - 40), rng.uniform(40, S - 40)
        a = rng.uniform(0, 2 * math.pi)
        out.append(path("M%s %s l%s %s" % (f(x), f(y), f(36 * math.cos(a)), f(36 * math.sin(a))), stroke="#3e3222",
                        stroke_width=3, opacity="0.5"))
    return out


def _bg_ripples(rng, S):
    out = []
    for _ in range(12):
        x, y = rng.uniform(40, S - 80), rng.uniform(40, S - 40)
        out.append(path("M%s %s q22 -7 44 0" % (f(x), f(y)), stroke="#c8d8d0", stroke_width=2, opacity="0.25"))
    return out


def _bg_ash(rng, S):
    out = []
    for _ in range(24):
        x, y = rng.uniform(10, S - 10), rng.uniform(10, S - 10)
        out.append(circle(x, y, rng.uniform(1.5, 4), "#9a9288", opacity="0.4"))
    return out


# name -> generator(rng) -> svg text
SPRITES = {
    # enemies, one per ENEMY_TYPE member (lower-case name)
    "enemy_fire": enemy_fire,
    "enemy_axe": enemy_axe,
    "enemy_hand": enemy_hand,
    "enemy_snakes": enemy_snakes,
    "enemy_invasive_plant_species": enemy_invasive_plant_species,
    "enemy_pickaxe": enemy_pickaxe,
    # bugs, several look-alike variants per COLLECTIBLE_TYPE member
    "bug_ant_1": lambda rng: bug_ant("#2a2118", "#1c160f"),
    "bug_ant_2": lambda rng: bug_ant("#8e2a14", "#6e1e0c"),
    "bug_ant_3": lambda rng: bug_ant("#2a2118", "#1c160f", leaf_col="#7fa84a"),
    "bug_termite_1": lambda rng: bug_termite("#efe2c4", "#c27a2c"),
    "bug_termite_2": lambda rng: bug_termite("#e6d3ac", "#8a4a1a", soldier=True),
    "bug_cricket_1": lambda rng: bug_cricket("#6f8a2a", "#4f6a1e", "#8fa848"),
    "bug_cricket_2": lambda rng: bug_cricket("#4a3220", "#2e1e12", "#6b4a30"),
    # the node and its decorations
    "node_landing_spot": node_landing_spot,
    "node_collectible_outline": node_collectible_outline,
    "node_level_badge": node_level_badge,
    "fx_ripple_ring": fx_ripple_ring,
    # HUD
    "hud_coin": hud_coin,
    "hud_shield": hud_shield,
    "hud_power_charge": hud_power_charge,
    "hud_power_charge_button": hud_power_charge_button(False),
    "hud_power_charge_button_pressed": hud_power_charge_button(True),
    "hud_star": hud_star,
    # TREE
    "tree_oak_1": tree_oak("#5b7843"),
    "tree_oak_2": tree_oak("#66804a"),
    "tree_birch_1": tree_birch,
    "tree_pine_1": tree_pine,
    "tree_willow_1": tree_willow,
    "tree_alder_1": tree_alder,
    "tree_burnt_1": tree_burnt,
    "tree_burnt_2": tree_burnt,
    "tree_stump_burnt_1": tree_stump_burnt,
    "tree_palm_1": tree_palm,
    "tree_kapok_1": tree_kapok,
    "tree_fig_1": tree_fig,
    # GRASS
    "grass_tuft_1": grass_tuft(("#6b8a4a", "#7a9a52", "#5c7a40")),
    "grass_tuft_2": grass_tuft(("#8a9a58", "#9aa862", "#7a8a4c"), S=120, n=13, ln=(34, 52)),
    "grass_reeds_1": grass_reeds,
    "grass_dry_1": grass_tuft(("#a89a6a", "#b8a876", "#968a5e"), S=130, n=15, ln=(36, 56), w=3.2),
    "grass_jungle_1": grass_jungle,
    # ROCK
    "rock_boulder_1": rock_boulder("#8a8578"),
    "rock_flat_1": rock_flat,
    "rock_pebbles_1": rock_pebbles(("#8e897c", "#a09a8c", "#7a766a")),
    "rock_river_stone_1": rock_boulder("#7f8a8c", S=150),
    "rock_ash_1": rock_boulder("#55504a", S=160),
    "rock_mossy_1": rock_mossy,
    # FOLLIAGE (the enum's spelling)
    "foliage_fern_1": foliage_fern("#5b7a45"),
    "foliage_fern_jungle_1": foliage_fern("#2f5a30", S=260, fronds=9),
    "foliage_bush_1": foliage_bush("#56733f"),
    "foliage_bush_river_1": foliage_bush("#5f7e5a", S=200),
    "foliage_leafy_1": foliage_leafy,
    "foliage_monstera_1": foliage_monstera,
    "foliage_scorched_1": foliage_fern("#8a6a3a", S=200, fronds=6),
    "foliage_overhang_1": foliage_branch_overhang("#4f6e3c"),
    "foliage_overhang_jungle_1": foliage_branch_overhang("#2c5230"),
    # HAZARD (scenery only; the real dangers are the enemies)
    "hazard_thorns_1": hazard_thorns,
    "hazard_mud_pool_1": hazard_pool("#4a3a28", "#3a2e20"),
    "hazard_water_pool_1": hazard_pool("#5a6a5a", "#3f5660"),
    "hazard_embers_1": hazard_embers,
    "hazard_mushrooms_1": hazard_mushrooms,
    # OBSTACLE
    "obstacle_log_1": obstacle_log("#6b5238", "#b0915e"),
    "obstacle_log_burnt_1": obstacle_log("#2e2824", "#4a3e34", burnt=True),
    "obstacle_branch_1": obstacle_branch("#5e4a34"),
    "obstacle_driftwood_1": obstacle_branch("#a8a08e"),
    "obstacle_roots_1": obstacle_roots,
    # VEGETATION
    "vegetation_flowers_1": vegetation_flowers(("#e8e2d0", "#e0d8a0")),
    "vegetation_flowers_2": vegetation_flowers(("#b8a8c8", "#d0c0d8")),
    "vegetation_clover_1": vegetation_clover,
    "vegetation_lilypads_1": vegetation_lilypads,
    "vegetation_cattails_1": vegetation_cattails,
    "vegetation_moss_1": vegetation_moss(("#5d7a3c", "#6a8a44", "#4f6a35")),
    "vegetation_vines_1": vegetation_vines,
    "vegetation_sprouts_1": vegetation_sprouts,
    # DIRT
    "dirt_patch_1": dirt_patch(("#6b553d", "#7a6247", "#4e3e2c")),
    "dirt_mud_1": dirt_patch(("#4e3e2c", "#5a4834", "#3a2e20"), S=320),
    "dirt_sand_1": dirt_patch(("#b8a67e", "#c8b88e", "#9a8a66"), S=380),
    "dirt_ash_1": dirt_patch(("#4a4540", "#5a544e", "#2e2a26"), S=360),
    "dirt_leaf_litter_1": dirt_leaf_litter,
    "dirt_path_1": dirt_path_strip,
    # HIGH_RES: big detailed pieces
    "hires_stream_1": hires_stream,
    "hires_clearing_ring_1": hires_clearing_ring,
    "hires_stump_1": hires_stump,
    "hires_canopy_jungle_1": hires_canopy_jungle,
    "hires_mossy_log_1": hires_mossy_log,
    # endless backgrounds (tileable)
    "bg_forest_floor": background("#4a5a36", ("#5a6a3e", "#3e4c2c", "#6a5a3c", "#55683a"), extra=_bg_twigs),
    "bg_riverbank": background("#5a6248", ("#6e7458", "#4c5a44", "#8a8464", "#4a5a56"), extra=_bg_ripples),
    "bg_burnt_clearing": background("#3a3430", ("#2a2522", "#4a423a", "#55493c", "#3e3a34"), extra=_bg_ash),
    "bg_deep_jungle": background("#25392a", ("#1c2e20", "#2e4a32", "#34442a", "#203424")),
}


def write_svgs(texts, out):
    """Writes each name -> SVG text as out/name.svg with Unix line ends."""
    os.makedirs(out, exist_ok=True)
    for name, text in texts.items():
        with open(os.path.join(out, name + ".svg"), "w", encoding="utf-8", newline="\n") as fh:
            fh.write(text)


def run(argv, doc, make_all, what):
    """The command line of a sprite generator: --out DIR, default data/Sprites."""
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=doc.splitlines()[0])
    ap.add_argument("--out", default=os.path.normpath(os.path.join(here, "..", "..", "data", "Sprites")))
    args = ap.parse_args(argv)
    texts = make_all()
    write_svgs(texts, args.out)
    print("wrote %d %s to %s" % (len(texts), what, args.out))
    return 0


def main(argv):
    # per-sprite seed: output does not depend on order
    return run(argv, __doc__, lambda: {name: make(random.Random(name)) for name, make in SPRITES.items()},
               "sprites")


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
