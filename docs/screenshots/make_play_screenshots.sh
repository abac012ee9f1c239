#!/bin/sh
# Redraws the play scene's screenshots with the real game, headless: a frame of each stage, the
# top bar's font and outline, the slice's moments (level badge and power-charge box, a bug's
# coins in flight, the red hit flash, the fatal zoom) and the endless stage picker. The moments
# are found in the state dumps (first_frame.py), so they follow the game when it changes. Run from
# the repository root after building into build/.
set -e
gecko=${GECKO:-build/gecko}
out=${OUT:-docs/screenshots}
here=$(dirname "$0")
taps=$(mktemp -d)
trap 'rm -rf "$taps"' EXIT

for stage in 1 2 3 4; do
    "$gecko" --headless --story --autoplay --pref STAGE_INDEX=$stage --frames 300 --screenshot $out/stage$stage.png
done
# Stage 2: the top bar with all its boxes (stage 1 brings them back one tutorial at a time).
"$gecko" --headless --story --autoplay --pref STAGE_INDEX=2 --frames 600 --screenshot $out/play_font_outline.png
"$gecko" --headless --story --pref STAGE_INDEX=2 --pref REMAINING_POWER_CHARGE=3 --frames 30 \
    --screenshot $out/level_number_and_power_charge.png

# A bug's coins fly to the coin box for about 25 frames after the bot lands on it (the second
# bug: the first one's tutorial covers the flight).
eat=$(python3 "$here/first_frame.py" "$gecko" "d['coins'] > 105" 1 10000 --headless --story --autoplay)
"$gecko" --headless --story --autoplay --frames $((eat + 8)) --screenshot $out/coin_flight.png

# A tap on stage 2 sends the gecko into the first node's hands; the flash lasts 0.3 s.
echo '[{"frame":30,"x":300,"y":1200}]' > "$taps/run_in.json"
hit=$(python3 "$here/first_frame.py" "$gecko" "d['shields'] < 3" 30 600 \
    --headless --story --pref STAGE_INDEX=2 --script "$taps/run_in.json")
"$gecko" --headless --story --pref STAGE_INDEX=2 --script "$taps/run_in.json" --frames $((hit + 3)) \
    --screenshot $out/hit_red_gecko.png

# The same with no shield left: the camera closes in on the gecko before the level-fail screen.
over=$(python3 "$here/first_frame.py" "$gecko" "d['gameOver']" 30 600 \
    --headless --story --pref STAGE_INDEX=3 --pref REMAINING_LIFE=0 --script "$taps/run_in.json")
"$gecko" --headless --story --pref STAGE_INDEX=3 --pref REMAINING_LIFE=0 --script "$taps/run_in.json" \
    --frames $((over + 30)) --screenshot $out/fatal_zoom.png

# The menu's endless button with stages 1 and 2 open.
python3 "$(dirname "$0")/taps.py" "$gecko" "$taps/endless.json" \
    "--pref ENDLESS_MODE_STAGE_1=1 --pref ENDLESS_MODE_STAGE_2=1 --pref LAST_STAGE_UNLOCKED=2" EndlessModeButton@5
"$gecko" --headless --pref ENDLESS_MODE_STAGE_1=1 --pref ENDLESS_MODE_STAGE_2=1 --pref LAST_STAGE_UNLOCKED=2 \
    --frames 40 --script "$taps/endless.json" --screenshot $out/endless_stage_picker.png
