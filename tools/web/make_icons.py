#!/usr/bin/env python3
"""The web app's icons, drawn from the game's sprites: a landing spot with an ant on the forest
floor. tools/web/make_icons.py SPRITES_DIR OUT_DIR writes icon-192.png and icon-512.png (and
the SVG they come from) with rsvg-convert."""
import base64
import pathlib
import subprocess
import sys


def embed(path, x, y, size):
    data = base64.b64encode(path.read_bytes()).decode()
    return (f'<image x="{x}" y="{y}" width="{size}" height="{size}" '
            f'href="data:image/svg+xml;base64,{data}"/>')


def main():
    sprites, out = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    out.mkdir(parents=True, exist_ok=True)
    # A full-bleed square (maskable): the picture stays inside the middle 80 %.
    svg = ('<svg xmlns="http://www.w3.org/2000/svg" width="512" height="512" viewBox="0 0 512 512">'
           '<rect width="512" height="512" fill="#2c4a25"/>'
           + embed(sprites / "bg_forest_floor.svg", -128, -128, 768)
           + embed(sprites / "node_landing_spot.svg", 76, 76, 360)
           + embed(sprites / "bug_ant_1.svg", 146, 146, 220)
           + "</svg>")
    (out / "icon.svg").write_text(svg)
    for size in (192, 512):
        subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), "-o",
                        str(out / f"icon-{size}.png"), str(out / "icon.svg")], check=True)


if __name__ == "__main__":
    main()
