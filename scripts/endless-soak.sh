#!/usr/bin/env bash
# Endless soak: one headless bot run of 10,000 nodes of an endless stage without dying.
# Prints the resident memory at distance 500 and at the end, their difference (at most 5 MB
# is the goal) and the pool and node figures of the state dump at the end.
# A run that stalls stops after 400 frames a node.
# Usage: scripts/endless-soak.sh [STAGE] [DISTANCE] [BUILD_DIR]
set -euo pipefail
stage=${1:-1}
distance=${2:-10000}
build=${3:-build}
here=$(cd "$(dirname "$0")/.." && pwd)
gecko="$here/$build/gecko"
[[ -x "$gecko" ]] || { echo "endless-soak: no $gecko (build first)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

start=$(date +%s)
"$gecko" --headless --endless "$stage" --autoplay-undying --endless-distance "$distance" \
  --frames $(( distance * 400 )) --dump-state "$work/dump.json" >"$work/log.txt" 2>&1 || { tail -20 "$work/log.txt" >&2; exit 1; }
seconds=$(( $(date +%s) - start ))

python3 - "$work/log.txt" "$work/dump.json" "$distance" "$seconds" <<'PY'
import json, re, sys
log, dump, distance, seconds = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
marks = [(int(d), int(k)) for d, k in re.findall(r"Endless: distance (\d+), resident memory (\d+) kB", open(log).read())]
d = json.load(open(dump))
e = d["endless"]
g = e["generator"] or {}
if len(marks) < 2 or e["distance"] < distance:
    print(f"endless-soak: the run stopped at distance {e['distance']} of {distance}", file=sys.stderr)
    sys.exit(1)
(d0, k0), (d1, k1) = marks[0], marks[-1]
growth = (k1 - k0) / 1024.0
print(f"stage {e['stage']}: distance {e['distance']} in {d['frames']} frames ({seconds} s)")
print(f"resident memory: {k0} kB at distance {d0}, {k1} kB at distance {d1}: growth {growth:+.2f} MB (goal: at most 5 MB)")
print(f"generator: {g.get('nodeCount')} nodes placed, {g.get('chunksLoaded')} chunks loaded, {g.get('chunksReused')} reused, "
      f"{g.get('pooledInUse')} pooled objects in use, {g.get('pooledIdle')} idle, {g.get('nodeObjects')} node objects alive, "
      f"{e['pickupsActive']} pickups in play")
sys.exit(0 if growth <= 5.0 else 2)
PY
