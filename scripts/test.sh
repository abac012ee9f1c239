#!/usr/bin/env bash
# Sets up, builds and runs every test suite, the content validator, the fuzz
# targets for a short while, and the same suites again under AddressSanitizer
# and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
# The window tests drive real clicks under Xvfb; ccache keeps compiled objects outside the
# clone, so a later run on the same machine (another clone included) rebuilds only what changed.
./scripts/install-missing.sh xdotool ccache
export CCACHE_DIR="${GECKO_CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/gecko-ccache}"
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1 CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-20G}"
export CMAKE_CXX_COMPILER_LAUNCHER=ccache CMAKE_C_COMPILER_LAUNCHER=ccache
# Warnings are errors here, and so in CI.
GECKO_CMAKE_ARGS="-DGECKO_WERROR=ON" ./scripts/setup.sh
JOBS="$(nproc)"

echo "== tests"
ctest --test-dir build --output-on-failure -j"$JOBS"

# The naming and layout check (scripts/check_style.sh). Off until the tree has been through
# scripts/apply_style.sh; then GECKO_STYLE_CHECK=1 turns it on.
if [ "${GECKO_STYLE_CHECK:-0}" = "1" ]; then
  echo "== style"
  ./scripts/check_style.sh
fi

echo "== content validator"
build/tools/gecko-validate data

echo "== timing report"
python3 tools/sprites/check_content.py --validator build/tools/gecko-validate

if [ "${GECKO_SKIP_WEB:-0}" != "1" ]; then
  echo "== web: the browser build and its tests in headless Chromium"
  web_start=$SECONDS
  ./scripts/web.sh
  tests/web/run.sh
  echo "web stage: $((SECONDS - web_start)) s"
fi

if [ "${GECKO_SKIP_FUZZ:-0}" != "1" ]; then
  # Bounded as a whole: the targets share GECKO_FUZZ_BUDGET seconds (20 s each at most).
  echo "== fuzz targets, ${GECKO_FUZZ_BUDGET:-300} s in all"
  GECKO_FUZZ_BUDGET="${GECKO_FUZZ_BUDGET:-300}" ./scripts/fuzz.sh 20
fi

if [ "${GECKO_SKIP_SANITIZERS:-0}" != "1" ]; then
  echo "== tests under ASan + UBSan"
  GECKO_BUILD_DIR=build-asan GECKO_BUILD_TYPE=Debug GECKO_CMAKE_ARGS="-DGECKO_SANITIZE=ON -DGECKO_BUILD_BENCH=OFF -DGECKO_WERROR=ON" \
    ./scripts/setup.sh
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-asan --output-on-failure -j"$JOBS"
fi
