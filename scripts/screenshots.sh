#!/usr/bin/env bash
# Redraws every screenshot of docs/screenshots from the current game (the README shows them
# all): each docs/screenshots/make_*_screenshots.sh in turn, then the UI kit sheet. Builds first
# (everything, as setup.sh does). Each script's output goes to a log, shown when it fails.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh > /dev/null
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
failed=0
run() {
  local name=$1
  shift
  printf '%-40s' "$name"
  if "$@" > "$logs/$name.log" 2>&1; then
    echo "ok"
  else
    echo "FAILED"
    tail -20 "$logs/$name.log"
    failed=1
  fi
}
for script in docs/screenshots/make_*_screenshots.sh; do
  run "$(basename "$script")" sh "$script"
done
run ui_sheet.py python3 tools/sprites/ui_sheet.py
exit $failed
