#!/usr/bin/env bash
# scripts/apply_style.sh: applies the naming rule (.clang-tidy; the names of
# scripts/style/naming-allowlist.txt stay) and then the layout (.clang-format) to the C++
# files of src/, tests/, bench/ and tools/, using the compile commands of $GECKO_BUILD_DIR
# (build/; configured when missing) and, for the browser's units and the fuzz targets that it
# does not compile, borrowed ones. Renames are applied once per header through
# clang-apply-replacements. Prints the files and lines it changed; a second run changes nothing.
# Build and run the tests after it: a rename that broke the code shows there.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/style/common.sh

python3 scripts/style/naming.py check
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
log="$(mktemp --suffix=.tidy.log)"
style_files >"$work/files"
tar cf "$work/before.tar" -T "$work/files"
start=$(date +%s)
style_database "$work/db"

echo "== naming ($JOBS jobs)"
# One clang-tidy per unit exporting its fixes; clang-apply-replacements then applies each
# header's renames once, however many units reported them.
# clang-tidy drops a fix that overlaps another one in the same unit (two names a lambda
# captures implicitly), so passes repeat until one finds nothing left to rename.
renamed=0
for pass in 1 2 3 4 5 6; do
  rm -rf "$work/exported" "$work/logs" "$work/fixes" "$work/failed"
  mkdir "$work/exported" "$work/logs"
  style_units "$work/db" | sort -u | awk '{print NR, $0}' | xargs -P "$JOBS" -L 1 sh -c \
    'clang-tidy -p "$0" --quiet --export-fixes="$1/exported/$2.yaml" "$3" >"$1/logs/$2.log" 2>&1 || echo "$3" >>"$1/failed"' \
    "$work/db" "$work"
  cat "$work"/logs/*.log >"$log"
  if [ -s "$work/failed" ]; then
    echo "clang-tidy could not compile these units (output: $log); renames stop here:" >&2
    sed 's/^/  /' "$work/failed" >&2
    exit 1
  fi
  python3 scripts/style/naming.py fixes "$work/exported" "$work/fixes"
  edits=$(cat "$work"/fixes/*.yaml 2>/dev/null | grep -c 'ReplacementText:' || true)
  names=$(naming_warnings "$log" | grep -vc 'cannot be fixed' || true)
  echo "pass $pass: $names names to rename"
  [ "$edits" -gt 0 ] || break
  renamed=$((renamed + names))
  clang-apply-replacements "$work/fixes"
done
left=$(naming_warnings "$log" | grep 'cannot be fixed' || true)
echo "names renamed: $renamed"
if [ -n "$left" ]; then
  echo "names clang-tidy could not rename (fix them by hand or list them in naming-allowlist.txt):"
  echo "$left"
fi

echo "== layout"
# Files may be new since the listing (none are created by renames), so list again.
style_files | xargs -P "$JOBS" -n 20 clang-format -i

echo "== changed ($(( $(date +%s) - start )) s)"
mkdir "$work/before"
tar xf "$work/before.tar" -C "$work/before"
files=0 lines=0
while read -r f; do
  if ! cmp -s "$work/before/$f" "$f"; then
    n=$(diff "$work/before/$f" "$f" | grep -c '^[<>]' || true)
    echo "  $f: $n lines"
    files=$((files + 1)) lines=$((lines + n))
  fi
done <"$work/files"
echo "apply_style: $files files, $lines lines changed"
rm -f "$log"
