#!/usr/bin/env bash
# Sets up, builds and runs the game; extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
exec "${GECKO_BUILD_DIR:-build}/gecko" "$@"
