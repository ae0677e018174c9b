#!/usr/bin/env bash
# Builds Korvane and starts it.  Usage: ./run.sh [DIR] (the start directory; default: the current one).
# Quiet unless something fails: the output of a failed step is shown, that of a good one is not.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/scripts/setup.sh"
mkdir -p "$here/build"
log="$here/build/run.log"
if ! cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$log" 2>&1; then
  cat "$log" >&2
  echo "run.sh: configuring the build failed (the output above is kept in $log)" >&2
  exit 1
fi
if ! cmake --build "$here/build" -j"$(nproc)" --target korvane >"$log" 2>&1; then
  cat "$log" >&2
  echo "run.sh: the build failed (the output above is kept in $log)" >&2
  exit 1
fi
exec "$here/build/korvane" "$@"
