#!/bin/sh
# Redraws the quiz and tutorial screenshots in English and French with the real game, headless
# (the level-fail screen with its fact card comes from make_shell_screenshots.sh). Run from the
# repository root after building into build/.
set -e
gecko=${GECKO:-build/gecko}
out=${OUT:-docs/screenshots}
taps=$(mktemp -d)
trap 'rm -rf "$taps"' EXIT

# A power charge off the level's first node (the top bar's power-charge box), then blind hops on
# both sides until an enemy catches the gecko on a hop the quiz is offered for.
python3 -c 'import json,sys; json.dump([{"frame":80,"x":942,"y":214}]+[{"frame":201+i*12,"x":800 if i%2 else 280,"y":700} for i in range(60)], sys.stdout)' \
    > "$taps/quiz.json"

for lang in en fr; do
    "$gecko" --headless --language $lang --story --pref REMAINING_LIFE=0 --pref STAGE_INDEX=2 \
        --pref REMAINING_POWER_CHARGE=9 --script "$taps/quiz.json" --frames 620 --screenshot $out/quiz_$lang.png \
        --dump-state "$taps/quiz_$lang.dump.json"
    # The same question answered wrong (the first question's right answer is the first): the
    # verdict, the right answer named and its button lit.
    python3 -c 'import json,sys
taps = [t for t in json.load(open(sys.argv[1])) if t["frame"] < 620]
b = [b for b in json.load(open(sys.argv[2]))["buttons"] if b["name"] == "AnswerButton2"][0]
taps.append({"frame": 622, "x": b["x"] + b["w"] / 2, "y": b["y"] + b["h"] / 2})
json.dump(taps, sys.stdout)' "$taps/quiz.json" "$taps/quiz_$lang.dump.json" > "$taps/quiz_wrong.json"
    "$gecko" --headless --language $lang --story --pref REMAINING_LIFE=0 --pref STAGE_INDEX=2 \
        --pref REMAINING_POWER_CHARGE=9 --script "$taps/quiz_wrong.json" --frames 650 \
        --screenshot $out/quiz_wrong_$lang.png
    # The bot on a fresh stage 1, at the power-charge tutorial (level 3).
    "$gecko" --headless --language $lang --story --autoplay --frames 1640 --screenshot $out/tutorial_$lang.png
done
