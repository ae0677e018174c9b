#!/bin/bash
# Korvane installed from a build, then checked where it landed (installed_test.sh).
#
#   package_test.sh BUILD_DIR --tree   `cmake --install` into a scratch prefix
#   package_test.sh BUILD_DIR --deb    `cpack` makes the Debian package, `dpkg-deb -x` unpacks it
#                                      into a scratch root, and the program runs from its /usr
set -u
build=$(cd "${1:?usage: package_test.sh BUILD_DIR --tree|--deb}" && pwd)
mode=${2:---tree}
here=$(cd "$(dirname "$0")" && pwd)
root=$(mktemp -d /tmp/korvane-root-XXXXXX)
trap 'rm -rf "$root"' EXIT

case $mode in
  --tree)
    cmake --install "$build" --prefix "$root" >"$root.log" 2>&1 || { cat "$root.log"; rm -f "$root.log"; exit 1; }
    rm -f "$root.log"
    bash "$here/installed_test.sh" "$root" ""
    ;;
  --deb)
    for tool in cpack dpkg-deb dpkg-shlibdeps; do
      command -v "$tool" >/dev/null || { echo "package_test.sh: $tool is missing (Debian packages cmake, dpkg-dev)" >&2; exit 1; }
    done
    rm -f "$build"/korvane_*.deb
    (cd "$build" && cpack >cpack.log 2>&1) || { cat "$build/cpack.log"; exit 1; }
    deb=$(ls "$build"/korvane_*.deb)
    echo "== $(basename "$deb")"
    dpkg-deb -I "$deb" control | sed -n 's/^ *\(Depends\|Recommends\|Version\|Architecture\): /  \1: /p'
    # The program's libraries come from the package's dependencies: those it links and those it
    # opens by name when a window opens or a page is written.
    for lib in libsdl2-2.0-0 libcairo2 libpng16; do
      dpkg-deb -f "$deb" Depends | grep -q "$lib" || { echo "FAIL  the package does not depend on $lib"; exit 1; }
    done
    dpkg-deb -x "$deb" "$root"
    said=$("$root/usr/bin/korvane" --version)
    [ "$said" = "korvane $(dpkg-deb -f "$deb" Version)" ] || { echo "FAIL  the package's version is not the program's ($said)"; exit 1; }
    bash "$here/installed_test.sh" "$root" /usr
    ;;
  *)
    echo "usage: package_test.sh BUILD_DIR --tree|--deb" >&2
    exit 2
    ;;
esac
