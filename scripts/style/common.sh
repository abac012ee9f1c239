# Shared by apply_style.sh and check_style.sh: the tools, the build's compile database and the
# C++ files the style covers. Sourced from the repository root.
STYLE_DIRS=(src tests bench tools)
BUILD_DIR="${GECKO_BUILD_DIR:-build}"
JOBS="${GECKO_JOBS:-$(nproc)}"

./scripts/install-missing.sh clang-tidy-14 clang-tools-14 clang-format-14 python3 python3-yaml emscripten

# clang-tidy needs the compile commands of a configured tree; configure one when there is none.
if [ ! -f "$BUILD_DIR/compile_commands.json" ]; then
  echo "== configuring $BUILD_DIR for its compile commands"
  cmake -S . -B "$BUILD_DIR" -DGECKO_BUILD_TESTS=ON -DGECKO_BUILD_BENCH=ON -DGECKO_BUILD_SERVER=ON >/dev/null
fi

style_files() {
  git ls-files -- "${STYLE_DIRS[@]}" | grep -E '\.(cpp|h)$'
}

# Emscripten's headers (Debian's emscripten package ships them) for the browser-only units.
EMSCRIPTEN_SYSROOT="${GECKO_EMSCRIPTEN_SYSROOT:-/usr/share/emscripten/cache/sysroot/include}"

# Writes to folder $1 the build's compile database plus borrowed commands for the units the
# desktop build never compiles (the browser's, the fuzz targets; see naming.py database).
style_database() {
  mkdir -p "$1"
  python3 scripts/style/naming.py database "$BUILD_DIR/compile_commands.json" <(style_files | grep '\.cpp$') \
    "$1/compile_commands.json" "$EMSCRIPTEN_SYSROOT"
}

# The translation units of the style's folders, from the compile database in folder $1.
style_units() {
  python3 - "$1/compile_commands.json" "$PWD" "${STYLE_DIRS[@]}" <<'PY'
import json, os, sys
root, dirs = sys.argv[2], sys.argv[3:]
for entry in json.load(open(sys.argv[1])):
    path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    if any(path.startswith(os.path.join(root, d) + os.sep) for d in dirs):
        print(path)
PY
}

# Runs clang-tidy's naming check over every translation unit of the style's folders, with the
# compile database of folder $2 (style_database); extra arguments go to run-clang-tidy (-fix).
# The output goes to $1.
run_naming() {
  local log="$1" database="$2"; shift 2
  local units
  units="$(printf '%s/|' "${STYLE_DIRS[@]/#/$PWD/}")"
  run-clang-tidy -p "$database" -j "$JOBS" -quiet "$@" "^(${units%|})" >"$log" 2>&1 || {
    # A unit clang cannot compile is neither checked nor renamed (its uses of renamed names
    # would be left behind), so this is an error, with the unit named.
    echo "clang-tidy could not compile every unit (full output: $log):" >&2
    sed 's/\x1b\[[0-9;]*m//g' "$log" | grep -E "(error: |^$PWD/.*note: in instantiation)" | sort -u | head -20 >&2
    return 1
  }
}

# The distinct naming warnings in a clang-tidy log (a header's appear once per unit); none is
# no failure (grep's status would stop the scripts' set -e on a clean tree).
naming_warnings() {
  { sed 's/\x1b\[[0-9;]*m//g' "$1" | grep -E 'warning: .*\[readability-identifier-naming\]' || true; } | sort -u
}
