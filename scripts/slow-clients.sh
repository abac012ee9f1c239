#!/usr/bin/env bash
# scripts/slow-clients.sh [CONNECTIONS] [REQUESTS]: how long GET /v1/health takes from 127.0.0.2
# while one address (127.0.0.1) holds CONNECTIONS (default 2000) slow or idle connections to
# gecko-server: half send a header byte now and then, half nothing. Two runs: with the default cap
# per address (most are refused at once) and with the cap above CONNECTIONS (all are held).
# Loopback only, bounded in count and time. Not a ctest test.
set -euo pipefail
cd "$(dirname "$0")/.."
CONNECTIONS="${1:-2000}"
REQUESTS="${2:-200}"

GECKO_BUILD_TARGET=gecko-server ./scripts/setup.sh >/dev/null
SERVER=build/src/server/gecko-server
WORK="$(mktemp -d /tmp/gecko-slow-XXXXXX)"
SERVER_PID=""
cleanup() {
  [ -n "$SERVER_PID" ] && kill "$SERVER_PID" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
ulimit -n "$(ulimit -Hn)"

measure() {  # measure LABEL SERVER-ARGS...
  local label="$1"; shift
  local port
  port="$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')"
  "$SERVER" --db "$WORK/boards.db" --port "$port" --access-log off "$@" >"$WORK/server.log" 2>&1 &
  SERVER_PID=$!
  for _ in $(seq 1 100); do grep -q "listening on" "$WORK/server.log" && break; sleep 0.1; done
  python3 - "$port" "$CONNECTIONS" "$REQUESTS" "$label" <<'PY'
import socket, statistics, sys, time
port, n, requests, label = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
crowd = []
for i in range(n):
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    s.connect(("127.0.0.1", port))
    crowd.append(s)
time.sleep(0.5)
held = 0
for i, s in enumerate(crowd):
    s.setblocking(False)
    try:
        refused = s.recv(64).startswith(b"HTTP/1.1 429")
    except BlockingIOError:
        refused = False
    if not refused:
        held += 1
        if i % 2 == 0:
            try: s.send(b"GET /v1/hea")
            except OSError: pass
times = []
deadline = time.monotonic() + 60
for _ in range(requests):
    if time.monotonic() > deadline: break
    t0 = time.monotonic()
    c = socket.socket()
    c.settimeout(5)
    c.bind(("127.0.0.2", 0))
    c.connect(("127.0.0.1", port))
    c.sendall(b"GET /v1/health HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n")
    reply = b""
    while True:
        part = c.recv(4096)
        if not part: break
        reply += part
    c.close()
    if not reply.startswith(b"HTTP/1.1 200"): print("unexpected reply:", reply[:80]); sys.exit(1)
    times.append((time.monotonic() - t0) * 1000)
    # a held slow client goes on trickling meanwhile
    try: crowd[0].send(b"l")
    except OSError: pass
times.sort()
print(f"{label}: {n} connections from 127.0.0.1, {held} held, {n - held} refused; /v1/health from 127.0.0.2 "
      f"x{len(times)}: median {statistics.median(times):.2f} ms, p99 {times[int(len(times) * 0.99) - 1]:.2f} ms, "
      f"max {times[-1]:.2f} ms")
for s in crowd: s.close()
PY
  kill -TERM "$SERVER_PID"; wait "$SERVER_PID" || true; SERVER_PID=""
}

measure "default cap"
measure "cap above the crowd" --connections-per-address $(( CONNECTIONS + 100 )) --header-timeout 120
