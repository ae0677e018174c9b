#!/usr/bin/env bash
# Builds Korvane for the browser into web/site/ (or the folder given), a static folder any web
# server can serve: index.html, korvane.js, korvane.wasm and korvane.data (the shipped files).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$here/web/site}"
cd "$here"
scripts/setup.sh
if ! command -v em++ >/dev/null || ! command -v emcmake >/dev/null; then
  echo "web/build.sh: the web build needs Debian's emscripten (apt-get install emscripten)" >&2
  exit 1
fi
# Debian's emscripten runs its JavaScript tools with the system's node and its packaged modules.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
jobs="$(nproc)"
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
# Each step is silent unless it fails; then its whole output is shown.
quietly() {
  if ! "$@" >"$log" 2>&1; then
    cat "$log" >&2
    echo "web/build.sh: failed: $*" >&2
    exit 1
  fi
}

# The shipped data files (text.fnt is compiled by the font tool) come from a native build.
quietly cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
quietly cmake --build build --target korvane_data -j"$jobs"

quietly emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DKORVANE_WEB_DATA="$here/build/data"
quietly cmake --build build-web -j"$jobs"

mkdir -p "$out"
cp build-web/korvane.js build-web/korvane.wasm build-web/korvane.data web/index.html "$out/"
echo "The web build is in $out; serve it, for example: python3 -m http.server -d $out 8080"
