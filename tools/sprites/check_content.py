#!/usr/bin/env python3
"""Quick self-check of the story content (Python 3 standard library only).

Reads data/Stages, data/Enemies, data/LevelArts and data/Sprites and prints one
line per problem, naming the file. Exit status 1 when any error was found.

    python3 tools/sprites/check_content.py [--data DIR] [--report]

--report also prints, per stage and level, how open the nodes are: the share of
departure times at which a gecko running straight in from the previous node
reaches the centre untouched (a timing-difficulty estimate, see README).

This is a content author's tool; the game's own validator lives elsewhere.
"""

import argparse
import bisect
import json
import math
import os
import re
import sys
import xml.etree.ElementTree as ET

ENEMY_TYPES = ["NONE", "FIRE", "AXE", "HAND", "SNAKES", "INVASIVE_PLANT_SPECIES", "PICKAXE"]
END_OF_PATH = ["Loop", "Reverse"]
LAYERS = ["NONE", "FOREGROUND_LAYER_1", "FOREGROUND_LAYER_2", "FOREGROUND_LAYER_3", "MIDDLEGROUND_LAYER_1",
          "MIDDLEGROUND_LAYER_2", "MIDDLEGROUND_LAYER_3", "BACKGROUND_LAYER_1", "BACKGROUND_LAYER_2",
          "BACKGROUND_LAYER_3"]
# sprite-name prefix of each ENVIRONMENT_ART_TYPE member's atlas
ART_PREFIX = {"TREE": "tree_", "GRASS": "grass_", "ROCK": "rock_", "FOLLIAGE": "foliage_", "HAZARD": "hazard_",
              "OBSTACLE": "obstacle_", "VEGETATION": "vegetation_", "DIRT": "dirt_", "HIGH_RES": "hires_"}
BUG_KINDS = {1: "ant", 2: "termite", 3: "cricket"}
HUD_SPRITES = ["hud_coin", "hud_shield", "hud_power_charge", "hud_power_charge_button",
               "hud_power_charge_button_pressed", "hud_star", "node_landing_spot",
               "node_collectible_outline"]

MAX_PATH_RADIUS = 1.5      # paths stay inside the landing spot
MIN_NODE_GAP = 4.0         # centre to centre
RUN_CLEARANCE = 1.9        # a run between two nodes keeps this far from any third node's centre
SPEED_RANGE = (0.3, 3.0)   # template base speeds, units per second
MAX_SVG_BYTES = 16 * 1024

VEC = "vec3"
COL = "colour"
NODE_FIELDS = {"m_index": int, "m_isLevelStart": bool, "m_nodeName": str, "m_position": VEC, "m_rotation": VEC,
               "m_scale": VEC, "m_speedMultiplier": float, "m_enemyTypes": list, "m_nextNodes": list,
               "m_collectible": int}
STAGE_FIELDS = {"m_stageIndex": int, "m_stageArtName": str, "m_nodes": list}
ENEMY_TYPE_FIELDS = {"m_pathIndex": int, "m_enemyType": str}
TEMPLATE_FIELDS = {"m_paths": list, "m_enemies": list}
PATH_FIELDS = {"m_pathIndex": int, "m_path": list, "m_perAnchorNormalsAngle": list, "m_pathSize": VEC,
               "m_pathRotation": VEC, "m_scaleSpeed": float, "m_initialScale": float, "m_targetScale": float}
ENEMY_FIELDS = {"m_enemyIndex": int, "m_enemyType": str, "m_selectedPath": int, "m_speed": float,
                "m_startDistance": float, "m_endPathInstruction": str, "m_rotationSpeed": float,
                "m_initialSize": float, "m_endSize": float, "m_scalingSpeed": float, "m_pulseSpeed": float,
                "m_pulseDelay": float, "m_pulseDuration": float}
ART_FIELDS = {"m_artName": str, "m_infiniteBackground": str, "m_artInfos": list, "m_nodes": list,
              "m_startLimit": VEC, "m_endLimit": VEC}
ART_INFO_FIELDS = {"m_artName": str, "m_layer": str, "m_isAffectedByWind": bool, "m_position": VEC, "m_scale": VEC,
                   "m_rotation": VEC, "m_color": COL, "m_layeringOffset": float}


class Report:
    def __init__(self):
        self.errors = 0
        self.warnings = 0

    def error(self, where, text):
        self.errors += 1
        print("error: %s: %s" % (where, text))

    def warn(self, where, text):
        self.warnings += 1
        print("warning: %s: %s" % (where, text))


