#!/usr/bin/env python3
"""The content tools as a designer runs them: gecko-validate's help, options, exit status and
warnings, the kinds it names for other tools, and the timing report built on those names."""
import os
import re
import shutil
import subprocess
import sys
import tempfile

repo, validator = sys.argv[1], sys.argv[2]
report_tool = os.path.join(repo, "tools", "sprites", "check_content.py")
failures = []


def run(*cmd):
    return subprocess.run(list(cmd), capture_output=True, text=True, timeout=300)


def expect(ok, what, result=None):
    if not ok:
        failures.append(what + ("" if result is None else "\n  stdout: %s\n  stderr: %s" %
                                (result.stdout[-1500:], result.stderr[-1500:])))


r = run(validator, "--help")
expect(r.returncode == 0 and "--list-kinds" in r.stdout and "Stages" in r.stdout, "--help lists the checks and options", r)
r = run(validator, "--frobnicate")
expect(r.returncode == 2 and "unknown option --frobnicate" in r.stderr and "Usage: gecko-validate" in r.stderr,
       "an unknown option is an error that prints the help", r)
r = run(validator, os.path.join(repo, "data"), os.path.join(repo, "data"))
expect(r.returncode == 2, "two data folders are refused", r)

r = run(validator, "--list-kinds")
lines = r.stdout.splitlines()
expect(r.returncode == 0 and "enemy FIRE" in lines and "end-of-path Reverse" in lines and "bug 3 Cricket" in lines
       and all(len(line.split(" ")) >= 2 for line in lines), "--list-kinds names the kinds, one KIND NAME a line", r)

with tempfile.TemporaryDirectory() as tmp:
    data = os.path.join(tmp, "data")
    shutil.copytree(os.path.join(repo, "data"), data)
    template = os.path.join(data, "Enemies", sorted(os.listdir(os.path.join(data, "Enemies")))[0])
    text = open(template, encoding="utf-8").read()
    # A warning alone passes; an error fails, and the summary counts both.
    open(template, "w", encoding="utf-8").write(re.sub(r'"m_speed": -?[0-9.]+', '"m_speed": 4', text, count=1))
    r = run(validator, data)
    expect(r.returncode == 0 and "is valid (" in r.stdout and "warning: " in r.stdout and "speed 4 is outside" in r.stdout,
           "a warning is printed and the folder still passes", r)
    open(template, "w", encoding="utf-8").write(text.replace('"m_pathSize": {', '"m_pathSize": {"w": 1, ', 1))
    r = run(validator, data)
    expect(r.returncode == 1 and "unknown member" in r.stdout and "problem(s)" in r.stdout,
           "an error fails the folder", r)

r = run(sys.executable, report_tool, "--validator", validator)
expect(r.returncode == 0 and r.stdout.count("  level  1:") == 4 and "enemy kinds FIRE" in r.stdout
       and "Cricket" in r.stdout, "the report covers the four stages with the game's kind names", r)
r = run(sys.executable, report_tool, "--validator", os.path.join(tempfile.gettempdir(), "no-such-validator"))
expect(r.returncode != 0 and "cannot ask" in r.stderr and "gecko-validate" in r.stderr,
       "without the validator the report says how to get it", r)

for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
