#!/usr/bin/env bash
# Installs the Debian packages the game needs (only those missing), then
# configures and builds into build/ (or $GECKO_BUILD_DIR): everything, or only
# the target named by $GECKO_BUILD_TARGET. $GECKO_CMAKE_ARGS go to cmake.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  cmake g++ make pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  nlohmann-json3-dev libsqlite3-dev libcurl4-openssl-dev
  libspdlog-dev libfmt-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
  fonts-comfortaa fonts-dejavu-core fontconfig xvfb xauth python3
  libssl-dev libhiredis-dev redis-server redis-tools redis-sentinel haproxy chromium sqlite3 wrk
  libgeoip-dev geoip-database
)

./scripts/install-missing.sh "${PACKAGES[@]}"

BUILD_DIR="${GECKO_BUILD_DIR:-build}"
BUILD_TYPE="${GECKO_BUILD_TYPE:-RelWithDebInfo}"
JOBS="$(nproc)"
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE="$BUILD_TYPE" ${GECKO_CMAKE_ARGS:-} >/dev/null
cmake --build "$BUILD_DIR" -j"$JOBS" ${GECKO_BUILD_TARGET:+--target "$GECKO_BUILD_TARGET"}
