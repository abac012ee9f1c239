#!/usr/bin/env python3
"""first_frame.py GECKO 'EXPR' LO HI ARGS...: the first frame N in LO..HI after which the state
dump d of `GECKO ARGS --frames N --dump-state FILE` makes EXPR true (say "d['shields'] < 3"),
found by halving; runs are deterministic, and EXPR must stay true once it is. Prints N, or
exits 1 when EXPR is not true even at HI."""
import json
import os
import subprocess
import sys
import tempfile

gecko, expr, lo, hi, args = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), sys.argv[5:]


def holds(frames):
    with tempfile.TemporaryDirectory() as work:
        dump = os.path.join(work, "dump.json")
        subprocess.run([gecko] + args + ["--frames", str(frames), "--dump-state", dump], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(dump) as f:
            d = json.load(f)
    return eval(expr, {}, {"d": d})


if not holds(hi):
    sys.exit(f"first_frame.py: {expr} is not true by frame {hi}")
while lo < hi:
    mid = (lo + hi) // 2
    if holds(mid):
        hi = mid
    else:
        lo = mid + 1
print(lo)
