#!/usr/bin/env python3
"""The README's own-server commands, run as written (only the port is a free one): the server
takes the game's key, the game logs in, and a bot run's distance and score and its events land
on the server. The key itself shows in no output."""
import json
import os
import re
import shlex
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

SOURCE, BUILD = sys.argv[1], sys.argv[2]
SECTION = "### Your own server in two commands"

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)


def readme_blocks():
    text = open(os.path.join(SOURCE, "README.md"), encoding="utf-8").read()
    start = text.find(SECTION)
    if start < 0:
        sys.exit(f"FAIL: the README has no section '{SECTION}'")
    body = text[start + len(SECTION):]
    body = body[:body.find("\n#")] if "\n#" in body else body
    blocks = re.findall(r"```sh\n(.*?)```", body, re.S)
    return [[l.split("  #")[0].strip() for l in b.splitlines() if l.strip() and not l.startswith("#")] for b in blocks]


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def as_run(line, port):
    return shlex.split(line.replace("8080", str(port)))


def start_server(work, argv):
    out = open(os.path.join(work, "server.log"), "w")
    p = subprocess.Popen(argv, cwd=work, stdout=out, stderr=subprocess.STDOUT)
    deadline = time.time() + 10
    while time.time() < deadline and "listening on" not in read(work, "server.log"):
        if p.poll() is not None:
            break
        time.sleep(0.05)
    check("listening on" in read(work, "server.log"), "the server did not start: " + read(work, "server.log"))
    return p


def stop(p):
    p.send_signal(signal.SIGTERM)
    p.wait(timeout=10)


def read(work, name):
    try:
        with open(os.path.join(work, name), encoding="utf-8", errors="replace") as f:
            return f.read()
    except FileNotFoundError:
        return ""


def play(work, argv):
    r = subprocess.run(argv, cwd=work, capture_output=True, text=True, timeout=120)
    check(r.returncode == 0, f"{' '.join(argv)} exited {r.returncode}: {r.stderr[-2000:]}")
    return r.stdout + r.stderr


def requests(work):
    """(method, path, status) of every request the server's access log holds."""
    out = []
    for line in read(work, "server.log").splitlines():
        if line.startswith("{"):
            j = json.loads(line)
            out.append((j["method"], j["path"], j["status"]))
    return out


scratches = []


def scratch():
    """A folder laid out like the repository root: the README's relative paths hold there."""
    work = tempfile.mkdtemp(prefix="gecko-readme-")
    scratches.append(work)
    os.symlink(BUILD, os.path.join(work, "build"))
    os.symlink(os.path.join(SOURCE, "data"), os.path.join(work, "data"))
    return work


blocks = readme_blocks()
check(len(blocks) >= 2 and len(blocks[0]) == 2 and len(blocks[1]) == 1,
      f"expected the two commands, then the bot's one: {blocks}")
server_line, game_line = blocks[0]
bot_line = blocks[1][0]
key = json.load(open(os.path.join(SOURCE, "data", "Config", "LeaderboardSettings.json")))["m_appKey"]

# The two commands; the window is a short headless run here (the same log-in at start-up).
work = scratch()
port = free_port()
server = start_server(work, as_run(server_line, port))
# Headless frames cost next to nothing, so a short run can end before the login's answer comes
# back on a busy machine: longer runs until one sees it.
for frames in ("120", "20000", "200000"):
    log = play(work, as_run(game_line, port) + ["--headless", "--frames", frames, "--dump-state", "window.json"])
    if "Successful login/account create!" in log:
        break
stop(server)
check("Successful login/account create!" in log, "the game did not log in:\n" + log[-2000:])
dump = json.loads(read(work, "window.json") or "{}")
check(dump.get("leaderboard", {}).get("loggedIn") is True, f"the dump shows no login: {dump.get('leaderboard')}")
check(key not in read(work, "server.log") + log, "the app key shows in an output")

# The bot's run, on a server started with --insecure-scores as the README says.
work = scratch()
port = free_port()
server = start_server(work, as_run(server_line, port) + ["--insecure-scores"])
log = play(work, as_run(bot_line, port))
stop(server)
check(log.count("Successfully submitted score") == 2, "distance and score were not both submitted:\n" + log[-2000:])
dump = json.loads(read(work, "out.json") or "{}")
distance = dump.get("endless", {}).get("distance", 0)
check(distance > 0, "the bot's run went nowhere")
rows = dump.get("leaderboard", {}).get("rows", [])
check(["1.", "YOU", str(distance)] in rows, f"the board around the player lacks the run ({distance}): {rows}")
seen = requests(work)
for route in [("PUT", "/v1/boards/Distance Leaderboard/me"), ("PUT", "/v1/boards/Score Leaderboard/me"),
              ("POST", "/v1/events")]:
    check(route + (200,) in seen, f"{route} was not taken by the server: {sorted(set(seen))}")
check(not any(s == 401 for _, _, s in seen), f"the server refused the game's key: {sorted(set(seen))}")
check(key not in read(work, "server.log") + log + read(work, "out.json"), "the app key shows in an output")

for f in failures:
    print("FAIL:", f)
if failures:
    print("kept for a look:", *scratches)
else:
    for w in scratches:
        shutil.rmtree(w)
sys.exit(1 if failures else 0)
