#!/usr/bin/env bash
# Installs the Debian packages that Quillet needs for one role, when missing:
#   scripts/setup.sh run       building and running Quillet (./run.sh)
#   scripts/setup.sh test      that, and building and running the tests and benches (./test.sh)
#   scripts/setup.sh package   that, and building and checking the Debian package (CI)
set -euo pipefail
role=${1:-test}
run=(cmake g++ make qt6-base-dev libxkbcommon-dev libxcb1-dev fonts-liberation xvfb xauth
     wine wine64 wine32:i386)
test=(x11-apps x11-utils imagemagick openbox hyperfine valgrind clang libclang-rt-14-dev libglib2.0-bin
      gcc-mingw-w64-x86-64-win32 gcc-mingw-w64-i686-win32 xdotool dbus at-spi2-core python3-pyatspi
      desktop-file-utils nasm strace x11-xkb-utils libxrandr2 qemu-user)
package=(dpkg-dev debhelper lintian appstream desktop-file-utils)
case "$role" in
    run) packages=("${run[@]}") ;;
    test) packages=("${run[@]}" "${test[@]}") ;;
    package) packages=("${run[@]}" "${test[@]}" "${package[@]}") ;;
    *) echo "usage: $0 [run|test|package]" >&2; exit 2 ;;
esac
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
# 32-bit Wine, for the 32-bit programs, comes from Debian's i386 architecture.
if [[ " ${missing[*]}" == *:i386* ]] && ! dpkg --print-foreign-architectures | grep -x i386 >/dev/null; then
    $sudo dpkg --add-architecture i386
fi
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
