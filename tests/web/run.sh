#!/usr/bin/env bash
# The browser tests: headless Chromium on an emulated phone against gecko-server --web. Needs
# the desktop build (build/, for gecko-server and the golden run) and scripts/web.sh's build-web/.
set -euo pipefail
cd "$(dirname "$0")/../.."
./scripts/install-missing.sh chromium chromium-driver python3-selenium
rm -f "${GECKO_WEB_BUILD_DIR:-build-web}/figures.json"
# Debian's python3 carries Debian's selenium, whatever python3 comes first on the path.
set +e
/usr/bin/python3 -m unittest -v tests/web/test_web.py 2>&1 | tee "${GECKO_WEB_BUILD_DIR:-build-web}/browser-tests.log"
rc=${PIPESTATUS[0]}
set -e
log="${GECKO_WEB_BUILD_DIR:-build-web}/browser-tests.log"
ran=$(sed -n 's/^Ran \([0-9]*\) tests\{0,1\} .*/\1/p' "$log" | tail -1)
bad=$(sed -n 's/^FAILED (\(.*\))/\1/p' "$log" | grep -o '[0-9]\+' | paste -sd+ | bc 2>/dev/null || echo 0)
echo "web: $(( ${ran:-0} - ${bad:-0} )) passed, ${bad:-0} failed"
exit "$rc"
