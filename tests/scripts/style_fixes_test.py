#!/usr/bin/env python3
"""The style tooling's own checks: .clang-tidy carries the allow-list as it stands, the
rename filter keeps the edits that replace the old name while dropping the ones clang-tidy 14
aims at a lambda's capture default or a coroutine's co_await (applied, they break the code), and
the units the desktop build never compiles get the flags of their nearest desktop unit."""
import json
import os
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(sys.argv[1]).resolve()
NAMING = ROOT / "scripts/style/naming.py"

SOURCE = b"""bool F(int level, int text) {
    return Any([&](int e) { return e == level && text; });
}
Routine G(Arts* arts) {
    co_await Wait();
    arts->Go();
}
"""


def replacement(path, source, needle, nth, new):
    offset = -1
    for _ in range(nth):
        offset = source.index(needle, offset + 1)
    return (f"        - FilePath:        '{path}'\n          Offset:          {offset}\n"
            f"          Length:          {len(needle)}\n          ReplacementText: {new}\n")


def diagnostic(path, name, edits):
    return (f"  - DiagnosticName:  readability-identifier-naming\n    DiagnosticMessage:\n"
            f"      Message:         'invalid case style for parameter ''{name}'''\n"
            f"      FilePath:        '{path}'\n      FileOffset:      0\n      Replacements:\n"
            + "".join(edits) + "    Level:           Warning\n")


def database_failures():
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        tmp = Path(tmp)
        sysroot = tmp / "sysroot"
        sysroot.mkdir()

        def unit(path, flag):
            return {"directory": str(tmp), "file": str(ROOT / path),
                    "command": f"/usr/bin/c++ {flag} -I{ROOT}/src -o x.o -c {ROOT / path}"}
        db = tmp / "db.json"
        db.write_text(json.dumps([unit("src/app/App.cpp", "-DAPP"), unit("src/platform/ui/Canvas.cpp", "-DUI"),
                                  unit("tests/platform/T.cpp", "-DTESTS")]))
        listing = tmp / "units"

        def run(names, root=sysroot):
            listing.write_text("\n".join(names) + "\n")
            out = tmp / "out.json"
            r = subprocess.run([sys.executable, NAMING, "database", db, listing, out, root],
                               capture_output=True, text=True)
            return r, (json.loads(out.read_text()) if r.returncode == 0 else None)

        r, entries = run(["src/app/App.cpp", "src/app/web/WebMain.cpp", "src/platform/ui/web/WebSafeArea.cpp",
                          "tests/fuzz/fuzz_token.cpp"])
        args = {Path(e["file"]).name: e.get("arguments") for e in entries or []}
        expected = {
            "WebMain.cpp": ["-DAPP", "-D__EMSCRIPTEN__", str(sysroot)],
            "WebSafeArea.cpp": ["-DUI", "-D__EMSCRIPTEN__"],
            "fuzz_token.cpp": ["-DTESTS"],
        }
        if r.returncode != 0 or len(entries) != 6:
            failures.append(f"database: {len(entries or [])} units (expected the 3 built and 3 borrowed) {r.stderr}")
        for name, wanted in expected.items():
            got = args.get(name) or []
            if any(w not in got for w in wanted) or "-o" in got or got.count("-c") != 1 or got[-1].split("/")[-1] != name:
                failures.append(f"database: {name} borrowed {got}, expected {wanted} and only its own file")
        if "-D__EMSCRIPTEN__" in (args.get("fuzz_token.cpp") or []):
            failures.append("database: a fuzz target was given the browser's flags")
        r, _ = run(["src/app/web/WebMain.cpp"], root=tmp / "none")
        if r.returncode == 0 or "Emscripten" not in r.stderr:
            failures.append("database: a browser unit without Emscripten's headers was not refused")
        r, _ = run(["bench/Lonely.cpp"])
        if r.returncode == 0 or "bench/Lonely.cpp" not in r.stderr:
            failures.append("database: a unit with no desktop unit in its top folder was not refused")
    return failures


def clean_log_failures():
    """A log without naming warnings is a clean tree, not an error of the scripts' set -e."""
    with tempfile.TemporaryDirectory() as tmp:
        (Path(tmp) / "compile_commands.json").write_text("[]")
        (Path(tmp) / "clean.log").write_text("5 warnings generated.\n")
        r = subprocess.run(["bash", "-c", 'set -euo pipefail; . scripts/style/common.sh >/dev/null; '
                            'w="$(naming_warnings "$1")"; echo "after:$w"', "_", str(Path(tmp) / "clean.log")],
                           cwd=ROOT, env={**os.environ, "GECKO_BUILD_DIR": tmp}, capture_output=True, text=True)
        if r.returncode != 0 or "after:" not in r.stdout:
            return [f"naming_warnings stops a script on a clean log (status {r.returncode})"]
    return []


def main():
    failures = []
    check = subprocess.run([sys.executable, NAMING, "check"], capture_output=True, text=True)
    if check.returncode != 0:
        failures.append(f"naming.py check: {check.stderr.strip()}")

    with tempfile.TemporaryDirectory() as tmp:
        tmp = Path(tmp)
        source = tmp / "F.cpp"
        source.write_bytes(SOURCE)
        s = SOURCE.decode()
        exported, out = tmp / "exported", tmp / "out"
        exported.mkdir()
        text = "---\nMainSourceFile:  'F.cpp'\nDiagnostics:\n"
        text += diagnostic(source, "level", [replacement(source, s, "level", 1, "_level"),
                                             replacement(source, s, "&", 1, "_level"),
                                             replacement(source, s, "level", 2, "_level")])
        text += diagnostic(source, "arts", [replacement(source, s, "arts", 1, "_arts"),
                                            replacement(source, s, "co_await", 1, "_arts"),
                                            replacement(source, s, "arts", 2, "_arts")])
        (exported / "1.yaml").write_text(text + "...\n")
        subprocess.run([sys.executable, NAMING, "fixes", exported, out], check=True, capture_output=True)
        kept = (out / "1.yaml").read_text()
        lines = kept.splitlines()
        originals = sorted(
            SOURCE[int(a.split(":")[1]):int(a.split(":")[1]) + int(b.split(":")[1])]
            for a, b in zip(lines, lines[1:]) if a.strip().startswith("Offset:") and b.strip().startswith("Length:"))
        if originals != [b"arts", b"arts", b"level", b"level"]:
            failures.append(f"kept edits replace {originals}, expected the four uses of arts and level")
        if kept.count("DiagnosticName") != 2:
            failures.append("a diagnostic was lost while filtering")

    failures += database_failures()
    failures += clean_log_failures()

    for f in failures:
        print("FAIL:", f)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
