#!/bin/sh
# Redraws the gecko-server pages as Chromium shows them: the board page on a phone and a desktop
# (a hundred players and the visitor's own row, drawn by the board page test), and the statistics
# page after five bot runs sent their events. Run from the repository root after building into
# build/ with the tests.
set -e
gecko=${GECKO:-build/gecko}
server=${GECKO_SERVER:-build/src/server/gecko-server}
tests=${GECKO_SERVER_TESTS:-build/tests/server/gecko_tests_server}
out=${OUT:-docs/screenshots}
port=${PORT:-18766}
work=$(mktemp -d)
trap 'kill $pid 2>/dev/null; rm -rf "$work"' EXIT

"$tests" --gtest_filter='BoardPage.ChromiumShowsTheTopHundredAndTheVisitorsOwnRow' > "$work/test.log"
for f in server_board_phone server_board_desktop; do
    cp "$(dirname "$tests")/../../screenshots/$f.png" "$out/$f.png"
done

"$server" --db "$work/boards.db" --port $port --app-key-settings data/Config/LeaderboardSettings.json \
    --insecure-scores --access-log off > "$work/server.log" 2>&1 &
pid=$!
url=http://127.0.0.1:$port
until curl -sf $url/v1/health > /dev/null; do sleep 0.1; done
for seed in 1 2 3; do
    "$gecko" --headless --seed $seed --endless 1 --autoplay --leaderboard-url $url --analytics-url $url > /dev/null 2>&1
done
for stage in 1 2; do
    "$gecko" --headless --story --autoplay --pref STAGE_INDEX=$stage --frames 2400 --analytics-url $url > /dev/null 2>&1
done
chromium --headless=new --no-sandbox --disable-gpu --no-first-run --disable-extensions --hide-scrollbars \
    --user-data-dir="$work/profile" --virtual-time-budget=4000 --window-size=900,1440 \
    --screenshot="$out/server_stats.png" "$url/stats" 2> "$work/chromium.err"
