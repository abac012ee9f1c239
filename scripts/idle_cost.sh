#!/usr/bin/env bash
# What idle screens cost in a window (Xvfb, Mesa's software OpenGL): the story playing, the same
# story paused (Escape at frame 120) and the menu left alone, each for 15 s. Prints per run the
# main thread's median step (from --frame-stats), the frames presented after the first 5 s, and
# the process's cores between 5 s and 13 s.
set -euo pipefail
cd "$(dirname "$0")/.."
gecko="$(realpath "${GECKO_BUILD_DIR:-build}/gecko")"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/gecko-idle-cost.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
export LIBGL_ALWAYS_SOFTWARE=1
echo '[{"frame":120,"key":"Escape"}]' > "$scratch/pause.json"
tick=$(getconf CLK_TCK)

measure() {
  local name="$1"; shift
  xvfb-run -a -s "-screen 0 1080x1920x24" bash -c '
    "$@" >/dev/null 2>&1 & pid=$!
    sleep 5; a=$(awk "{print \$14+\$15}" /proc/$pid/stat)
    sleep 8; b=$(awk "{print \$14+\$15}" /proc/$pid/stat)
    echo $((b - a)) > "'"$scratch"'/ticks"; wait $pid' _ "$gecko" --frames 900 --data-dir "$scratch/data" \
    --frame-stats "$scratch/$name.csv" "$@"
  python3 - "$scratch/$name.csv" "$name" "$(cat "$scratch/ticks")" "$tick" <<'PY'
import csv, statistics, sys
rows = list(csv.DictReader(open(sys.argv[1])))
late = [r for r in rows if float(r["since_start_ms"]) > 5000]
step = statistics.median(float(r["step_ms"]) for r in late) if late else float("nan")
shown = sum(int(r["presented"]) for r in late)
cores = int(sys.argv[3]) / int(sys.argv[4]) / 8.0
print(f"{sys.argv[2]:8} step p50 {step:6.2f} ms  presented {shown:4d} of {len(late):4d}  cores {cores:4.2f}")
PY
}

measure play --story --pref IS_FIRST_CUTSCENE_PLAYED=1
measure paused --story --pref IS_FIRST_CUTSCENE_PLAYED=1 --script "$scratch/pause.json"
measure menu
