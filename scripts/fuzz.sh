#!/usr/bin/env bash
# scripts/fuzz.sh [SECONDS]: builds the libFuzzer targets of tests/fuzz with
# clang (ASan + UBSan) into build-fuzz/, seeds each from data/ and runs each
# for SECONDS (default 20). Exits non-zero on any crash, leak or timeout; the
# input that did it is kept in build-fuzz/artifacts/.
#
# GECKO_FUZZ_PARALLEL   targets run at once (default: half the cores, at most 6)
# GECKO_FUZZ_TARGETS    a space-separated subset of the targets
# GECKO_FUZZ_JOBS       compile jobs for the build (default: every core)
# GECKO_FUZZ_BUDGET     CI: seconds of fuzzing for the whole stage; each target then gets
#                       BUDGET*PARALLEL/TARGETS seconds (at least 5, at most SECONDS)
set -euo pipefail
cd "$(dirname "$0")/.."

SECONDS_EACH="${1:-20}"
BUILD_DIR=build-fuzz
CORES="$(nproc)"
PARALLEL="${GECKO_FUZZ_PARALLEL:-$(( CORES / 2 > 6 ? 6 : (CORES / 2 < 1 ? 1 : CORES / 2) ))}"

# clang and its fuzzer runtime; the rest comes from scripts/setup.sh.
./scripts/install-missing.sh clang libclang-rt-14-dev

cmake -S . -B "$BUILD_DIR" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGECKO_FUZZ=ON \
  -DGECKO_BUILD_TESTS=OFF -DGECKO_BUILD_BENCH=OFF >/dev/null