def is_num(v):
    return isinstance(v, (int, float)) and not isinstance(v, bool)


def check_record(rep, where, obj, fields, required=()):
    """Types as the loader reads them; unknown m_ members are most likely typos."""
    if not isinstance(obj, dict):
        rep.error(where, "expected an object")
        return False
    for k in obj:
        if k not in fields:
            rep.error(where, "unknown member %r (it would be ignored)" % k)
    for k, t in fields.items():
        if k not in obj:
            if k in required:
                rep.error(where, "missing %s" % k)
            continue
        v = obj[k]
        p = "%s/%s" % (where, k)
        if t is VEC:
            if not (isinstance(v, dict) and set(v) == {"x", "y", "z"} and all(is_num(c) for c in v.values())):
                rep.error(p, "expected an object with numbers x, y, z")
        elif t is COL:
            if not (isinstance(v, dict) and set(v) == {"r", "g", "b", "a"} and all(is_num(c) for c in v.values())):
                rep.error(p, "expected an object with numbers r, g, b, a")
            elif any(c < 0 or c > 1 for c in v.values()):
                rep.error(p, "colour components must lie in 0..1")
        elif t is float:
            if not is_num(v):
                rep.error(p, "expected a number")
        elif t is int:
            if not (isinstance(v, int) and not isinstance(v, bool)):
                rep.error(p, "expected an integer")
        elif t is bool:
            if not isinstance(v, bool):
                rep.error(p, "expected true or false")
        elif not isinstance(v, t):
            rep.error(p, "expected %s" % t.__name__)
    return True


def load_json(rep, path):
    try:
        with open(path, encoding="utf-8") as fh:
            data = json.load(fh)
    except (OSError, ValueError) as exc:
        rep.error(path, "not valid JSON: %s" % exc)
        return None
    if not isinstance(data, dict):
        rep.error(path, "the root must be a JSON object")
        return None
    return data


def list_json(folder):
    if not os.path.isdir(folder):
        return []
    return sorted(f for f in os.listdir(folder) if f.endswith(".json"))


# ---------------------------------------------------------------------------
# Bezier paths
# ---------------------------------------------------------------------------


def path_segments(pts, closed):
    n = len(pts)
    last = n if closed else n - 1
    return [(pts[i], pts[i + 1], pts[i + 2], pts[(i + 3) % n]) for i in range(0, last - 2, 3)]


def sample_path(pts, closed, steps=40):
    """Polyline of the path in its own x-z plane."""
    out = []
    for p0, p1, p2, p3 in path_segments(pts, closed):
        for k in range(steps):
            t = k / steps
            u = 1 - t
            out.append(tuple(u ** 3 * p0[i] + 3 * u * u * t * p1[i] + 3 * u * t * t * p2[i] + t ** 3 * p3[i]
                             for i in (0, 1)))
    out.append(pts[0] if closed else pts[-1])
    return out


class PathTable:
    """Arc-length table for positions at a distance, like the game's vertex path."""

    def __init__(self, info):
        self.pts = [(p["x"], p["z"]) for p in info["m_path"]]
        self.closed = len(self.pts) % 3 == 0
        self.poly = sample_path(self.pts, self.closed)
        self.cum = [0.0]
        for i in range(1, len(self.poly)):
            self.cum.append(self.cum[-1] + math.dist(self.poly[i - 1], self.poly[i]))
        self.length = self.cum[-1]
        self.rot = info["m_pathRotation"]["y"]
        self.size = max(info["m_pathSize"].values())
        self.breathe = (info["m_scaleSpeed"], info["m_initialScale"], info["m_targetScale"])

    def at(self, d, reverse):
        if self.length <= 0:
            return self.poly[0]
        t = d / self.length
        if reverse:
            t = pingpong(t, 1.0)
        else:
            t = t - math.floor(t) if t != 1.0 else 1.0
        s = t * self.length
        i = min(max(bisect.bisect_right(self.cum, s) - 1, 0), len(self.cum) - 2)
        seg = self.cum[i + 1] - self.cum[i]
        k = 0.0 if seg <= 0 else (s - self.cum[i]) / seg
        a, b = self.poly[i], self.poly[i + 1]
        return a[0] + (b[0] - a[0]) * k, a[1] + (b[1] - a[1]) * k

    def scale_at(self, time):
        sp, ini, tgt = self.breathe
        if sp == 0 or tgt == ini:
            return self.size
        return ini + pingpong(time * sp - ini, tgt - ini)


