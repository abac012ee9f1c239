#!/usr/bin/env bash
# Regenerates data/Audio/*.ogg and data/Config/SoundManager.json, byte for byte.
# The generator's own packages (the game does not need them) are installed when missing.
set -euo pipefail
cd "$(dirname "$0")/../.."

TOOLS_PACKAGES=(fluidsynth fluid-soundfont-gm vorbis-tools ffmpeg python3-numpy sox)
missing=()
for p in "${TOOLS_PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

exec /usr/bin/python3 tools/audio/build_audio.py "$@"
