#!/usr/bin/env python3
"""Timing and geometry report of the story content (Python 3 standard library only).

For each stage and level: how open the nodes are, the share of departure times at which a
gecko running straight in from the previous node reaches the centre untouched, and the mean
safe window (a timing-difficulty estimate, see README); per stage the enemy kinds and bugs.

    python3 tools/sprites/check_content.py [--data DIR] [--validator PATH]

The content rules live in the game's validator, `gecko-validate DIR`: run it first, this
report takes the content as valid and skips what it cannot read. The names of the game's
kinds (enemy kinds, end-of-path rules, bugs) come from `gecko-validate --list-kinds`.
"""

import argparse
import bisect
import json
import math
import os
import subprocess
import sys

# Past this distance from the node's centre an enemy leaves the landing spot (as gecko-validate).
MAX_PATH_RADIUS = 1.5


def game_kinds(validator):
    """{kind: [names]} as the game names them, e.g. kinds["enemy"] == ["FIRE", ...]."""
    try:
        out = subprocess.run([validator, "--list-kinds"], capture_output=True, text=True, check=True).stdout
    except (OSError, subprocess.CalledProcessError) as exc:
        sys.exit("check_content.py: cannot ask %s for the game's kinds (%s); build it first "
                 "(cmake --build build --target gecko-validate) or pass --validator" % (validator, exc))
    kinds = {}
    for line in out.splitlines():
        kind, _, name = line.partition(" ")
        kinds.setdefault(kind, []).append(name)
    return kinds


def load_json(path):
    try:
        with open(path, encoding="utf-8") as fh:
            data = json.load(fh)
    except (OSError, ValueError):
        return None
    return data if isinstance(data, dict) else None


def list_json(folder):
    if not os.path.isdir(folder):
        return []
    return sorted(f for f in os.listdir(folder) if f.endswith(".json"))


class Report:
    def __init__(self):
        self.warnings = 0

    def warn(self, where, text):
        self.warnings += 1
        print("warning: %s: %s" % (where, text))


REVERSE = "Reverse"  # the end-of-path rule that turns back, as the game names it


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
# Content as the report reads it
# ---------------------------------------------------------------------------


def read_template(data):
    """The template with an arc-length table per path; None for a path it cannot sample."""
    tables = []
    for p in data.get("m_paths", []):
        try:
            tables.append(PathTable(p) if len(p["m_path"]) >= 4 and len(p["m_path"]) % 3 != 2 else None)
        except (KeyError, TypeError, ValueError, ZeroDivisionError):
            tables.append(None)
    enemies = [e for e in data.get("m_enemies", []) if isinstance(e, dict)
               and isinstance(e.get("m_selectedPath"), int) and 0 <= e["m_selectedPath"] < len(tables)]
    for e in enemies:
        for k, v in ENEMY_DEFAULTS.items():
            e.setdefault(k, v)
    return {"data": dict(data, m_enemies=enemies), "tables": tables}


# The values the game gives fields a file leaves out.
ENEMY_DEFAULTS = {"m_enemyType": "NONE", "m_speed": 1.0, "m_startDistance": 0.0, "m_endPathInstruction": "Loop",
                  "m_initialSize": 1.0, "m_endSize": 1.0, "m_pulseSpeed": 0.0, "m_pulseDelay": 0.0,
                  "m_pulseDuration": 0.0}
PATH_DEFAULTS = {"m_pathSize": {"x": 1, "y": 1, "z": 1}, "m_pathRotation": {"x": 0, "y": 0, "z": 0},
                 "m_scaleSpeed": 0.0, "m_initialScale": 1.0, "m_targetScale": 1.0}
NODE_DEFAULTS = {"m_isLevelStart": False, "m_nodeName": "", "m_position": {"x": 0, "y": 0, "z": 0},
                 "m_rotation": {"x": 0, "y": 0, "z": 0}, "m_speedMultiplier": 1.0, "m_enemyTypes": [],
                 "m_nextNodes": [], "m_collectible": 0}