def pingpong(t, L):
    if L == 0:
        return 0.0
    r = min(max(t - math.floor(t / (2 * L)) * 2 * L, 0.0), 2 * L)
    return L - abs(r - L)


def rot_y(x, z, deg):
    """Euler (0, deg, 0): +z turns toward +x."""
    a = math.radians(deg)
    return x * math.cos(a) + z * math.sin(a), -x * math.sin(a) + z * math.cos(a)


# ---------------------------------------------------------------------------
# Node templates
# ---------------------------------------------------------------------------


def check_template(rep, path, name, data):
    if not check_record(rep, path, data, TEMPLATE_FIELDS, required=("m_paths", "m_enemies")):
        return None
    tables = []
    paths = data.get("m_paths", [])
    for i, p in enumerate(paths):
        w = "%s: /m_paths/%d" % (path, i)
        if not check_record(rep, w, p, PATH_FIELDS, required=tuple(PATH_FIELDS)):
            tables.append(None)
            continue
        pts = p.get("m_path", [])
        if not all(isinstance(q, dict) and set(q) == {"x", "y", "z"} for q in pts):
            rep.error(w, "m_path must hold vectors")
            tables.append(None)
            continue
        n = len(pts)
        if n < 4 or n % 3 == 2:
            rep.error(w, "%d points: an open path needs 3(n-1)+1 points, a closed one 3n (n >= 2)" % n)
            tables.append(None)
            continue
        anchors = n // 3 if n % 3 == 0 else (n - 1) // 3 + 1
        if len(p.get("m_perAnchorNormalsAngle", [])) != anchors:
            rep.error(w, "m_perAnchorNormalsAngle needs one angle per anchor (%d)" % anchors)
        if any(abs(q["y"]) > 1e-6 for q in pts):
            rep.error(w, "path points lie in the node's x-z plane (y = 0)")
        size = p["m_pathSize"]
        if min(size.values()) <= 0:
            rep.error(w, "m_pathSize must be positive")
        elif max(size.values()) - min(size.values()) > 1e-6:
            rep.warn(w, "non-uniform m_pathSize: enemies follow the largest component")
        rx, rz = p["m_pathRotation"]["x"], p["m_pathRotation"]["z"]
        if abs(rx) > 1e-6 or abs(rz) > 1e-6:
            rep.error(w, "only a rotation about y keeps the path on the ground plane")
        if p["m_scaleSpeed"] < 0 or p["m_initialScale"] <= 0 or p["m_targetScale"] <= 0:
            rep.error(w, "breathing scales must be positive and the speed not negative")
        t = PathTable(p)
        breathing = t.breathe[0] != 0 and t.breathe[1] != t.breathe[2]
        scale = max(t.breathe[1], t.breathe[2]) if breathing else t.size
        radius = max(math.hypot(x, z) for x, z in t.poly) * scale
        if radius > MAX_PATH_RADIUS + 1e-6:
            rep.error(w, "path reaches %.2f units from the centre (limit %.1f)" % (radius, MAX_PATH_RADIUS))
        tables.append(t)
    for i, e in enumerate(data.get("m_enemies", [])):
        w = "%s: /m_enemies/%d" % (path, i)
        if not check_record(rep, w, e, ENEMY_FIELDS, required=tuple(ENEMY_FIELDS)):
            continue
        if e["m_enemyType"] not in ENEMY_TYPES[1:]:
            rep.error(w, "m_enemyType %r is not an enemy kind (names are case-sensitive)" % e["m_enemyType"])
        if e["m_endPathInstruction"] not in END_OF_PATH:
            rep.error(w, "m_endPathInstruction %r reads as Loop; write \"Loop\" or \"Reverse\"" %
                      e["m_endPathInstruction"])
        if not SPEED_RANGE[0] <= abs(e["m_speed"]) <= SPEED_RANGE[1]:
            rep.warn(w, "speed %.2f outside %.1f..%.1f units/s" % (e["m_speed"], *SPEED_RANGE))
        pulse = (e["m_pulseSpeed"], e["m_pulseDelay"], e["m_pulseDuration"])
        if any(pulse) and not all(pulse):
            rep.error(w, "a speed pulse needs speed, delay and duration all non-zero (else none runs)")
        if all(pulse) and (pulse[0] > 0) != (e["m_speed"] > 0):
            rep.error(w, "the pulse speed must keep the enemy's direction")
        if e["m_initialSize"] <= 0 or e["m_endSize"] <= 0:
            rep.error(w, "enemy sizes must be positive")
        sp = e["m_selectedPath"]
        if not 0 <= sp < len(paths):
            rep.error(w, "m_selectedPath %d has no path" % sp)
            continue
        t = tables[sp]
        if t is None:
            continue
        if not t.closed and e["m_endPathInstruction"] != "Reverse":
            rep.warn(w, "an enemy looping an open path jumps from its end back to its start")
        if not 0 <= e["m_startDistance"] <= t.length + 1e-3:
            rep.error(w, "m_startDistance %.2f is off the path (length %.2f)" % (e["m_startDistance"], t.length))
    return {"name": name, "data": data, "tables": tables}


