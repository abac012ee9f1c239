#!/usr/bin/env bash
# Installs the Debian packages that are missing, then configures and builds into build/ (or
# $GECKO_BUILD_DIR): everything, or only the target named by $GECKO_BUILD_TARGET.
# GECKO_SETUP=game (what play.sh uses) installs and configures the game alone: no tests, no
# benchmarks, no gecko-server, none of their packages. The default, GECKO_SETUP=all, is the
# developers' set. $GECKO_CMAKE_ARGS go to cmake last, so they win.
set -euo pipefail
cd "$(dirname "$0")/.."

# What building and running the game needs.
GAME_PACKAGES=(
  cmake g++ make pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  nlohmann-json3-dev libsqlite3-dev libcurl4-openssl-dev
  libspdlog-dev libfmt-dev libcli11-dev
  fonts-comfortaa fonts-dejavu-core fontconfig
)
# The tests, benchmarks, gecko-server and the tools around them.
DEV_PACKAGES=(
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
  libssl-dev libhiredis-dev libgeoip-dev geoip-database libboost-dev libboost-system-dev
  redis-server redis-tools redis-sentinel haproxy chromium sqlite3 wrk xvfb xauth python3 curl
  ninja-build  # scripts/rebuild_cost.sh reads ninja's dependency log
  clang-tidy-14 clang-tools-14 clang-format-14 python3-yaml
)

case "${GECKO_SETUP:-all}" in
  game)
    ./scripts/install-missing.sh "${GAME_PACKAGES[@]}"
    PARTS="-DGECKO_BUILD_TESTS=OFF -DGECKO_BUILD_BENCH=OFF -DGECKO_BUILD_SERVER=OFF" ;;
  all)
    ./scripts/install-missing.sh "${GAME_PACKAGES[@]}" "${DEV_PACKAGES[@]}"
    PARTS="-DGECKO_BUILD_TESTS=ON -DGECKO_BUILD_BENCH=ON -DGECKO_BUILD_SERVER=ON" ;;
  *)
    echo "setup.sh: GECKO_SETUP is game or all, not '${GECKO_SETUP}'" >&2
    exit 2 ;;
esac

BUILD_DIR="${GECKO_BUILD_DIR:-build}"
BUILD_TYPE="${GECKO_BUILD_TYPE:-RelWithDebInfo}"
JOBS="${GECKO_JOBS:-$(nproc)}"
# shellcheck disable=SC2086  # the option lists are split on purpose
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE="$BUILD_TYPE" $PARTS ${GECKO_CMAKE_ARGS:-} >/dev/null
cmake --build "$BUILD_DIR" -j"$JOBS" ${GECKO_BUILD_TARGET:+--target "$GECKO_BUILD_TARGET"}
