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

# Writes to folder $1 the build's compile database plus the units the desktop build never
# compiles: the browser's (src/*/web/) and the fuzz targets. Unseen, their uses of renamed
# names would be left behind. Each borrows the flags of the desktop unit nearest in the tree
# (the one with the most flags among equals); a browser unit also reads Emscripten's headers
# after the system's, with __EMSCRIPTEN__ defined.
style_database() {
  mkdir -p "$1"
  python3 - "$BUILD_DIR/compile_commands.json" "$PWD" "$EMSCRIPTEN_SYSROOT" "$1/compile_commands.json" \
    <(style_files | grep '\.cpp$') <<'PY'
import json, os, shlex, sys
database, root, sysroot, out, listing = sys.argv[1:]
entries = json.load(open(database))
def path_of(e):
    return os.path.normpath(os.path.join(e["directory"], e["file"]))
def args_of(e):
    return e["arguments"] if "arguments" in e else shlex.split(e["command"])
known = {path_of(e) for e in entries}
def flags(e):
    args, kept, skip = args_of(e), [], False
    for a in args[1:]:
        if skip:
            skip = False
        elif a in ("-o", "-c", "-MF", "-MT", "-MQ"):
            skip = True
        elif a != e["file"] and path_of({"directory": e["directory"], "file": a}) != path_of(e):
            kept.append(a)
    return [args[0]] + kept
def donor_for(path):
    folder = os.path.dirname(path).split(os.sep)
    def score(e):
        shared = 0
        for a, b in zip(folder, os.path.dirname(path_of(e)).split(os.sep)):
            if a != b:
                break
            shared += 1
        return shared, len(args_of(e))
    best = max(entries, key=score, default=None)
    top = len(root.split(os.sep)) + 1
    return best if best is not None and score(best)[0] >= top else None
extra = []
for line in open(listing):
    path = os.path.join(root, line.strip())
    if path in known:
        continue
    donor = donor_for(path)
    if donor is None:
        sys.exit(f"no compile command to borrow for {line.strip()}")
    args = flags(donor)
    if "/web/" in line:
        if not os.path.isdir(sysroot):
            sys.exit(f"{line.strip()}: Emscripten's headers are missing ({sysroot}); install emscripten")
        args += ["-D__EMSCRIPTEN__", "-idirafter", sysroot]
    extra.append({"directory": root, "file": path, "arguments": args + ["-c", path]})
json.dump(entries + extra, open(out, "w"), indent=1)
PY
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

# The distinct naming warnings in a clang-tidy log (a header's appear once per unit).
naming_warnings() {
  sed 's/\x1b\[[0-9;]*m//g' "$1" | grep -E 'warning: .*\[readability-identifier-naming\]' | sort -u
}