# ---------------------------------------------------------------------------
# Stages
# ---------------------------------------------------------------------------


def path_indexes(nodes, start):
    """The game's walk along first targets: every next-node list appended in turn."""
    seq, cur = [], start
    guard = 0
    while nodes[cur]["m_nextNodes"] and guard < 10000:
        seq += nodes[cur]["m_nextNodes"]
        cur = nodes[cur]["m_nextNodes"][0]
        guard += 1
    return seq


def nodes_disabled(nodes, chosen, unchosen):
    """Which nodes the game switches off when `chosen` is picked over `unchosen`."""
    a, b = path_indexes(nodes, chosen), path_indexes(nodes, unchosen)
    count = 0
    for idx in a:
        if idx in b:
            count = b.index(idx) + 1
            break
    out, cur = [], unchosen
    for _ in range(count):
        out.append(cur)
        if not nodes[cur]["m_nextNodes"]:
            break
        cur = nodes[cur]["m_nextNodes"][0]
    return out


def reachable(nodes, start, blocked=None):
    seen, todo = set(), [start]
    while todo:
        c = todo.pop()
        if c in seen or c == blocked:
            continue
        seen.add(c)
        todo += [t for t in nodes[c]["m_nextNodes"] if t in nodes]
    return seen


def seg_point_dist(p, a, b):
    ax, az = b[0] - a[0], b[1] - a[1]
    L2 = ax * ax + az * az
    t = 0.0 if L2 == 0 else max(0.0, min(1.0, ((p[0] - a[0]) * ax + (p[1] - a[1]) * az) / L2))
    return math.hypot(p[0] - a[0] - ax * t, p[1] - a[1] - az * t)