ALL_TARGETS=(fuzz_stage fuzz_node_template fuzz_art_layout fuzz_designer_config fuzz_save_file
  fuzz_tap_script fuzz_json_record fuzz_localization
  # Endless tables, engagement tables, links, leaderboard and analytics inputs.
  fuzz_endless_node_list fuzz_endless_complexity fuzz_endless_stage fuzz_endless_config fuzz_quiz fuzz_tutorials
  fuzz_cutscene fuzz_outside_links fuzz_outside_address fuzz_leaderboard_settings fuzz_leaderboard_reply
  fuzz_analytics_config fuzz_analytics_spool fuzz_country_reply
  # The game server's readers (requests, route bodies, tokens, proxy headers, event batches).
  fuzz_http_request fuzz_server_routes fuzz_token fuzz_client_address fuzz_events
)
TARGETS=(${GECKO_FUZZ_TARGETS:-${ALL_TARGETS[@]}})
if [ -n "${GECKO_FUZZ_BUDGET:-}" ]; then
  share=$(( GECKO_FUZZ_BUDGET * PARALLEL / ${#TARGETS[@]} ))
  (( share < 5 )) && share=5
  (( share < SECONDS_EACH )) && SECONDS_EACH=$share
fi
cmake --build "$BUILD_DIR" -j"${GECKO_FUZZ_JOBS:-$CORES}" --target "${TARGETS[@]}" >/dev/null

# Seeds are made afresh from the data files on every run; what the fuzzer
# learns is kept in corpus/ across runs.
seed_from() {
  local dir="$BUILD_DIR/seeds/$1"; shift
  rm -rf "$dir"; mkdir -p "$dir" "$BUILD_DIR/corpus/${dir##*/}"
  local f
  for f in "$@"; do [ -f "$f" ] && cp "$f" "$dir/"; done
  return 0
}
seed_from fuzz_stage data/Stages/*.json
seed_from fuzz_node_template data/Enemies/*.json
seed_from fuzz_art_layout data/LevelArts/*.json
seed_from fuzz_designer_config data/Config/*.json
seed_from fuzz_json_record data/Config/*.json data/LevelArts/*.json data/Enemies/*.json
seed_from fuzz_localization data/Localization/*.json
seed_from fuzz_save_file
echo '{"m_upgrades":[{"m_upgradeIndex":0,"m_upgradeType":1,"m_name":"Speed 1","m_effectValue":1.5,"m_price":50},{"m_upgradeIndex":2,"m_upgradeType":2,"m_name":"Shield 3","m_effectValue":1,"m_price":300}]}' \
  > "$BUILD_DIR/seeds/fuzz_save_file/upgrade.json"
seed_from fuzz_tap_script
echo '[{"frame": 60, "x": 270, "y": 1500}, {"frame": 90.5, "x": 810, "y": 1500}]' > "$BUILD_DIR/seeds/fuzz_tap_script/taps.json"

# Seeds for the game server's readers: requests as clients send them, bodies, tokens, headers.
seed_from fuzz_http_request
printf 'GET /v1/boards/Distance%%20Leaderboard/top?limit=5 HTTP/1.1\r\nHost: h\r\nAuthorization: Bearer x\r\n\r\n' \
  > "$BUILD_DIR/seeds/fuzz_http_request/get"
printf 'POST /v1/runs HTTP/1.1\r\nContent-Length: 2\r\nExpect: 100-continue\r\n\r\n{}' > "$BUILD_DIR/seeds/fuzz_http_request/post"
printf 'PUT /v1/boards/x/me HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n0\r\n\r\n' \
  > "$BUILD_DIR/seeds/fuzz_http_request/chunked"
seed_from fuzz_server_routes
printf '\000{"app_key":"fuzz-app-key-0123456789","custom_id":"fuzz-device-000000002","create":true,"display_name":"Ana"}' \
  > "$BUILD_DIR/seeds/fuzz_server_routes/login"
printf '\202{"board":"Distance Leaderboard"}' > "$BUILD_DIR/seeds/fuzz_server_routes/run"
printf '\203{"value":40,"run_token":"e30.AAAA"}' > "$BUILD_DIR/seeds/fuzz_server_routes/submit"
printf '\005{"app_key":"fuzz-app-key-0123456789","events":[{"id":"e-1","time":"2026-12-24T06:10:00.123Z","session":"s","device":"d","kind":"SESSION","name":"session","sink":"analytics","parameters":[{"name":"session_length","type":"integer","value":0},{"name":"wallet_coin","type":"double","value":150.0}]}]}' \
  > "$BUILD_DIR/seeds/fuzz_server_routes/events"
seed_from fuzz_token
printf 'eyJwaWQiOiJhIiwidHlwIjoic2Vzc2lvbiIsImV4cCI6MTAwfQ.c2lnbmF0dXJl' > "$BUILD_DIR/seeds/fuzz_token/token"
seed_from fuzz_client_address
printf '10.0.0.1\n203.0.113.7, 10.0.0.1\na=1; gecko_session=abc.def\n' > "$BUILD_DIR/seeds/fuzz_client_address/proxied"
printf '::ffff:10.0.0.1\n2001:db8::1,198.51.100.2\ngecko_session=\n' > "$BUILD_DIR/seeds/fuzz_client_address/mapped"
seed_from fuzz_events
printf '%s' '[{"id":"e-1","time":"2026-12-24T06:10:00.123Z","session":"s","device":"d","kind":"MATCH","name":"match","sink":"analytics","parameters":[{"name":"game_mode","type":"string","value":"story"},{"name":"end_reason","type":"string","value":"win"},{"name":"game_tier","type":"string","value":"stage1"},{"name":"game_level","type":"string","value":"2_stage1_4"}]},{"id":"e-2","time":"2026-12-24T06:10:01.000Z","session":"s","device":"d","kind":"SESSION","name":"session","sink":"analytics","parameters":[{"name":"session_length","type":"integer","value":0},{"name":"wallet_coin","type":"double","value":150.0}]}]' \
  > "$BUILD_DIR/seeds/fuzz_events/batch.json"
# Endless tables, engagement tables, links, leaderboard and analytics inputs.
seed_from fuzz_endless_node_list data/EndlessMode/NodeList.json
seed_from fuzz_endless_complexity data/EndlessMode/Complexity.json
seed_from fuzz_endless_stage data/EndlessMode/Stages/*.json
seed_from fuzz_endless_config data/Config/EndlessModeStageManager.json
seed_from fuzz_quiz data/Config/QuizSO.json
seed_from fuzz_tutorials data/Config/TutoPopupManager.json
seed_from fuzz_cutscene data/Cutscenes/*.json data/Config/CutscenesManager.json
seed_from fuzz_outside_links data/Config/OutsideLinks.json data/Config/FeedbackManager.json
seed_from fuzz_leaderboard_settings data/Config/LeaderboardSettings.json
seed_from fuzz_analytics_config data/Config/AnalyticsManager.json
seed_from fuzz_outside_address
S="$BUILD_DIR/seeds"
printf 'https://geckorun.example/store?x=1#top' > "$S/fuzz_outside_address/web"
printf 'mailto:feedback@geckorun.example?subject=Gecko%%20Run' > "$S/fuzz_outside_address/mail"
printf 'https://user@[::1]:8443/a' > "$S/fuzz_outside_address/host"
seed_from fuzz_leaderboard_reply
echo '{"entries":[{"position":0,"player_id":"a1b2c3d4","display_name":"","value":42},{"position":1,"player_id":"ffee","value":9223372036854775807}]}' \
  > "$S/fuzz_leaderboard_reply/board.json"
seed_from fuzz_country_reply
echo '{"country":"FR","region":"IDF","city":"Paris"}' > "$S/fuzz_country_reply/reply.json"
seed_from fuzz_analytics_spool
{
  echo '{"id":"e1","time":"2027-01-04T10:00:00Z","session":"s1","device":"d1","kind":"custom","name":"match","sink":"analytics","parameters":[{"name":"stage","type":"integer","value":2},{"name":"mode","type":"string","value":"story"},{"name":"t","type":"double","value":1.5}]}'
  echo '{"id":"e2","time":"2027-01-04T10:00:01Z","session":"s1","kind":"custom","name":"win","sink":"attribution","parameters":[]}'
  echo '{"id":"broken'
} > "$S/fuzz_analytics_spool/spool.jsonl"

# Every member name of the data files, and JSON's own tokens, as a dictionary.
DICT="$BUILD_DIR/json.dict"
{
  printf '"{"\n"}"\n"["\n"]"\n":"\n","\n"true"\n"false"\n"null"\n"-"\n"e+"\n"1e300"\n"\\\\u0000"\n'
  printf '"\\"entries\\""\n"\\"position\\""\n"\\"value\\""\n"\\"country\\""\n"\\"parameters\\""\n"https://"\n"mailto:"\n"?cc="\n'
  printf '"\\"frame\\""\n"\\"x\\""\n"\\"y\\""\n"\\"r\\""\n"\\"g\\""\n"\\"b\\""\n"\\"a\\""\n"\\"z\\""\n'
  grep -rhoE '"m_[A-Za-z0-9_]+"' data src | sort -u | sed 's/"/\\"/g; s/.*/"&"/'
} > "$DICT"

mkdir -p "$BUILD_DIR/artifacts" "$BUILD_DIR/logs"
run_one() {
  local t="$1"
  "$BUILD_DIR/tests/fuzz/$t" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -dict="$DICT" -print_final_stats=1 -artifact_prefix="$BUILD_DIR/artifacts/$t-" \
    "$BUILD_DIR/corpus/$t" "$BUILD_DIR/seeds/$t" >"$BUILD_DIR/logs/$t.log" 2>&1
}

echo "== fuzzing ${#TARGETS[@]} targets for ${SECONDS_EACH}s each, $PARALLEL at a time"
declare -A pids=()
failed=()
wait_one() {
  local t
  for t in "${!pids[@]}"; do
    if ! kill -0 "${pids[$t]}" 2>/dev/null; then
      wait "${pids[$t]}" || failed+=("$t")
      unset "pids[$t]"
      return
    fi
  done
  sleep 1
}
for t in "${TARGETS[@]}"; do
  while ((${#pids[@]} >= PARALLEL)); do wait_one; done
  run_one "$t" &
  pids[$t]=$!
done
while ((${#pids[@]})); do wait_one; done

for t in "${TARGETS[@]}"; do
  done_line="$(grep -aE '^#[0-9]+[[:space:]]+DONE' "$BUILD_DIR/logs/$t.log" | tail -1 || true)"
  execs="$(grep -aE '^stat::number_of_executed_units' "$BUILD_DIR/logs/$t.log" | awk '{print $2}' || true)"
  printf '%-22s %s execs  %s\n' "$t" "${execs:-?}" "${done_line:-no DONE line}"
done
if ((${#failed[@]})); then
  for t in "${failed[@]}"; do
    echo "== $t FAILED (build-fuzz/logs/$t.log):"
    grep -aE 'ERROR|SUMMARY|fuzz check failed|Test unit written' "$BUILD_DIR/logs/$t.log" | head -20
  done
  exit 1
fi
echo "fuzz: ${#TARGETS[@]} passed, 0 failed"
