#!/bin/sh
# Redraws the shell's screenshots (menu, pause, settings, credits, stage and game complete, in English and
# French) with the real game, headless. Run from the repository root after building into build/.
# Tap positions come from the state dump's "buttons" (taps.py), wherever the layout puts them.
set -e
gecko=${GECKO:-build/gecko}
out=${OUT:-docs/screenshots}
taps=$(mktemp -d)
trap 'rm -rf "$taps"' EXIT

tap="python3 $(dirname "$0")/taps.py $gecko"
$tap "$taps/credits.json" "" CreditsButton@5
$tap "$taps/pause.json" "--story" PauseButton@20
$tap "$taps/shop.json" "" ShopButton@5
$tap "$taps/endless.json" "" EndlessModeButton@5   # still locked
# Taps on both sides until the gecko, with no shield, meets an enemy.
python3 -c 'import json,sys; json.dump([{"frame":30+i*12,"x":860 if i%2 else 220,"y":1100} for i in range(40)], sys.stdout)' \
    > "$taps/fall.json"
# Settings with music on, effects and vibration switched off.
$tap "$taps/settings_off.json" "" SettingsButton@5 SfxSwitch@30 HapticSwitch@34
# The question asked before the story is reset (settings, then Reset progress).
$tap "$taps/reset.json" "" SettingsButton@5 ResetProgressButton@30

for lang in en fr; do
    "$gecko" --headless --language $lang --frames 40 --screenshot $out/menu_$lang.png
    "$gecko" --headless --language $lang --frames 60 --script "$taps/settings_off.json" \
        --screenshot $out/settings_$lang.png
    "$gecko" --headless --language $lang --frames 60 --script "$taps/reset.json" \
        --screenshot $out/reset_confirm_$lang.png
    "$gecko" --headless --language $lang --frames 40 --script "$taps/credits.json" \
        --screenshot $out/credits_$lang.png
    "$gecko" --headless --language $lang --story --frames 60 --script "$taps/pause.json" \
        --screenshot $out/pause_$lang.png
    # The bot plays the last level of the last stage to its end and reads the ending through; the
    # shot is taken once the game-complete screen has slid in, its stars in flight over the story's
    # totals, before the bot presses on.
    ending="--headless --language $lang --story --autoplay --pref STAGE_INDEX=4 --pref LEVEL_INDEX=10"
    done_at=$(python3 "$(dirname "$0")/first_frame.py" "$gecko" \
        "any(s['screen'] == 'GameCompleteOverlay' for s in d['screenLog'])" 1 4000 $ending)
    "$gecko" $ending --frames $((done_at + 20)) --screenshot $out/game_complete_$lang.png
    # Stage 2's last level played to its end: the stage-complete screen.
    "$gecko" --headless --language $lang --story --autoplay --pref STAGE_INDEX=2 --pref LEVEL_INDEX=10 \
        --pref isEndlessStageNotificationShown_3=1 --frames 800 --screenshot $out/stage_complete_$lang.png
    "$gecko" --headless --language $lang --story --pref REMAINING_LIFE=0 --pref STAGE_INDEX=2 \
        --script "$taps/fall.json" --frames 400 --screenshot $out/level_fail_$lang.png
    "$gecko" --headless --language $lang --frames 40 --script "$taps/shop.json" --screenshot $out/shop_$lang.png
    "$gecko" --headless --language $lang --frames 40 --script "$taps/endless.json" \
        --screenshot $out/endless_locked_$lang.png
done