def check_stage(rep, path, data, templates):
    if not check_record(rep, path, data, STAGE_FIELDS, required=tuple(STAGE_FIELDS)):
        return None
    nodes = {}
    for i, nd in enumerate(data.get("m_nodes", [])):
        w = "%s: /m_nodes/%d" % (path, i)
        if not check_record(rep, w, nd, NODE_FIELDS, required=tuple(NODE_FIELDS)):
            continue
        idx = nd["m_index"]
        w = "%s: node %d" % (path, idx)
        if idx in nodes:
            rep.error(w, "m_index is used twice")
            continue
        nodes[idx] = nd
        if nd["m_nodeName"] not in templates:
            rep.error(w, "m_nodeName %r has no template in Enemies" % nd["m_nodeName"])
        if not 0 <= nd["m_collectible"] <= 3:
            rep.error(w, "m_collectible must be 0 (none), 1 ant, 2 termite or 3 cricket")
        if min(nd["m_scale"].values()) <= 0:
            rep.error(w, "m_scale must be positive (a missing scale is zero)")
        if nd["m_speedMultiplier"] <= 0:
            rep.error(w, "story nodes run their enemies forward: m_speedMultiplier > 0")
        if abs(nd["m_rotation"]["x"]) > 1e-6 or abs(nd["m_rotation"]["z"]) > 1e-6:
            rep.error(w, "a node turns only about y")
        if not all(isinstance(t, int) and not isinstance(t, bool) for t in nd["m_nextNodes"]):
            rep.error(w, "m_nextNodes must hold integers")
            nd["m_nextNodes"] = []
        tpl = templates.get(nd["m_nodeName"])
        over = nd["m_enemyTypes"]
        if over and tpl:
            npaths = len(tpl["data"].get("m_paths", []))
            seen = []
            for j, e in enumerate(over):
                if not check_record(rep, "%s/m_enemyTypes/%d" % (w, j), e, ENEMY_TYPE_FIELDS,
                                    required=tuple(ENEMY_TYPE_FIELDS)):
                    continue
                if e["m_enemyType"] not in ENEMY_TYPES:
                    rep.error(w, "m_enemyTypes names %r, not an enemy kind" % e["m_enemyType"])
                seen.append(e["m_pathIndex"])
            if sorted(seen) != list(range(npaths)):
                rep.error(w, "m_enemyTypes must have one entry per path of %s (0..%d)" % (nd["m_nodeName"],
                                                                                        npaths - 1))
    if not nodes:
        rep.error(path, "the stage has no nodes")
        return None
    for idx, nd in nodes.items():
        w = "%s: node %d" % (path, idx)
        nxt = nd["m_nextNodes"]
        for t in nxt:
            if t not in nodes:
                rep.error(w, "next node %d does not exist" % t)
            elif nodes[t]["m_position"]["z"] <= nd["m_position"]["z"]:
                rep.error(w, "next node %d is not ahead in z (links run forward; a loop would hang the walk)" % t)
        if len(nxt) > 2 or len(set(nxt)) != len(nxt):
            rep.error(w, "a node offers one or two distinct nodes")
        if len(nxt) == 2 and all(t in nodes for t in nxt):
            xa, xb = nodes[nxt[0]]["m_position"]["x"], nodes[nxt[1]]["m_position"]["x"]
            if abs(xa - xb) < 1.0:
                rep.error(w, "the two offered nodes need clearly different x (left / right tap)")
        nd["m_nextNodes"] = [t for t in nxt if t in nodes]
    ends = [i for i, nd in nodes.items() if not nd["m_nextNodes"]]
    if len(ends) != 1:
        rep.error(path, "exactly one end node (empty m_nextNodes) is needed, found %d" % len(ends))
        return None
    end = ends[0]
    by_z = sorted(nodes, key=lambda i: nodes[i]["m_position"]["z"])
    if by_z[-1] != end or nodes[by_z[-2]]["m_position"]["z"] >= nodes[end]["m_position"]["z"]:
        rep.error(path, "the end node must be the only node with the greatest z (linking treats it as last)")
    if nodes[end]["m_isLevelStart"]:
        rep.error(path, "the end node must not start a level (the stage would never complete)")
    first = by_z[0]
    if not nodes[first]["m_isLevelStart"]:
        rep.error(path, "the first node in z order must start level 1")
    reach = reachable(nodes, first)
    for i in nodes:
        if i not in reach:
            rep.error("%s: node %d" % (path, i), "cannot be reached from the stage's first node")
    starts = [i for i in by_z if nodes[i]["m_isLevelStart"]]
    for k, s in enumerate(starts):
        w = "%s: level %d (node %d)" % (path, k + 1, s)
        if end not in reachable(nodes, s):
            rep.error(w, "the end node cannot be reached from this level start")
        if k > 0 and end in reachable(nodes, first, blocked=s):
            rep.error(w, "a route skips this level start, so levels would be miscounted")
        if nodes[s]["m_collectible"]:
            rep.error(w, "no bug on a level start (it is eaten when the level starts)")
        for t in nodes[s]["m_nextNodes"]:
            if nodes[t]["m_isLevelStart"] or not nodes[t]["m_nextNodes"]:
                rep.error(w, "a level needs at least two nodes on every route (tutorial panels close on "
                             "the node before the next level)")
    for idx, nd in nodes.items():
        if len(nd["m_nextNodes"]) == 2:
            for c in nd["m_nextNodes"]:
                u = [t for t in nd["m_nextNodes"] if t != c][0]
                off = nodes_disabled(nodes, c, u)
                lost = reachable(nodes, c) & set(off)
                if lost:
                    rep.error("%s: node %d" % (path, idx), "choosing %d switches off %s, still on the way "
                              "(branches must be plain chains)" % (c, sorted(lost)))
    pos = {i: (nd["m_position"]["x"], nd["m_position"]["z"]) for i, nd in nodes.items()}
    ids = sorted(nodes)
    for a in range(len(ids)):
        for b in range(a + 1, len(ids)):
            if math.dist(pos[ids[a]], pos[ids[b]]) < MIN_NODE_GAP:
                rep.error(path, "nodes %d and %d are closer than %.1f" % (ids[a], ids[b], MIN_NODE_GAP))
    for i, nd in nodes.items():
        for t in nd["m_nextNodes"]:
            for o in ids:
                if o in (i, t):
                    continue
                if seg_point_dist(pos[o], pos[i], pos[t]) < RUN_CLEARANCE:
                    rep.error(path, "the run %d -> %d passes over node %d" % (i, t, o))
    bugs = {nd["m_collectible"] for nd in nodes.values() if nd["m_collectible"]}
    for k, name in BUG_KINDS.items():
        if k not in bugs:
            rep.warn(path, "no %s in this stage" % name)
    return {"path": path, "data": data, "nodes": nodes, "starts": starts, "end": end, "first": first}


