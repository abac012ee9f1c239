#!/usr/bin/env bash
# Sets up, builds (release with debug info) and runs the benchmarks. The
# rendered-frame benchmarks need a display: they run under Xvfb with Mesa's
# software OpenGL, installed here when missing. Extra arguments go to gecko_bench
# (e.g. --benchmark_filter=BM_StageLoad); without any, the idle-screen figures
# (scripts/idle_cost.sh) and the peak memory (scripts/peak_memory.sh) follow.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh

missing=()
for p in xvfb xauth libgl1-mesa-dri libglx-mesa0 libegl-mesa0 time; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

export LIBGL_ALWAYS_SOFTWARE=1
xvfb-run -a -s "-screen 0 1080x1920x24" "${GECKO_BUILD_DIR:-build}/bench/gecko_bench" "$@"
if (($# == 0)); then
  echo "Idle screens in a window:"
  ./scripts/idle_cost.sh
  echo "Peak resident memory:"
  ./scripts/peak_memory.sh
fi
