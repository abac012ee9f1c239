#!/usr/bin/env bash
# scripts/load-test.sh [SECONDS]: load test of gecko-server on loopback only, bounded in time.
# Seeds 1,000,000 players on the distance board, runs the server on two cores (taskset) and
# drives it with wrk from other cores: 40 % around-me, 30 % top, 25 % submit, 5 % login.
# First on SQLite (goal: >= 5,000 requests/s with p99 <= 10 ms), then on Redis, next to what
# redis-benchmark measures for ZADD and ZREVRANK on the same machine in the same run.
# Then the scale-out: one instance on two cores, and three instances on two cores each behind
# HAProxy (deploy/haproxy.cfg), over a Redis primary with a replica acknowledging every write
# (goal: at least 2.5 times the one instance, p99 <= 10 ms).
# GECKO_LOAD_PARTS picks parts ("sqlite redis scale", the default, runs all).
# Not a ctest test: it takes a few minutes and wants an idle machine.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_PER_RUN="${1:-20}"
PLAYERS="${GECKO_LOAD_PLAYERS:-1000000}"
SESSIONS=2000
SERVER_CORES="${GECKO_LOAD_SERVER_CORES:-0,1}"
CLIENT_CORES="${GECKO_LOAD_CLIENT_CORES:-2-5}"
REDIS_CORE="${GECKO_LOAD_REDIS_CORE:-6}"
RATE="${GECKO_LOAD_RATE:-7000}"  # requests/s offered in the paced run
# GECKO_LOAD_REPLICAS: replicas the scale-out waits for on each write (1; 0 to see what WAIT costs)
PARTS="${GECKO_LOAD_PARTS:-sqlite redis scale}"
# Scale-out: three instances on two cores each, HAProxy, Redis primary and replica, wrk.
INSTANCE_CORES=(${GECKO_LOAD_INSTANCE_CORES:-0,1 2,3 4,5})
LB_CORES="${GECKO_LOAD_LB_CORES:-7,8}"
REPLICA_CORE="${GECKO_LOAD_REPLICA_CORE:-9}"
SCALE_CLIENT_CORES="${GECKO_LOAD_SCALE_CLIENT_CORES:-10-13}"

