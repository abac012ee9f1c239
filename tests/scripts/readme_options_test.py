#!/usr/bin/env python3
"""Every option `gecko --help` and `gecko-server --help` print has a row in one of the README's
option tables (the first cell names it in backticks), so a player reading the README meets every
switch the program knows."""
import re
import subprocess
import sys

readme_path, programs = sys.argv[1], sys.argv[2:]
readme = open(readme_path, encoding="utf-8").read()
# The first cells of the table rows that name options: "| `--port P`, `--host ADDR` | ...".
documented = {o for line in readme.splitlines() if line.startswith("| `")
              for o in re.findall(r"`(--[a-z][a-z0-9-]*)", line.split("|")[1])}
missing = []
for program in programs:
    text = subprocess.run([program, "--help"], capture_output=True, text=True, timeout=30, check=True).stdout
    # Option lines start with the option names: "  --frames UINT ...", "  -h,--help ...".
    options = {m for line in text.splitlines() if line.lstrip().startswith("-")
               for m in re.findall(r"(?<![\w-])--[a-z][a-z0-9-]*", line.split("  ")[1] if line.startswith("  ") else line)}
    if len(options) < 3:
        missing.append(f"{program} --help listed no options: {text[:500]}")
    for option in sorted(options - {"--help"}):
        if option not in documented:
            missing.append(f"{program}: {option} has no row in the README's option tables")
for m in missing:
    print("FAIL:", m)
sys.exit(1 if missing else 0)
