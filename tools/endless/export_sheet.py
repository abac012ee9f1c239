#!/usr/bin/env python3
"""Exports the endless design sheet (EndlessDesign.csv) to the game's two tables.

The sheet holds two blocks separated by a blank line:
  - the node list, headed "Node ID,Path shape,Complelexity,Family,Min - 0%,Max - 100%,Size";
  - the complexity matrix, headed "Stage,Complelexity 0,...": per stage, how many sets are
    played at each complexity (-1: final).
Writes data/EndlessMode/NodeList.json and data/EndlessMode/Complexity.json.
With --check, writes nothing and exits 1 when either file differs from the sheet.
"""
import argparse
import csv
import json
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
SHEET = Path(__file__).resolve().parent / "EndlessDesign.csv"
OUT = ROOT / "data" / "EndlessMode"

NODE_COLUMNS = ["Node ID", "Path shape", "Complelexity", "Family", "Min - 0%", "Max - 100%", "Size"]


class SheetError(Exception):
    pass


def read_blocks(path):
    blocks, current = [], []
    with open(path, newline="", encoding="utf-8") as f:
        for line_no, row in enumerate(csv.reader(f), start=1):
            if not any(cell.strip() for cell in row):
                if current:
                    blocks.append(current)
                    current = []
                continue
            current.append((line_no, [cell.strip() for cell in row]))
    if current:
        blocks.append(current)
    return blocks


def number(text, kind, where):
    try:
        return int(text) if kind is int else float(text)
    except ValueError:
        raise SheetError(f"{where}: \"{text}\" is not a number")


def export(sheet):
    blocks = read_blocks(sheet)
    nodes_block = next((b for b in blocks if b[0][1][:1] == ["Node ID"]), None)
    matrix_block = next((b for b in blocks if b[0][1][:1] == ["Stage"]), None)
    if nodes_block is None:
        raise SheetError(f"{sheet}: no block headed \"Node ID\"")
    if matrix_block is None:
        raise SheetError(f"{sheet}: no block headed \"Stage\"")
    header = nodes_block[0][1]
    missing = [c for c in NODE_COLUMNS if c not in header]
    if missing:
        raise SheetError(f"{sheet}:{nodes_block[0][0]}: missing column(s) {', '.join(missing)}")
    col = {name: header.index(name) for name in NODE_COLUMNS}
    nodes = []
    for line_no, row in nodes_block[1:]:
        where = f"{sheet}:{line_no}"
        cell = lambda name: row[col[name]] if col[name] < len(row) else ""
        if not cell("Node ID"):
            raise SheetError(f"{where}: empty Node ID")
        nodes.append({
            "m_nodeID": cell("Node ID"),
            "m_pathShape": number(cell("Path shape"), int, where),
            "m_complexity": number(cell("Complelexity"), int, where),
            "m_family": number(cell("Family"), int, where),
            "m_min": number(cell("Min - 0%"), float, where),
            "m_max": number(cell("Max - 100%"), float, where),
            "m_size": number(cell("Size"), int, where),
        })
    complexities = []
    for line_no, row in matrix_block[1:]:
        where = f"{sheet}:{line_no}"
        sets = [number(c, int, where) for c in row[1:] if c != ""]
        complexities.append({"m_stageIndex": number(row[0], int, where), "m_sets": sets})
    complexities.sort(key=lambda c: c["m_stageIndex"])
    return {"m_nodes": nodes}, {"complexities": complexities}


def render(table):
    return json.dumps(table, indent=4) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--sheet", type=Path, default=SHEET)
    parser.add_argument("--out", type=Path, default=OUT)
    parser.add_argument("--check", action="store_true", help="fail when the JSON is not up to date with the sheet")
    args = parser.parse_args()
    try:
        node_list, complexity = export(args.sheet)
    except SheetError as e:
        print(f"export_sheet: {e}", file=sys.stderr)
        return 2
    outputs = {args.out / "NodeList.json": render(node_list), args.out / "Complexity.json": render(complexity)}
    if args.check:
        stale = [p for p, text in outputs.items() if not p.exists() or p.read_text(encoding="utf-8") != text]
        for p in stale:
            print(f"export_sheet: {p} is not up to date with {args.sheet}; run tools/endless/export_sheet.py",
                  file=sys.stderr)
        return 1 if stale else 0
    args.out.mkdir(parents=True, exist_ok=True)
    for p, text in outputs.items():
        p.write_text(text, encoding="utf-8")
        print(f"wrote {p}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