./scripts/install-missing.sh wrk redis-server redis-tools sqlite3 util-linux python3 haproxy openssl
GECKO_BUILD_TARGET=gecko-server ./scripts/setup.sh >/dev/null
SERVER=build/src/server/gecko-server
WORK="$(mktemp -d /tmp/gecko-load-XXXXXX)"
PIDS=()
cleanup() {
  for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
python3 -c 'import secrets; print(secrets.token_hex(16))' >"$WORK/app.key"
python3 -c 'import secrets; print(secrets.token_hex(32))' >"$WORK/secret"
APPKEY="$(cat "$WORK/app.key")"
KEYS=(--app-key-file "$WORK/app.key" --secret-file "$WORK/secret")

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
wait_for() {  # wait_for FILE TEXT SECONDS
  for _ in $(seq 1 $(( $3 * 10 ))); do grep -q "$2" "$1" 2>/dev/null && return 0; sleep 0.1; done
  echo "timed out waiting for '$2' in $1" >&2; cat "$1" >&2; return 1
}
start_server() {  # start_server LOG ARGS...: sets SERVER_PID and PORT ($CORES: other cores)
  local log="$1"; shift
  PORT="$(free_port)"
  taskset -c "${CORES:-$SERVER_CORES}" "$SERVER" --port "$PORT" --insecure-scores --login-limit 0 --write-limit 0 \
    --read-limit 0 --threads 96 --access-log off "${KEYS[@]}" "$@" >"$log" 2>&1 &
  SERVER_PID=$!
  PIDS+=("$SERVER_PID")
  wait_for "$log" "listening on" 300
}
stop_server() { kill -TERM "$SERVER_PID"; wait "$SERVER_PID" || true; }

# Sessions for wrk: log in $SESSIONS of the seeded players, then write the request mix.
make_mix() {  # make_mix PORT APPKEY
  python3 - "$1" "$2" "$SESSIONS" "$PLAYERS" "$WORK/mix.lua" <<'PY'
import http.client, json, random, sys
port, key, n, players, out = int(sys.argv[1]), sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), sys.argv[5]
c = http.client.HTTPConnection("127.0.0.1", port)
sessions = []
for i in random.Random(1).sample(range(players), n):
    c.request("POST", "/v1/auth/custom", json.dumps({"app_key": key, "custom_id": "load-device-%012d" % i, "create": True}),
              {"Content-Type": "application/json"})
    r = c.getresponse(); body = json.loads(r.read())
    sessions.append(body["session"])
with open(out, "w") as f:
    f.write("local sessions = {%s}\n" % ",".join('"%s"' % s for s in sessions))
    f.write("local appkey = %s\nlocal players = %d\n" % (json.dumps(key), players))
    f.write(r'''
local board = "/v1/boards/Distance%20Leaderboard"
math.randomseed(os.time())
request = function()
  local s = sessions[math.random(#sessions)]
  local h = {["Authorization"] = "Bearer " .. s, ["Content-Type"] = "application/json"}
  local r = math.random(100)
  if r <= 40 then
    return wrk.format("GET", board .. "/around/me?limit=8", h)
  elseif r <= 70 then
    return wrk.format("GET", board .. "/top?start=" .. math.random(0, 999) .. "&limit=8", h)
  elseif r <= 95 then
    return wrk.format("PUT", board .. "/me", h, '{"value":' .. math.random(0, 120000) .. '}')
  end
  local body = '{"app_key":"' .. appkey .. '","custom_id":"load-device-' ..
    string.format("%012d", math.random(0, players - 1)) .. '","create":true}'
  return wrk.format("POST", "/v1/auth/custom", {["Content-Type"] = "application/json"}, body)
end
done = function(summary, latency, requests)
  io.write(string.format("RESULT requests/s %.0f  p50 %.2f ms  p90 %.2f ms  p99 %.2f ms  max %.2f ms  errors %d  non-2xx %d\n",
    summary.requests / (summary.duration / 1e6), latency:percentile(50) / 1000, latency:percentile(90) / 1000,
    latency:percentile(99) / 1000, latency.max / 1000,
    summary.errors.connect + summary.errors.read + summary.errors.write + summary.errors.timeout, summary.errors.status))
end
''')
PY
}
wrk_once() {  # wrk_once PORT LABEL CONNECTIONS SCRIPT
  taskset -c "${WRK_CORES:-$CLIENT_CORES}" timeout $(( SECONDS_PER_RUN + 30 )) wrk -t4 -c"$3" -d"${SECONDS_PER_RUN}s" -s "$4" \
    "http://127.0.0.1:$1" | grep -E "RESULT|Socket errors|Non-2xx" | sed "s/^/$2: /"
}
run_wrk() {  # run_wrk PORT LABEL: a paced run near the goal's rate, then one flat out
  local c=48
  { cat "$WORK/mix.lua"; echo "delay = function() return $(( c * 1000 / RATE )) end"; } >"$WORK/paced.lua"
  echo "== $2: wrk ${SECONDS_PER_RUN}s, $c connections paced to about $RATE requests/s, server on cores $SERVER_CORES"
  wrk_once "$1" "$2, paced" "$c" "$WORK/paced.lua"
  echo "== $2: wrk ${SECONDS_PER_RUN}s, 32 connections flat out"
  wrk_once "$1" "$2, flat out" 32 "$WORK/mix.lua"
}

# seed_redis PORT: $PLAYERS players on the distance board, in the key layout RedisBoardStore uses.
seed_redis() {
  python3 - "$PLAYERS" <<'PY' | redis-cli -p "$1" --pipe | tail -1
import random, sys
n = int(sys.argv[1]); rnd = random.Random(2); out = sys.stdout
def cmd(*a):
    out.write("*%d\r\n" % len(a))
    for x in a:
        out.write("$%d\r\n%s\r\n" % (len(x.encode()), x))
for i in range(n):
    pid = "%032x" % i
    member = "%016d:%s" % (1760000000000 + i, pid)
    cmd("ZADD", "gecko:{Distance Leaderboard}:board", str(-(rnd.randrange(100000))), member)
    cmd("HSET", "gecko:{Distance Leaderboard}:best", pid, member)
    cmd("HSET", "{gecko}:names", pid, "Player_%06x" % i)
    cmd("HSET", "{gecko}:custom", "load-device-%012d" % i, pid)
PY
}
start_redis() {  # start_redis CORE LOG ARGS...: sets RPORT and REDIS_PID
  local core="$1" log="$2"; shift 2
  RPORT="$(free_port)"
  taskset -c "$core" redis-server --port "$RPORT" --bind 127.0.0.1 --save "" --appendonly no --dir "$WORK" \
    --repl-diskless-sync-delay 0 "$@" >"$log" 2>&1 &
  REDIS_PID=$!
  PIDS+=("$!")
  wait_for "$log" "Ready to accept connections" 30
}

