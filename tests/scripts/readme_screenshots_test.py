#!/usr/bin/env python3
"""The README's Screenshots section names every picture of docs/screenshots, and nothing that is
not there."""
import os
import re
import sys

source = sys.argv[1]
readme = open(os.path.join(source, "README.md"), encoding="utf-8").read()
section = readme[readme.index("## Screenshots\n"):]
section = section[:section.index("\n## ", 3)]
named = set(re.findall(r"`([a-z0-9_]+\.png)`", section))
folder = os.path.join(source, "docs", "screenshots")
present = {f for f in os.listdir(folder) if f.endswith(".png")}
problems = [f"{f} is in docs/screenshots but not in the README's Screenshots section" for f in sorted(present - named)]
problems += [f"the README shows {f}, which docs/screenshots does not hold" for f in sorted(named - present)]
for f in problems:
    print("FAIL:", f)
sys.exit(1 if problems else 0)