def enemy_kinds_of(stage, templates):
    kinds = set()
    for nd in stage["nodes"].values():
        tpl = templates.get(nd["m_nodeName"])
        if not tpl:
            continue
        over = {e["m_pathIndex"]: e["m_enemyType"] for e in nd["m_enemyTypes"] if isinstance(e, dict)}
        for e in tpl["data"].get("m_enemies", []):
            k = over.get(e["m_selectedPath"], "NONE")
            kinds.add(k if k != "NONE" and k in ENEMY_TYPES else e["m_enemyType"])
    return kinds


# ---------------------------------------------------------------------------
# Art layouts and sprites
# ---------------------------------------------------------------------------


def check_art(rep, path, data, sprites):
    if not check_record(rep, path, data, ART_FIELDS, required=("m_artName", "m_infiniteBackground", "m_artInfos")):
        return None
    if data["m_infiniteBackground"] not in sprites:
        rep.error(path, "background %r has no sprite" % data["m_infiniteBackground"])
    used_layers = set()
    for i, a in enumerate(data["m_artInfos"]):
        w = "%s: /m_artInfos/%d" % (path, i)
        if not check_record(rep, w, a, ART_INFO_FIELDS, required=tuple(ART_INFO_FIELDS)):
            continue
        if a["m_artName"] not in sprites:
            rep.error(w, "sprite %r does not exist" % a["m_artName"])
        elif not any(a["m_artName"].startswith(p) for p in ART_PREFIX.values()):
            rep.error(w, "sprite %r belongs to no art atlas (prefix)" % a["m_artName"])
        if a["m_layer"] not in LAYERS[1:]:
            rep.error(w, "m_layer %r is not a layer other than NONE" % a["m_layer"])
        used_layers.add(a["m_layer"])
        if a["m_scale"]["x"] <= 0 or a["m_scale"]["y"] <= 0:
            rep.error(w, "m_scale x and y must be positive")
        if not 0 <= a["m_layeringOffset"] < 0.4:
            rep.warn(w, "m_layeringOffset %.2f may cross into the next layer" % a["m_layeringOffset"])
    for layer in LAYERS[1:]:
        if layer not in used_layers:
            rep.warn(path, "no art on %s" % layer)
    if data.get("m_nodes"):
        rep.warn(path, "story layouts carry no endless node slots")
    return data


def check_sprites(rep, folder):
    sprites = {}
    for f in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
        if not f.endswith(".svg"):
            continue
        p = os.path.join(folder, f)
        name = f[:-4]
        size = os.path.getsize(p)
        if size > MAX_SVG_BYTES:
            rep.warn(p, "%d bytes; sprites should stay small" % size)
        try:
            root = ET.parse(p).getroot()
        except ET.ParseError as exc:
            rep.error(p, "not valid SVG/XML: %s" % exc)
            continue
        if not root.tag.endswith("svg") or not root.get("width") or not root.get("height"):
            rep.error(p, "needs an <svg> root with width and height (pixels, 100 per world unit)")
        text = open(p, encoding="utf-8").read()
        if re.search(r"<image|<use|xlink:href|<text|<filter|<mask", text):
            rep.error(p, "must be self-contained and use only what the SVG loader draws")
        sprites[name] = p
    for k in ENEMY_TYPES[1:]:
        if "enemy_" + k.lower() not in sprites:
            rep.error(folder, "no sprite enemy_%s" % k.lower())
    for kind in BUG_KINDS.values():
        if len([s for s in sprites if re.fullmatch(r"bug_%s_\d+" % kind, s)]) < 2:
            rep.error(folder, "bugs of kind %s need two variants or more (bug_%s_1, ...)" % (kind, kind))
    for s in HUD_SPRITES:
        if s not in sprites:
            rep.error(folder, "no sprite %s" % s)
    for t, pre in ART_PREFIX.items():
        if not any(s.startswith(pre) for s in sprites):
            rep.error(folder, "art type %s has no sprite (%s...)" % (t, pre))
    return sprites


