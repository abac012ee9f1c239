#!/usr/bin/env bash
# Regenerates data/Audio/*.ogg and data/Config/SoundManager.json, byte for byte.
# Generator packages (not needed to run the game):
#   apt-get install fluidsynth fluid-soundfont-gm vorbis-tools ffmpeg python3-numpy sox
set -euo pipefail
cd "$(dirname "$0")/../.."
exec /usr/bin/python3 tools/audio/build_audio.py "$@"
