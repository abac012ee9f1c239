#!/usr/bin/env python3
"""The player's command installs and configures the game alone; the developers' set stays with
setup.sh's default (what test.sh runs). play.sh runs for real against stand-ins for apt-get,
dpkg-query and cmake, then CMake configures the real tree with the test, benchmark and server
packages made unfindable."""
import os
import subprocess
import sys
import tempfile

SOURCE = sys.argv[1]

# Packages no player needs: tests, benchmarks, the server and its load test, browsers, displays.
DEVELOPER_PACKAGES = {
    "libgtest-dev", "libgmock-dev", "googletest", "libbenchmark-dev", "libcpp-httplib-dev",
    "libhiredis-dev", "redis-server", "redis-tools", "libgeoip-dev", "geoip-database", "libssl-dev",
    "chromium", "wrk", "xvfb", "xauth", "xdotool", "sqlite3",
}
GAME_NEEDS = {"cmake", "g++", "libsdl2-dev", "libsdl2-mixer-dev", "libcurl4-openssl-dev", "libcli11-dev",
              "fonts-comfortaa"}

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)


def write_tool(folder, name, body):
    path = os.path.join(folder, name)
    with open(path, "w") as f:
        f.write("#!/bin/sh\n" + body + "\n")
    os.chmod(path, 0o755)
    return path


def run_with_stand_ins(script, env_extra):
    """Runs a script of the repository with apt-get, dpkg-query, sudo and cmake replaced; returns
    what each was asked (one call per line) and the game's arguments."""
    with tempfile.TemporaryDirectory() as work:
        bin_dir = os.path.join(work, "bin")
        build = os.path.join(work, "build")
        os.makedirs(bin_dir)
        os.makedirs(build)
        log = os.path.join(work, "calls")
        write_tool(bin_dir, "dpkg-query", "exit 1")  # nothing installed yet
        write_tool(bin_dir, "apt-get", f'echo "apt-get $*" >> {log}')
        write_tool(bin_dir, "sudo", '"$@"')
        write_tool(bin_dir, "cmake", f'echo "cmake $*" >> {log}')
        write_tool(build, "gecko", f'echo "gecko $*" >> {log}')
        env = dict(os.environ, PATH=bin_dir + os.pathsep + os.environ["PATH"], GECKO_BUILD_DIR=build, **env_extra)
        env.pop("GECKO_SETUP", None)
        env.update(env_extra)
        r = subprocess.run([os.path.join(SOURCE, "scripts", script), "--headless", "--frames", "1"],
                           env=env, capture_output=True, text=True, timeout=60)
        check(r.returncode == 0, f"{script} failed: {r.stdout}{r.stderr}")
        with open(log) as f:
            return [line.split() for line in f]


def installed(calls):
    return {p for c in calls if c[:2] == ["apt-get", "install"] for p in c[2:] if not p.startswith("-")}


def configure_args(calls):
    return [a for c in calls if c[0] == "cmake" and "-S" in c for a in c]


# The player's command.
calls = run_with_stand_ins("play.sh", {})
asked = installed(calls)
check(not (asked & DEVELOPER_PACKAGES), f"play.sh installs developer packages: {sorted(asked & DEVELOPER_PACKAGES)}")
check(GAME_NEEDS <= asked, f"play.sh misses game packages: {sorted(GAME_NEEDS - asked)}")
args = configure_args(calls)
for option in ("-DGECKO_BUILD_TESTS=OFF", "-DGECKO_BUILD_BENCH=OFF", "-DGECKO_BUILD_SERVER=OFF"):
    check(option in args, f"play.sh configures without {option}: {args}")
check(["gecko", "--headless", "--frames", "1"] in calls, f"play.sh does not run the game with its arguments: {calls}")
check(any(c[0] == "cmake" and "--target" in c and c[c.index("--target") + 1] == "gecko" for c in calls),
      f"play.sh builds more than the game: {calls}")

# The developers' set (setup.sh's default, which test.sh uses).
calls = run_with_stand_ins("setup.sh", {})
asked = installed(calls)
for p in ("libgtest-dev", "libbenchmark-dev", "redis-server", "libcpp-httplib-dev", "geoip-database"):
    check(p in asked, f"setup.sh does not install {p} for the tests")
check("-DGECKO_BUILD_TESTS=ON" in configure_args(calls), "setup.sh does not configure the tests")

# A real configure with the options off, on a machine where none of the developer packages is found.
with tempfile.TemporaryDirectory() as work:
    refusing = write_tool(work, "pkg-config", """for a in "$@"; do
  case "$a" in *hiredis*|*httplib*|*geoip*) exit 1 ;; esac
done
exec /usr/bin/pkg-config "$@"
""")
    hidden = [f"-DPKG_CONFIG_EXECUTABLE={refusing}", "-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON",
              "-DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON", "-DCMAKE_DISABLE_FIND_PACKAGE_OpenSSL=ON"]

    def configure(build, options):
        return subprocess.run(["cmake", "-S", SOURCE, "-B", os.path.join(work, build)] + hidden + options,
                              capture_output=True, text=True, timeout=240)

    r = configure("game", ["-DGECKO_BUILD_TESTS=OFF", "-DGECKO_BUILD_BENCH=OFF", "-DGECKO_BUILD_SERVER=OFF"])
    check(r.returncode == 0, "configure with the options off looks for a developer package:\n" + r.stderr[-3000:])
    # The same hiding makes a configure that does want them fail, or the check above proves nothing.
    r = configure("dev", ["-DGECKO_BUILD_TESTS=ON"])
    check(r.returncode != 0, "the hidden packages were found anyway: the check above cannot fail")

for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
