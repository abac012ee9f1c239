#!/bin/sh
# Redraws the endless screenshots with the real game, headless: a run of each of the four
# stages under way, and the end-of-run screen of a gecko with no shields. Run from the
# repository root after building into build/.
set -e
gecko=${GECKO:-build/gecko}
out=${OUT:-docs/screenshots}
# The bot waits a while for its first gap: each picture is taken once the run is three nodes in.
for stage in 1 2 3 4; do
    under_way=$(python3 "$(dirname "$0")/first_frame.py" "$gecko" "d['endless']['distance'] >= 3" 1 6000 \
        --headless --endless $stage --autoplay)
    "$gecko" --headless --endless $stage --autoplay --frames $((under_way + 20)) --screenshot $out/endless_stage$stage.png
done
"$gecko" --headless --endless 1 --autoplay --pref REMAINING_LIFE=0 --frames 1520 --screenshot $out/endless_run_end.png
