#!/usr/bin/env bash
# Builds Korvane and runs the whole test suite: unit and replay tests, the same under
# AddressSanitizer and UndefinedBehaviorSanitizer, a short fuzz run, and the seam check.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
cd "$here"
"$here/scripts/setup.sh"
jobs="$(nproc)"

echo "== platform seam: SDL only under platform/sdl/"
if grep -rn --include='*.cpp' --include='*.h' -E '#include\s*[<"]SDL' . --exclude-dir='build*' | grep -v '^./platform/sdl/'; then
  echo "SDL is included outside platform/sdl/" >&2
  exit 1
fi

echo "== floors: no folder includes one above it"
scripts/floors.sh

echo "== build and tests"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

echo "== the Debian package, unpacked into a scratch root and run from there"
tests/app/package_test.sh build --deb

echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DKORVANE_SANITIZE=ON -DKORVANE_BENCHMARKS=OFF >/dev/null
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=0 ctest --test-dir build-asan --output-on-failure -j"$jobs"

echo "== the web build in headless Chromium"
if command -v em++ >/dev/null && command -v chromium >/dev/null; then
  web/build.sh build-web/site >/dev/null
  /usr/bin/python3 tests/web/browser_selftest.py
  /usr/bin/python3 tests/web/web_test.py --site build-web/site --korvane build/korvane
else
  echo "skipped: the web tests need emscripten and chromium (Debian packages emscripten, chromium)"
fi

if [ -x .ci/fuzz.sh ] && command -v clang++ >/dev/null; then
  echo "== short fuzz run of the drawing reader"
  .ci/fuzz.sh 60
fi
echo "All tests passed."
