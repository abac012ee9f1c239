#!/usr/bin/env bash
# Peak resident memory of the runs a phone has to fit: the whole story played by the bot, an
# endless run of 1,000 nodes, every screen opened (the layout check, drawn offscreen with real
# textures) and a windowed story run under Xvfb. Prints one line per run: name, peak MB, seconds.
# Run after a build (GECKO_BUILD_DIR, default build); needs GNU time (the time package).
set -euo pipefail
cd "$(dirname "$0")/.."
gecko="${GECKO_BUILD_DIR:-build}/gecko"
frames="${GECKO_WINDOW_FRAMES:-1800}"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/gecko-peak-memory.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT

peak() {
  local name="$1"; shift
  /usr/bin/time -f "%M %e" -o "$scratch/time" "$@" >/dev/null 2>&1 || true
  read -r kb secs < <(tail -n 1 "$scratch/time")
  printf '%-28s %6d MB %8s s\n' "$name" $((kb / 1024)) "$secs"
}

peak "story (bot, headless)" "$gecko" --headless --autoplay
peak "endless 1000 nodes" "$gecko" --headless --endless 1 --endless-distance 1000 --autoplay-undying
peak "every screen (layout)" "$gecko" --check-layout --data-dir "$scratch/layout"
if command -v xvfb-run >/dev/null; then
  export LIBGL_ALWAYS_SOFTWARE=1
  peak "story window, $frames frames" xvfb-run -a -s "-screen 0 1080x1920x24" \
    "$gecko" --story --frames "$frames" --data-dir "$scratch/window" --pref IS_FIRST_CUTSCENE_PLAYED=1
fi
