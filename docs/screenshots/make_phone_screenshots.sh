#!/bin/sh
# Redraws the phone-shape screenshots: the menu, the play HUD and the pause screen on a 9:20 phone
# with a notch and a gesture bar (1080x2400, insets 130 top and 60 bottom) and on a 3:4 screen
# (1080x1440), with the real game, headless. Run from the repository root after building into build/.
# The pause button's place is read from the state dump, since it moves with the shape.
set -e
gecko=${GECKO:-build/gecko}
out=${OUT:-docs/screenshots}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

shoot() {  # name, --screen, --safe-area
    "$gecko" --headless --screen "$2" --safe-area "$3" --frames 40 --screenshot "$out/phone_menu_$1.png"
    "$gecko" --headless --screen "$2" --safe-area "$3" --story --pref TUTO_COMPLETED=1 --frames 60 \
        --screenshot "$out/phone_play_$1.png"
    "$gecko" --headless --screen "$2" --safe-area "$3" --story --pref TUTO_COMPLETED=1 --frames 20 \
        --dump-state "$work/play.json"
    python3 -c 'import json,sys
b = next(b for b in json.load(open(sys.argv[1]))["buttons"] if b["name"] == "PauseButton")
json.dump([{"frame": 20, "x": b["x"] + b["w"] // 2, "y": b["y"] + b["h"] // 2}], sys.stdout)' "$work/play.json" \
        > "$work/pause.json"
    "$gecko" --headless --screen "$2" --safe-area "$3" --story --pref TUTO_COMPLETED=1 --frames 60 \
        --script "$work/pause.json" --screenshot "$out/phone_pause_$1.png"
}

shoot 9x20_notch 1080x2400 130,0,60,0
shoot 3x4 1080x1440 0,0,0,0
