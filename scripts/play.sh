#!/usr/bin/env bash
# Sets up, builds and runs the game; extra arguments go to the game.
# Installs and builds only the game itself (no tests, benchmarks or server, none of their
# packages), and a fresh build tolerates compiler warnings: a newer compiler's warning must not
# stop a player.
set -euo pipefail
cd "$(dirname "$0")/.."
GECKO_SETUP=game GECKO_BUILD_TARGET=gecko ./scripts/setup.sh
exec "${GECKO_BUILD_DIR:-build}/gecko" "$@"