if [[ " $PARTS " == *" sqlite "* ]]; then
echo "== SQLite: seeding $PLAYERS players"
start_server "$WORK/s0.log" --db "$WORK/boards.db"
stop_server
sqlite3 "$WORK/boards.db" <<SQL
BEGIN;
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < $PLAYERS - 1)
INSERT INTO players (player_id, custom_id, display_name) SELECT printf('%032x', i), printf('load-device-%012d', i),
  printf('Player_%06x', i) FROM n;
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < $PLAYERS - 1)
INSERT INTO scores SELECT 'Distance Leaderboard', printf('%032x', i), abs(random()) % 100000, 1760000000000 + i FROM n;
COMMIT;
SQL
T0=$(date +%s.%N)
start_server "$WORK/s1.log" --db "$WORK/boards.db"
echo "SQLite: start-up with the index rebuilt: $(python3 -c "print(round($(date +%s.%N) - $T0, 2))") s, server RSS $(( $(awk '/VmRSS/{print $2}' /proc/$SERVER_PID/status) / 1024 )) MB"
make_mix "$PORT" "$APPKEY"
run_wrk "$PORT" "SQLite"
stop_server
fi

if [[ " $PARTS " == *" redis "* ]]; then
echo "== Redis: seeding $PLAYERS players"
start_redis "$REDIS_CORE" "$WORK/redis.log"
seed_redis "$RPORT"
start_server "$WORK/r1.log" --redis "127.0.0.1:$RPORT"
make_mix "$PORT" "$APPKEY"
run_wrk "$PORT" "Redis"
stop_server

echo "== redis-benchmark on the same Redis (1,000,000 members), 32 clients"
SHA="$(redis-cli -p "$RPORT" SCRIPT LOAD "$(sed -n '/^const char\* const SUBMIT_LUA = R"(/,/^)";/p' src/server/RedisBoardStore.cpp | sed '1d;$d')")"
bench() { taskset -c "$CLIENT_CORES" redis-benchmark -p "$RPORT" -c 32 -n 300000 -r "$PLAYERS" -q "$@" | tr '\r' '\n' | grep -v '^$' | tail -1; }
# A set of its own, filled by the ZADD run itself, so that ZREVRANK finds most members.
ZADD="$(bench -n 2000000 ZADD '{gecko}:bench' __rand_int__ "m:__rand_int__")"
ZREVRANK="$(bench ZREVRANK '{gecko}:bench' "m:__rand_int__")"
SUBMIT="$(bench EVALSHA "$SHA" 3 'gecko:{Distance Leaderboard}:board' 'gecko:{Distance Leaderboard}:best' 'gecko:{Distance Leaderboard}:run:' \
  __rand_int__ 0000001760000000 __rand_int__ "" 604800)"
echo "ZADD: $ZADD"
echo "ZREVRANK: $ZREVRANK"
echo "submit-and-rank script: $SUBMIT"
python3 - "$ZADD" "$ZREVRANK" "$SUBMIT" <<'PY'
import re, sys
rps = [float(re.search(r"([\d.]+) requests per second", s).group(1)) for s in sys.argv[1:]]
pair = 1 / rps[0] + 1 / rps[1]
print("Redis cost of one submission: %.1f us, one ZADD + one ZREVRANK: %.1f us, ratio %.2f (goal <= 1.5)"
      % (1e6 / rps[2], 1e6 * pair, (1 / rps[2]) / pair))
PY
fi

