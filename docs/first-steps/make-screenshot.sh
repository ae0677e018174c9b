#!/usr/bin/env bash
# Replays first-steps.events headless in a scratch directory and writes first-steps.png beside it.
# usage: docs/first-steps/make-screenshot.sh [BUILD_DIR]   (default: build)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../../build}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$build/korvane" --headless --events "$here/first-steps.events" --screenshot "$here/first-steps.png" "$work"