def read_stage(path, data):
    nodes = {}
    for nd in data.get("m_nodes", []):
        if isinstance(nd, dict) and isinstance(nd.get("m_index"), int) and nd["m_index"] not in nodes:
            nodes[nd["m_index"]] = dict(NODE_DEFAULTS, **nd)
    if not nodes:
        return None
    for nd in nodes.values():
        nd["m_nextNodes"] = [t for t in nd["m_nextNodes"] if t in nodes]
    by_z = sorted(nodes, key=lambda i: nodes[i]["m_position"]["z"])
    starts = [i for i in by_z if nodes[i]["m_isLevelStart"]]
    ends = [i for i in nodes if not nodes[i]["m_nextNodes"]]
    return {"path": path, "data": data, "nodes": nodes, "starts": starts, "end": ends[0] if ends else None}


def stage_kinds(stage, templates, kinds):
    """Enemy kinds met in the stage as the game resolves them: a node's entry for a path
    names the kind unless it is NONE or no kind, else the template's enemy decides."""
    met = set()
    for nd in stage["nodes"].values():
        tpl = templates.get(nd["m_nodeName"])
        if not tpl:
            continue
        over = {}
        for e in nd["m_enemyTypes"]:
            if isinstance(e, dict):
                over.setdefault(e.get("m_pathIndex", 0), e.get("m_enemyType", "NONE"))
        for e in tpl["data"]["m_enemies"]:
            k = over.get(e["m_selectedPath"], "NONE")
            k = k if k in kinds["enemy"] else e["m_enemyType"]
            if k in kinds["enemy"]:
                met.add(k)
    return [k for k in kinds["enemy"] if k in met]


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
                lx, lz = tb.at(dist[j][k], e["m_endPathInstruction"] == REVERSE)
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
    repo = os.path.normpath(os.path.join(here, "..", ".."))
    ap = argparse.ArgumentParser(description="Timing and geometry report of the story content; the content rules "
                                             "are gecko-validate's.")
    ap.add_argument("--data", default=os.path.join(repo, "data"))
    ap.add_argument("--validator", default=os.environ.get("GECKO_VALIDATE",
                                                          os.path.join(repo, "build", "tools", "gecko-validate")),
                    help="the gecko-validate that names the game's kinds (default: build/tools/gecko-validate)")
    ap.add_argument("--report", action="store_true", help="accepted for old scripts: the report is always printed")
    args = ap.parse_args(argv)
    kinds = game_kinds(args.validator)
    global REVERSE
    REVERSE = "Reverse" if "Reverse" in kinds.get("end-of-path", []) else None
    rep = Report()
    d = args.data

    templates = {}
    for f in list_json(os.path.join(d, "Enemies")):
        data = load_json(os.path.join(d, "Enemies", f))
        if data is not None:
            for p in data.get("m_paths", []):
                if isinstance(p, dict):
                    for k, v in PATH_DEFAULTS.items():
                        p.setdefault(k, v)
            templates[f[:-5]] = read_template(data)

    stages = []
    for f in list_json(os.path.join(d, "Stages")):
        p = os.path.join(d, "Stages", f)
        data = load_json(p)
        st = read_stage(p, data) if data is not None else None
        if st:
            stages.append(st)
    stages.sort(key=lambda s: s["data"].get("m_stageIndex", 0))
    bugs = kinds.get("bug", [])
    for s in stages:
        count = {}
        for nd in s["nodes"].values():
            count[nd["m_collectible"]] = count.get(nd["m_collectible"], 0) + 1
        bug_text = ", ".join("%d %s" % (count.get(int(b.split(" ")[0]), 0), b.split(" ", 1)[1]) for b in bugs)
        print("%s: %d nodes, %d levels, end node %s; enemy kinds %s; bugs %s" % (
            s["path"], len(s["nodes"]), len(s["starts"]), s["end"],
            ", ".join(stage_kinds(s, templates, kinds)) or "none", bug_text or "none"))
    for s in stages:
        difficulty_report(rep, s, templates)

    print("%d warning(s)" % rep.warnings)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
