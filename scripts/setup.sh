#!/usr/bin/env bash
# Installs what building and testing Korvane needs on a Debian machine (when run as root or with sudo).
# Prints nothing when everything is there; while installing, one line, and apt's output only if it fails.
set -euo pipefail
PACKAGES=(build-essential cmake pkg-config libsdl2-dev libpng-dev libgtest-dev libgmock-dev
          libbenchmark-dev libcairo2-dev nlohmann-json3-dev clang libclang-rt-14-dev xvfb xauth
          poppler-utils python3-ezdxf xdotool emscripten chromium dpkg-dev shared-mime-info
          libglib2.0-bin libfile-mimeinfo-perl desktop-file-utils librsvg2-bin man-db
          hp2xx gnuplot-nox pstoedit plotutils librecad)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then exit 0; fi
if [ "$(id -u)" -eq 0 ]; then
  SUDO=""
elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
  SUDO="sudo"
else
  echo "Korvane needs these Debian packages; please install them:" >&2
  echo "  sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
echo "Installing ${missing[*]} ..." >&2
export DEBIAN_FRONTEND=noninteractive
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
$SUDO apt-get update -qq >"$log" 2>&1 || true
# clang's fuzzing runtime, the web build's compiler and browser, the window driver and the desktop's
# file-type, menu, icon and manual tools, and the peers that judge our files (hp2xx, gnuplot,
# pstoedit, plotutils, LibreCAD: the largest, some 150 MB with its Qt libraries, a minute or so of
# a CI run) are only needed for the tests that use them (they skip themselves without); their
# absence must not stop the build.
if ! $SUDO apt-get install -y -qq "${missing[@]}" >>"$log" 2>&1; then
  rest=$(printf '%s\n' "${missing[@]}" | grep -v -e '^clang$' -e libclang-rt -e '^emscripten$' -e '^chromium$' -e '^xdotool$' \
           -e '^shared-mime-info$' -e '^libglib2.0-bin$' -e '^libfile-mimeinfo-perl$' -e '^desktop-file-utils$' \
           -e '^librsvg2-bin$' -e '^man-db$' -e '^hp2xx$' -e '^gnuplot-nox$' -e '^pstoedit$' -e '^plotutils$' \
           -e '^librecad$' || true)
  if [ -n "$rest" ] && ! $SUDO apt-get install -y -qq $rest >>"$log" 2>&1; then
    cat "$log" >&2
    echo "setup.sh: installing the packages failed" >&2
    exit 1
  fi
fi
