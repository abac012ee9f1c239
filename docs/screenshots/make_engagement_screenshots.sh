#!/bin/sh
# Redraws the screenshots of the call-to-action popup, the rating dialog and one slide of each
# cutscene, in English and French, with the real game, headless. Run from the repository root after
# building into build/. Each screen is reached through stored values (--pref), as a player would
# reach it after some launches:
#   popup   : launch days and boots past the thresholds (NUMBER_OF_LAUNCH, LAST_LAUNCH, NUMBER_OF_BOOT)
#   rating  : three counted boots (FEEDBACK_NUMBER_OF_BOOT) and the bot finishing a stage (the question
#             comes over the stage's skin notices)
#   cutscene: the menu's play button (the opening), or the bot finishing stage n from its last level;
#             the shot is taken before the bot reads on (it stays AutoplayBot::READ_FRAMES on a slide).
# The frame each cutscene starts on is in the dump's "screenLog".
set -e
gecko=${GECKO:-build/gecko}
out=${OUT:-docs/screenshots}
taps=$(mktemp -d)
trap 'rm -rf "$taps"' EXIT

python3 "$(dirname "$0")/taps.py" "$gecko" "$taps/opening.json" "" PlayButton@5 CutsceneNextButton@40

# Where the bot starts to end stage n: its last level (stage 1 from its start, which a jump to its
# last level does not play through).
start_of() {
    if [ "$1" = 1 ]; then echo ""; else echo "--pref STAGE_INDEX=$1 --pref LEVEL_INDEX=10"; fi
}
# The frame a screen ($2) first comes on when the bot ends stage $1 (more options after them).
first_frame() {
    n=$1
    screen=$2
    shift 2
    "$gecko" --headless --story --autoplay $(start_of $n) "$@" --frames 8000 --dump-state "$taps/stage$n.json" >/dev/null 2>&1
    python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); print(next(e["frame"] for e in d["screenLog"] if e["screen"]==sys.argv[2]))' \
        "$taps/stage$n.json" "$screen"
}

for lang in en fr; do
    "$gecko" --headless --language $lang --pref NUMBER_OF_LAUNCH=5 --pref LAST_LAUNCH=2026-01-01 \
        --pref NUMBER_OF_BOOT=10 --frames 40 --screenshot $out/cta_$lang.png
    "$gecko" --headless --language $lang --frames 70 --script "$taps/opening.json" --screenshot $out/cutscene_0_$lang.png
done
for n in 1 2 3 4; do
    start=$(first_frame $n CutscenePanel)
    for lang in en fr; do
        "$gecko" --headless --language $lang --story --autoplay $(start_of $n) --frames $((start + 20)) \
            --screenshot $out/cutscene_${n}_$lang.png
    done
done
start=$(first_frame 2 RatingDialog --pref FEEDBACK_NUMBER_OF_BOOT=3)
for lang in en fr; do
    "$gecko" --headless --language $lang --story --autoplay --pref FEEDBACK_NUMBER_OF_BOOT=3 --pref STAGE_INDEX=2 \
        --pref LEVEL_INDEX=10 --frames $((start + 20)) --screenshot $out/rating_$lang.png
done