# ---------------------------------------------------------------------------
# Difficulty estimate
# ---------------------------------------------------------------------------


class Assume:
    gecko_speed = 6.0      # units/s
    gecko_radius = 0.25
    enemy_radius = 0.28    # at enemy scale 1
    window = 24.0          # seconds of departure times sampled
    step = 0.06


def speed_at(e, mult, t):
    """Enemy speed over time with its pulse (linear ramps; the game eases them)."""
    base = e["m_speed"] * mult
    ps, pd, pu = e["m_pulseSpeed"], e["m_pulseDelay"], e["m_pulseDuration"]
    if not (ps and pd and pu):
        return base
    high = ps * mult
    if t < pd:
        return base
    c = (t - pd) % (pd + pu)  # time since the latest ramp up began
    if c < 1.0:
        return base + (high - base) * c
    if c < pu:
        return high
    if c < pu + 1.0:
        return high + (base - high) * (c - pu)
    return base


def openness(tpl, node, approach_from, a=Assume):
    tables = tpl["tables"]
    enemies = [e for e in tpl["data"]["m_enemies"] if tables[e["m_selectedPath"]]]
    if not enemies:
        return 1.0, a.window
    mult = node["m_speedMultiplier"]
    nrot = node["m_rotation"]["y"]
    px, pz = node["m_position"]["x"], node["m_position"]["z"]
    qx, qz = approach_from
    D = math.hypot(px - qx, pz - qz)
    ux, uz = (px - qx) / D, (pz - qz) / D
    reach = MAX_PATH_RADIUS + 0.2 + a.gecko_radius + a.enemy_radius
    dt = 0.03
    # distance along the path of every enemy, integrated once over the whole window
    horizon = a.window + D / a.gecko_speed + 1
    steps = int(horizon / dt) + 2
    dist = []
    for e in enemies:
        d, row = e["m_startDistance"], []
        for k in range(steps):
            row.append(d)
            d += speed_at(e, mult, k * dt) * dt
        dist.append(row)
    safe = total = 0
    windows, run = [], 0
    t0 = 0.0
    while t0 < a.window:
        total += 1
        hit = False
        s_in = max(0.0, D - reach)
        t = t0 + s_in / a.gecko_speed
        while not hit:
            s = min(D, (t - t0) * a.gecko_speed)
            gx, gz = qx + ux * s - px, qz + uz * s - pz
            k = min(int(t / dt), steps - 1)
            for j, e in enumerate(enemies):
                tb = tables[e["m_selectedPath"]]
                lx, lz = tb.at(dist[j][k], e["m_endPathInstruction"] == "Reverse")
                sc = tb.scale_at(t)
                lx, lz = rot_y(lx * sc, lz * sc, tb.rot)
                wx, wz = rot_y(lx, lz, nrot)
                size = e["m_initialSize"]
                if e["m_endSize"] != e["m_initialSize"]:
                    size = e["m_endSize"] + 0.05
                if math.hypot(wx - gx, wz - gz) < a.gecko_radius + a.enemy_radius * size:
                    hit = True
                    break
            if s >= D:
                break
            t += 0.02
        if not hit:
            safe += 1
            run += 1
        elif run:
            windows.append(run)
            run = 0
        t0 += a.step
    if run:
        windows.append(run)
    mean_window = a.step * sum(windows) / len(windows) if windows else 0.0
    return safe / total, mean_window


