#!/usr/bin/env bash
# Builds Korvane and starts it.  Usage: ./run.sh [DIR] (the start directory; default: the current one).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/scripts/setup.sh"
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$here/build" -j"$(nproc)" --target korvane
exec "$here/build/korvane" "$@"
