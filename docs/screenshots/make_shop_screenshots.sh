#!/bin/sh
# Redraws the shop screenshots (the Upgrades tab in its three button looks, the Skins tab in
# English and French) with the real game, headless, from the menu's shop button. Run from the
# repository root after building into build/.
set -e
gecko=${GECKO:-build/gecko}
out=${OUT:-docs/screenshots}
taps=$(mktemp -d)
trap 'rm -rf "$taps"' EXIT

# The menu's shop button; then the Skins tab and one step right in the carousel.
menu="--headless --pref IS_FIRST_CUTSCENE_PLAYED=1"
tap="python3 $(dirname "$0")/taps.py $gecko"
$tap "$taps/shop.json" "--pref IS_FIRST_CUTSCENE_PLAYED=1" ShopButton@40
$tap "$taps/skins.json" "--pref IS_FIRST_CUTSCENE_PLAYED=1 --pref Money=1000 --pref STAGE_INDEX=2" ShopButton@40 \
    SkinsTab@80 NextSkinButton@120 NextSkinButton@170
# The speed row bought up to its last level (its level lives in the save file, not a preference).
$tap "$taps/max.json" "--pref IS_FIRST_CUTSCENE_PLAYED=1 --pref Money=1000" ShopButton@40 BuyUpgradeButton#1@80 \
    BuyUpgradeButton#1@110 BuyUpgradeButton#1@140

"$gecko" $menu --pref Money=1000 --script "$taps/shop.json" --frames 100 --screenshot $out/shop_upgrades_canbuy.png
"$gecko" $menu --pref Money=10 --script "$taps/shop.json" --frames 100 --screenshot $out/shop_upgrades_cannotafford.png
"$gecko" $menu --pref Money=1000 --pref REMAINING_LIFE=5 --pref REMAINING_POWER_CHARGE=5 \
    --script "$taps/max.json" --frames 200 --screenshot $out/shop_upgrades_max.png
for lang in en fr; do
    "$gecko" $menu --language $lang --pref Money=1000 --pref STAGE_INDEX=2 --script "$taps/skins.json" --frames 260 \
        --screenshot $out/shop_skins_$lang.png
done
