#!/usr/bin/env bash
# The autoplay bot's endless distance per stage: one headless run to its end for each of
# 20 seeds, then the median, the lowest and the highest distance of each stage.
# Usage: scripts/endless-median.sh [SEEDS] [BUILD_DIR]
set -euo pipefail
seeds=${1:-20}
build=${2:-build}
here=$(cd "$(dirname "$0")/.." && pwd)
gecko="$here/$build/gecko"
[[ -x "$gecko" ]] || { echo "endless-median: no $gecko (build first)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for stage in 1 2 3 4; do
  for seed in $(seq 1 "$seeds"); do echo "$stage $seed"; done
done | xargs -P 4 -n 2 sh -c '"$0" --headless --endless "$1" --autoplay --seed "$2" \
    --dump-state "'"$work"'/run_$1_$2.json" >/dev/null 2>&1 || echo "stage $1 seed $2 failed" >&2' "$gecko"

python3 - "$work" "$seeds" <<'PY'
import json, statistics, sys, os
work, seeds = sys.argv[1], int(sys.argv[2])
for stage in range(1, 5):
    runs = []
    for seed in range(1, seeds + 1):
        path = os.path.join(work, f"run_{stage}_{seed}.json")
        if os.path.exists(path):
            runs.append(json.load(open(path))["endless"]["distance"])
    if not runs:
        print(f"stage {stage}: no run finished")
        continue
    print(f"stage {stage}: median distance {statistics.median(runs):g} over {len(runs)} seeds "
          f"(lowest {min(runs)}, highest {max(runs)})")
PY