if [[ " $PARTS " == *" scale "* ]]; then
echo "== Scale-out: Redis primary (core $REDIS_CORE) and replica (core $REPLICA_CORE), $PLAYERS players seeded"
start_redis "$REDIS_CORE" "$WORK/primary.log"
PRIMARY="$RPORT"
PRIMARY_PID="$REDIS_PID"
seed_redis "$PRIMARY"
start_redis "$REPLICA_CORE" "$WORK/replica.log" --replicaof 127.0.0.1 "$PRIMARY"
wait_for "$WORK/replica.log" "MASTER <-> REPLICA sync: Finished" 120
REPLICA_PID="$REDIS_PID"
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }  # user + system CPU time of a process
busy() {  # busy LABEL PID... : the CPU each used since mark_busy, in cores
  local label="$1" out="" i=0; shift
  for p in "$@"; do out+=" $(python3 -c "print(round(($(ticks "$p") - ${MARK[$i]}) / $(getconf CLK_TCK) / ($(date +%s.%N) - $MARK_T), 2))")"; i=$((i + 1)); done
  echo "CPU in use during the run, in cores, $label:$out"
}
mark_busy() { MARK=(); for p in "$@"; do MARK+=("$(ticks "$p")"); done; MARK_T="$(date +%s.%N)"; }
SCALE=(--redis "127.0.0.1:$PRIMARY" --redis-replicas "${GECKO_LOAD_REPLICAS:-1}" --trusted-proxy 127.0.0.1)
WRK_CORES="$SCALE_CLIENT_CORES"
CORES="${INSTANCE_CORES[0]}" start_server "$WORK/one.log" "${SCALE[@]}"
make_mix "$PORT" "$APPKEY"
echo "== one instance on cores ${INSTANCE_CORES[0]}, writes acknowledged by ${GECKO_LOAD_REPLICAS:-1} replica(s)"
mark_busy "$SERVER_PID" "$PRIMARY_PID" "$REPLICA_PID"
wrk_once "$PORT" "one instance, flat out" 32 "$WORK/mix.lua" | tee "$WORK/one.txt"
busy "instance, Redis primary, replica" "$SERVER_PID" "$PRIMARY_PID" "$REPLICA_PID"
stop_server
BACKENDS=()
INSTANCE_PIDS=()
for i in 0 1 2; do
  CORES="${INSTANCE_CORES[$i]}" start_server "$WORK/inst$i.log" "${SCALE[@]}"
  BACKENDS+=("$PORT")
  INSTANCE_PIDS+=("$SERVER_PID")
done
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 -subj /CN=localhost \
  -keyout "$WORK/lb.key" -out "$WORK/lb.crt" 2>/dev/null
cat "$WORK/lb.crt" "$WORK/lb.key" >"$WORK/lb.pem"
LB="$(free_port)"
GECKO_LB_TLS_BIND="127.0.0.1:$(free_port)" GECKO_LB_CERT="$WORK/lb.pem" GECKO_LB_HTTP_BIND="127.0.0.1:$LB" \
  GECKO_S1="127.0.0.1:${BACKENDS[0]}" GECKO_S2="127.0.0.1:${BACKENDS[1]}" GECKO_S3="127.0.0.1:${BACKENDS[2]}" \
  taskset -c "$LB_CORES" haproxy -db -f deploy/haproxy.cfg >"$WORK/haproxy.log" 2>&1 &
LB_PID=$!
PIDS+=("$!")
for _ in $(seq 1 50); do curl -sf "http://127.0.0.1:$LB/v1/health" >/dev/null && break; sleep 0.1; done
make_mix "$LB" "$APPKEY"
overflows() { awk '/^TcpExt:/ { if (!n++) split($0, k); else for (i in k) if (k[i] == "ListenOverflows") print $i }' /proc/net/netstat; }
echo "== three instances on cores ${INSTANCE_CORES[*]} behind HAProxy (cores $LB_CORES)"
OVERFLOWS="$(overflows)"
WATCH=("${INSTANCE_PIDS[@]}" "$LB_PID" "$PRIMARY_PID" "$REPLICA_PID")
for c in 48 96; do
  mark_busy "${WATCH[@]}"
  wrk_once "$LB" "three instances, $c connections" "$c" "$WORK/mix.lua" | tee -a "$WORK/three.txt"
  busy "three instances, HAProxy, Redis primary, replica" "${WATCH[@]}"
done
echo "HAProxy took an instance out $(grep -c ' is DOWN' "$WORK/haproxy.log" || true) times (failed health checks);" \
  "connections refused by a full listen queue (whole machine): $(( $(overflows) - OVERFLOWS ))"
echo "== the same three instances without the balancer: one wrk each, at once"
DIRECT=()
for i in 0 1 2; do
  wrk_once "${BACKENDS[$i]}" "instance $((i + 1)) directly, 16 connections" 16 "$WORK/mix.lua" >"$WORK/direct$i.txt" &
  DIRECT+=("$!")
done
wait "${DIRECT[@]}"
cat "$WORK"/direct?.txt
python3 - "$WORK/one.txt" "$WORK/three.txt" <<'PY'
import re, sys
def rps(path):
    return [float(m) for m in re.findall(r"requests/s (\d+)", open(path).read())]
one, three = max(rps(sys.argv[1])), max(rps(sys.argv[2]))
print("scale-out: %.0f requests/s on three instances against %.0f on one: %.2f times (goal >= 2.5)" % (three, one, three / one))
PY
fi