def difficulty_report(rep, stage, templates):
    nodes = stage["nodes"]
    preds = {i: [] for i in nodes}
    for i, nd in nodes.items():
        for t in nd["m_nextNodes"]:
            preds[t].append(i)
    level_of = {}
    starts = stage["starts"]
    for i, nd in nodes.items():
        z = nd["m_position"]["z"]
        level_of[i] = sum(1 for s in starts if nodes[s]["m_position"]["z"] <= z)
    rows = {}
    for i, nd in nodes.items():
        tpl = templates.get(nd["m_nodeName"])
        if not tpl or not preds[i]:
            continue
        o, w = 1.0, Assume.window
        for p in preds[i]:
            q = nodes[p]["m_position"]
            oo, ww = openness(tpl, nd, (q["x"], q["z"]))
            o, w = min(o, oo), min(w, ww)
        if o < 0.12 or w < 0.25:
            rep.warn("%s: node %d" % (stage["path"], i), "%s is hard to pass without a power charge "
                     "(open %.0f%% of the time, windows of %.2f s)" % (nd["m_nodeName"], 100 * o, w))
        rows.setdefault(level_of[i], []).append((o, min(w, 6.0)))
    print("%s (%s)" % (stage["path"], stage["data"]["m_stageArtName"]))
    allv = []
    for lv in sorted(rows):
        v = rows[lv]
        allv += v
        print("  level %2d: %2d nodes, open %3.0f%% (tightest %3.0f%%), safe windows %.1f s (shortest %.1f s)" % (
            lv, len(v), 100 * sum(o for o, _ in v) / len(v), 100 * min(o for o, _ in v),
            sum(w for _, w in v) / len(v), min(w for _, w in v)))
    if allv:
        print("  stage: open %3.0f%% (tightest %3.0f%%), safe windows %.1f s, %d enemies" % (
            100 * sum(o for o, _ in allv) / len(allv), 100 * min(o for o, _ in allv),
            sum(w for _, w in allv) / len(allv),
            sum(len(templates[nd["m_nodeName"]]["data"]["m_enemies"]) for nd in nodes.values()
                if nd["m_nodeName"] in templates)))


# ---------------------------------------------------------------------------


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description="Check the story content.")
    ap.add_argument("--data", default=os.path.normpath(os.path.join(here, "..", "..", "data")))
    ap.add_argument("--report", action="store_true", help="print the timing-difficulty estimate")
    args = ap.parse_args(argv)
    rep = Report()
    d = args.data

    sprites = check_sprites(rep, os.path.join(d, "Sprites"))

    templates = {}
    for f in list_json(os.path.join(d, "Enemies")):
        p = os.path.join(d, "Enemies", f)
        data = load_json(rep, p)
        if data is not None:
            t = check_template(rep, p, f[:-5], data)
            if t:
                templates[f[:-5]] = t
    if len(templates) < 24:
        rep.warn(os.path.join(d, "Enemies"), "only %d node templates" % len(templates))

    arts = {}
    for f in list_json(os.path.join(d, "LevelArts")):
        p = os.path.join(d, "LevelArts", f)
        data = load_json(rep, p)
        if data is not None and check_art(rep, p, data, sprites):
            if data["m_artName"] in arts:
                rep.error(p, "art name %r is used by another layout; the first one wins" % data["m_artName"])
            else:
                arts[data["m_artName"]] = data

    stages = []
    for f in list_json(os.path.join(d, "Stages")):
        p = os.path.join(d, "Stages", f)
        data = load_json(rep, p)
        if data is None:
            continue
        st = check_stage(rep, p, data, templates)
        if st:
            if data["m_stageArtName"] not in arts:
                rep.error(p, "m_stageArtName %r names no art layout" % data["m_stageArtName"])
            stages.append(st)
    numbers = sorted(s["data"]["m_stageIndex"] for s in stages)
    if numbers != list(range(1, len(numbers) + 1)):
        rep.error(os.path.join(d, "Stages"), "stage numbers must run 1, 2, 3 ... without gaps or repeats: %s" %
                  numbers)
    stages.sort(key=lambda s: s["data"]["m_stageIndex"])
    seen_kinds = set()
    all_ids = {}
    for s in stages:
        k = s["data"]["m_stageIndex"]
        seen_kinds |= enemy_kinds_of(s, templates)
        if k == 3 and seen_kinds != set(ENEMY_TYPES[1:]):
            rep.warn(s["path"], "enemy kinds not met by stage 3: %s" % sorted(set(ENEMY_TYPES[1:]) - seen_kinds))
        for i in s["nodes"]:
            if i in all_ids:
                rep.warn(s["path"], "node %d also numbers a node of %s (numbers unique across stages keep a "
                                    "left-over node from linking into the new stage)" % (i, all_ids[i]))
            all_ids[i] = s["path"]
        print("%s: %d nodes, %d levels, end node %d" % (s["path"], len(s["nodes"]), len(s["starts"]), s["end"]))

    if args.report:
        for s in stages:
            difficulty_report(rep, s, templates)

    print("%d error(s), %d warning(s)" % (rep.errors, rep.warnings))
    return 1 if rep.errors else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
