#!/usr/bin/env bash
# What an edit costs: how many translation units rebuild when a widely used header changes,
# whether editing a source re-runs CMake, and (with --clean) the clean build time without ccache.
#
#   scripts/rebuild_cost.sh [--clean] [--jobs N] [--tree DIR] [header under src/ ...]
#
# The counts come from a RelWithDebInfo Ninja tree with the tests (--tree, else build-cost/,
# configured when missing and brought up to date here with ccache). A unit counts when ninja's
# dependency log lists the header among its inputs: exactly what ninja recompiles after a touch.
# --clean configures a fresh tree in build-cost-clean/ and times its build with CCACHE_DISABLE=1;
# on a shared machine, read the figure with the load average printed beside it.
set -euo pipefail

cd "$(dirname "$0")/.."
root=$PWD
jobs=5
clean=0
tree=build-cost
headers=()
while [[ $# -gt 0 ]]; do
  case "$1" in
    --clean) clean=1 ;;
    --jobs) jobs="$2"; shift ;;
    --tree) tree="$2"; shift ;;
    -h|--help) sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) headers+=("$1") ;;
  esac
  shift
done
if [[ ${#headers[@]} -eq 0 ]]; then
  headers=(foundation/GameEvents.h platform/core/Engine.h foundation/GameStateManager.h)
fi
for h in "${headers[@]}"; do
  [[ -f "src/$h" ]] || { echo "rebuild_cost: src/$h does not exist" >&2; exit 2; }
done

command -v ninja >/dev/null || { echo "rebuild_cost: needs ninja (apt-get install ninja-build)" >&2; exit 2; }
[[ -f /etc/profile.d/gecko-ccache.sh ]] && . /etc/profile.d/gecko-ccache.sh

configure() {
  cmake -S "$root" -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGECKO_WERROR=ON \
    -DGECKO_BUILD_TESTS=ON >"$1/rebuild_cost.configure.log" 2>&1 \
    || { echo "rebuild_cost: configure failed, see $1/rebuild_cost.configure.log" >&2; exit 1; }
}

if [[ ! -f $tree/build.ninja ]]; then
  mkdir -p "$tree"
  configure "$tree"
fi
# The dependency log is complete only once everything is built.
cmake --build "$tree" -j "$jobs" >"$tree/rebuild_cost.build.log" 2>&1 \
  || { echo "rebuild_cost: build failed, see $tree/rebuild_cost.build.log" >&2; exit 1; }

deps=$(ninja -C "$tree" -t deps)
units=$(grep -cE '^[^ ].*\.o: #deps' <<<"$deps")
echo "translation units: $units"
for h in "${headers[@]}"; do
  # The log names headers relative to the tree when they lie beside it.
  rel=$(realpath --relative-to="$tree" "$root/src/$h")
  n=$(awk -v abs="$root/src/$h" -v rel="$rel" '
    /^[^ ].*\.o: #deps/ { obj = $1; next }
    ($1 == abs || $1 == rel) && !(obj in seen) { seen[obj] = 1; count++ }
    END { print count + 0 }' <<<"$deps")
  echo "touching src/$h rebuilds $n units"
done

# A source of the game among the configure inputs would make every edit re-run CMake.
sources=$(ninja -C "$tree" -t query build.ninja | grep -cE "$root/.*\.(h|hpp|cpp)$" || true)
if [[ $sources -eq 0 ]]; then
  echo "editing a source re-runs CMake: no"
else
  echo "editing a source re-runs CMake: yes ($sources sources are configure inputs)"
fi

if [[ $clean -eq 1 ]]; then
  fresh=build-cost-clean
  rm -rf "$fresh"
  mkdir -p "$fresh"
  configure "$fresh"
  load=$(cut -d' ' -f1-3 /proc/loadavg)
  start=$(date +%s.%N)
  CCACHE_DISABLE=1 cmake --build "$fresh" -j "$jobs" >"$fresh/rebuild_cost.build.log" 2>&1 \
    || { echo "rebuild_cost: clean build failed, see $fresh/rebuild_cost.build.log" >&2; exit 1; }
  end=$(date +%s.%N)
  awk -v s="$start" -v e="$end" -v j="$jobs" -v l="$load" \
    'BEGIN { printf "clean build without ccache, -j%s: %.0f s (load average before: %s)\n", j, e - s, l }'
  rm -rf "$fresh"
fi
