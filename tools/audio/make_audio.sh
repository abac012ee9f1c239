#!/usr/bin/env bash
# Regenerates data/Audio/*.ogg and data/Config/SoundManager.json, byte for byte.
# The generator's own packages (the game does not need them) are installed when missing.
set -euo pipefail
cd "$(dirname "$0")/../.."
./scripts/install-missing.sh fluidsynth fluid-soundfont-gm vorbis-tools ffmpeg python3-numpy sox
exec /usr/bin/python3 tools/audio/build_audio.py "$@"
