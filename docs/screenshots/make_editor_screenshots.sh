#!/bin/sh
# Redraws the level editor screenshots after a build: a template open with its first panel
# filled, then the same panel edited by a tap-and-type script (a typed speed, a size the game
# refuses shown in red with its reason, the path list open). Nothing is saved.
set -e
cd "$(dirname "$0")/../.."
out=docs/screenshots
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
build/gecko --headless --editor Orbit_Twin_Counter --frames 40 --screenshot "$out/editor_open.png"
cat > "$tmp/edit.json" <<'JSON'
[{"frame": 10, "x": 390, "y": 1236}, {"frame": 13, "text": "2.5"}, {"frame": 14, "key": "Return"},
 {"frame": 20, "x": 390, "y": 1428}, {"frame": 23, "text": "99"}, {"frame": 24, "key": "Return"},
 {"frame": 30, "x": 920, "y": 1140}]
JSON
build/gecko --headless --editor Orbit_Twin_Counter --script "$tmp/edit.json" --frames 40 \
  --screenshot "$out/editor_panel_edited.png"
