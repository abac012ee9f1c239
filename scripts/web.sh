#!/usr/bin/env bash
# Builds the game for the browser into build-web/ (or $GECKO_WEB_BUILD_DIR) with Debian's
# Emscripten: the SDL family comes from scripts/web-deps.sh's cache, the game's objects from
# ccache. The served folder is build-web/play/: the page, gecko.js, gecko.wasm, gecko.data, the
# manifest, icons and service worker, each with a .gz twin for gecko-server --web.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-missing.sh emscripten ccache cmake make tcl nlohmann-json3-dev libspdlog-dev libfmt-dev \
  libcli11-dev fonts-comfortaa gzip python3 librsvg2-bin
# Debian's acorn (emcc's JS optimiser) is found from Debian's node modules.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
PREFIX="$(./scripts/web-deps.sh | tail -1)"

BUILD="${GECKO_WEB_BUILD_DIR:-build-web}"
JOBS="${GECKO_JOBS:-$(nproc)}"
[ "$JOBS" -gt 8 ] && JOBS=8
export CCACHE_DIR="${GECKO_CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/gecko-ccache}"
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
LAUNCH=()
command -v ccache >/dev/null && LAUNCH=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
emcmake cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DGECKO_WEB_PREFIX="$PREFIX" \
  -DGECKO_WERROR=ON "${LAUNCH[@]}" ${GECKO_WEB_CMAKE_ARGS:-} >/dev/null
cmake --build "$BUILD" -j"$JOBS" --target gecko

# The served folder: our own page (not emcc's shell) beside what the link produced.
PLAY="$BUILD/play"
rm -rf "$PLAY"
mkdir -p "$PLAY"
cp "$BUILD"/src/app/web/gecko.{js,wasm,data} "$PLAY/"
cp src/app/web/page/* "$PLAY/"
python3 tools/web/make_icons.py data/Sprites "$PLAY"
# A new build is a new service-worker version: its cache replaces the old one.
BUILD_ID="$(cat "$PLAY"/gecko.{js,wasm,data} "$PLAY"/{index.html,page.js,gecko.css} | sha256sum | cut -c1-16)"
sed -i "s/__GECKO_BUILD__/$BUILD_ID/" "$PLAY/sw.js"
for f in "$PLAY"/*; do
  case "$f" in *.png) continue ;; esac
  gzip -9 -n -k -f "$f"
done
echo "web: $PLAY ($(du -ch "$PLAY"/*.gz | tail -1 | cut -f1) compressed)"
