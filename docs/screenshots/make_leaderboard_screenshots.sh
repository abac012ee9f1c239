#!/bin/sh
# Redraws the leaderboard panel's screenshots (English and French) with the real game, headless:
# a local gecko-server with a few rival players, one endless run of ours posted to it, then the
# menu's leaderboard button. Run from the repository root after building into build/.
set -e
gecko=${GECKO:-build/gecko}
server=${GECKO_SERVER:-build/src/server/gecko-server}
out=${OUT:-docs/screenshots}
port=${PORT:-18765}
work=$(mktemp -d)
trap 'kill $pid 2>/dev/null; rm -rf "$work"' EXIT

printf gecko-run-local-play-key > "$work/app.key"   # the key data/Config/LeaderboardSettings.json holds
head -c 32 /dev/urandom | od -An -tx1 | tr -d ' \n' > "$work/secret"
"$server" --db "$work/boards.db" --port $port --app-key-file "$work/app.key" --secret-file "$work/secret" \
    --insecure-scores --access-log off > "$work/server.log" 2>&1 &
pid=$!
url=http://127.0.0.1:$port
until curl -sf $url/v1/health > /dev/null; do sleep 0.1; done

# Rivals, one run each on both boards.
i=0
for d in 61 48 35 30 22 14 9; do
    i=$((i + 1))
    s=$(curl -sf $url/v1/auth/custom -H 'Content-Type: application/json' \
        -d "{\"app_key\":\"gecko-run-local-play-key\",\"custom_id\":\"screenshot-rival-$i-0000\",\"create\":true}" |
        python3 -c 'import json,sys; print(json.load(sys.stdin)["session"])')
    curl -sf -X PUT "$url/v1/boards/Distance%20Leaderboard/me" -H "Authorization: Bearer $s" \
        -H 'Content-Type: application/json' -d "{\"value\":$d}" > /dev/null
    curl -sf -X PUT "$url/v1/boards/Score%20Leaderboard/me" -H "Authorization: Bearer $s" \
        -H 'Content-Type: application/json' -d "{\"value\":$((d * 7))}" > /dev/null
done

mkdir "$work/data"
"$gecko" --headless --endless 1 --autoplay --data-dir "$work/data" --leaderboard-url $url > /dev/null
python3 "$(dirname "$0")/taps.py" "$gecko" "$work/board.json" "" LeaderboardButton@5
for lang in en fr; do
    "$gecko" --headless --language $lang --data-dir "$work/data" --leaderboard-url $url --frames 60 \
        --script "$work/board.json" --screenshot $out/leaderboard_$lang.png
done
