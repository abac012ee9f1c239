#!/bin/sh
# Redraws the gecko's screenshots: a close-up in each skin's look (gecko-look), all looks side by
# side, the hit flash over a patterned skin, the menu viewer and the gecko running in play (the real
# game, headless). Run from the repository root after building into build/.
set -e
gecko=${GECKO:-build/gecko}
look=${LOOK:-build/tools/gecko-look}
out=${OUT:-docs/screenshots}
taps=$(mktemp -d)
trap 'rm -rf "$taps"' EXIT

looks="gecko_default gecko_female gecko_red gecko_green gecko_brown gecko_lightgreen gecko_orange gecko_lightpink
gecko_grey gecko_pink gecko_lightyellow"
all=""
for m in $looks; do
    "$look" "$out/gecko_skin_${m#gecko_}.png" --material "$m"
    all="$all --material $m"
done
# shellcheck disable=SC2086
"$look" "$out/gecko_skins_all.png" --sheet 1 $all
"$look" "$out/gecko_hit_flash.png" --material gecko_female --material gecko_hit_red

# The menu viewer in the red skin (skin 2), and the red gecko running to the right-hand node on stage 2
# (past the first level's tutorial).
"$gecko" --headless --frames 40 --pref CURRENT_SELECTED_SKIN=2 --pref SKIN_UNLOCKED2=1 --pref SKIN_BOUGHT2=1 \
    --screenshot "$out/gecko_menu_red.png"
echo '[{"frame":60,"x":860,"y":1100}]' > "$taps/run.json"
"$gecko" --headless --story --frames 68 --script "$taps/run.json" --pref STAGE_INDEX=2 --pref CURRENT_SELECTED_SKIN=2 \
    --pref SKIN_UNLOCKED2=1 --pref SKIN_BOUGHT2=1 --screenshot "$out/gecko_in_play.png"
