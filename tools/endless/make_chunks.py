#!/usr/bin/env python3
"""Builds the endless chunk layouts of each stage from that stage's story art.

Each chunk is an art layout (the story format) plus node slots: a slot graph from the
shapes below, with a little seeded sideways jitter, dressed with the art of one window of
the stage's story layout moved to the chunk's start. Seven shapes per stage, each dressed
from a different window, so consecutive chunks never look alike.
Writes data/LevelArts/Endless/<Look>/<Look>_<Shape>.json. Deterministic (fixed seed).
"""
import json
import random
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
ARTS = ROOT / "data" / "LevelArts"
OUT = ARTS / "Endless"
LOOKS = ["ForestFloor", "Riverbank", "BurntClearing", "DeepJungle"]  # story stages 1 to 4
SPACING = 5.0

# name -> (slots as (index, x, z, next...), chunk length)
SHAPES = {
    "Straight": ([(1, 0, 0, [2]), (2, 1.2, 5, [3]), (3, -0.8, 10, [4]), (4, 1.0, 15, [5]), (5, -0.4, 20, [6]),
                  (6, 0, 25, [])], 30),
    "Fork": ([(1, 0, 0, [2]), (2, 0.5, 5, [3, 4]), (3, -2.5, 10, [5]), (4, 2.5, 10, [5]), (5, 0, 15, [6]),
              (6, 1.0, 20, [7]), (7, 0, 25, [])], 30),
    "LongFork": ([(1, 0, 0, [2, 3]), (2, -2.4, 5, [4]), (3, 2.4, 5, [5]), (4, -2.6, 10, [6]), (5, 2.6, 10, [6]),
                  (6, 0, 15, [7]), (7, -1.0, 20, [8]), (8, 0.6, 25, [9]), (9, 0, 30, [])], 35),
    "DoubleFork": ([(1, 0, 0, [2, 3]), (2, -2.3, 5, [4]), (3, 2.3, 5, [4]), (4, 0, 10, [5]), (5, 1.0, 15, [6, 7]),
                    (6, -2.5, 20, [8]), (7, 2.5, 20, [8]), (8, 0, 25, [])], 30),
    "Zigzag": ([(1, 0, 0, [2]), (2, -1.6, 5, [3]), (3, 1.6, 10, [4]), (4, -1.6, 15, [5]), (5, 1.6, 20, [6]),
                (6, -0.8, 25, [7]), (7, 0, 30, [])], 35),
    "LateFork": ([(1, 0, 0, [2]), (2, 1.0, 5, [3]), (3, -1.0, 10, [4, 5]), (4, -2.5, 15, [6]), (5, 2.5, 15, [6]),
                  (6, 0, 20, [7]), (7, 0, 25, [])], 30),
    "LongRun": ([(i, round(1.3 * ((-1) ** i) * (0.5 if i in (1, 9) else 1.0), 2), 5.0 * (i - 1), [i + 1] if i < 9 else [])
                 for i in range(1, 10)], 45),
}


def vec(x, y, z=0.0):
    return {"x": round(x, 3), "y": round(y, 3), "z": round(z, 3)}


def make_chunk(look, story, shape, slots, length, window, rng):
    arts = []
    for a in story["m_artInfos"]:
        z = a["m_position"]["y"] - window
        if 0.0 <= z < length:
            b = dict(a)
            b["m_position"] = vec(a["m_position"]["x"], z)
            arts.append(b)
    nodes = []
    for index, x, z, nxt in slots:
        jitter = 0.0 if index == 1 or not nxt else rng.uniform(-0.3, 0.3)
        nodes.append({"m_index": index, "m_nodeName": f"{shape} slot {index}",
                      "m_position": vec(x + jitter, 0.0, z), "m_nextNodes": nxt})
    return {
        "m_artName": f"{look}_{shape}",
        "m_infiniteBackground": story.get("m_infiniteBackground", ""),
        "m_artInfos": arts,
        "m_nodes": nodes,
        "m_startLimit": vec(0, 0),
        "m_endLimit": vec(0, length),
    }


def main():
    rng = random.Random(20261224)
    for look in LOOKS:
        story = json.loads((ARTS / f"{look}.json").read_text(encoding="utf-8"))
        zs = [a["m_position"]["y"] for a in story["m_artInfos"]]
        lo, hi = min(zs), max(zs)
        names = list(SHAPES)
        folder = OUT / look
        folder.mkdir(parents=True, exist_ok=True)
        for k, shape in enumerate(names):
            slots, length = SHAPES[shape]
            # Evenly spread windows over the story art, one per shape.
            window = lo + (hi - lo - length - 25) * k / max(1, len(names) - 1)
            chunk = make_chunk(look, story, shape, slots, length, window, rng)
            path = folder / f"{look}_{shape}.json"
            path.write_text(json.dumps(chunk, indent=1) + "\n", encoding="utf-8")
            print(f"wrote {path.relative_to(ROOT)}: {len(chunk['m_artInfos'])} arts, {len(slots)} slots")


if __name__ == "__main__":
    main()
