#!/usr/bin/env bash
# scripts/check_style.sh: fails when a C++ file of src/, tests/, bench/ or tools/ breaks the
# layout (.clang-format) or the naming rule (.clang-tidy), or when .clang-tidy is stale against
# scripts/style/naming-allowlist.txt. Uses the compile commands of $GECKO_BUILD_DIR (build/).
# GECKO_STYLE_NAMING=0 checks the layout alone (seconds instead of minutes).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/style/common.sh

status=0
python3 scripts/style/naming.py check || status=1

echo "== layout"
unformatted="$(style_files | xargs -P "$JOBS" -I{} sh -c 'clang-format --dry-run --Werror "$1" 2>/dev/null || echo "$1"' _ {} | sort)"
if [ -n "$unformatted" ]; then
  echo "$unformatted" | sed 's/^/  not formatted: /'
  echo "layout: $(echo "$unformatted" | wc -l) files differ from .clang-format (scripts/apply_style.sh formats them)"
  status=1
fi

if [ "${GECKO_STYLE_NAMING:-1}" != "0" ]; then
  echo "== naming ($JOBS jobs)"
  log="$(mktemp --suffix=.tidy.log)"
  database="$(mktemp -d)"
  trap 'rm -rf "$database"' EXIT
  style_database "$database"
  if run_naming "$log" "$database"; then keep_log=0; else keep_log=1; status=1; fi
  warnings="$(naming_warnings "$log")"
  if [ -n "$warnings" ]; then
    echo "$warnings" | sed "s#^$PWD/##"
    echo "naming: $(echo "$warnings" | wc -l) names break the rule (scripts/apply_style.sh renames them)"
    status=1
  fi
  [ "$keep_log" = 1 ] || rm -f "$log"
fi

[ "$status" = 0 ] && echo "style: clean"
exit "$status"
