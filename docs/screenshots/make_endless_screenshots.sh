#!/bin/sh
# Redraws the endless screenshots with the real game, headless: a run of each of the four
# stages under way, and the end-of-run screen of a gecko with no shields. Run from the
# repository root after building into build/.
set -e
gecko=${GECKO:-build/gecko}
out=${OUT:-docs/screenshots}
for stage in 1 2 3 4; do
    "$gecko" --headless --endless $stage --autoplay --frames 900 --screenshot $out/endless_stage$stage.png
done
"$gecko" --headless --endless 1 --autoplay --pref REMAINING_LIFE=0 --frames 2400 --screenshot $out/endless_run_end.png
