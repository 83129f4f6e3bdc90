#!/usr/bin/env bash
# CI: builds the Debian package from a clean clone by the README's commands, checks it with
# lintian (failing on an error or a warning), installs it with apt, uses it once as a user who is
# not root (Quillstart /N of a registered entry), removes it and checks that no file is left.
# Needs root, as CI runs: it installs and removes the package.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[ "$(id -u)" -eq 0 ] || { echo "check_package.sh installs the package: run it as root" >&2; exit 2; }
"$root/scripts/setup.sh" package
work=$(mktemp -d /tmp/quillet-package-XXXXXX)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"

git clone --quiet "$root" "$work/quillet"
cd "$work/quillet"
DEBIAN_FRONTEND=noninteractive apt-get build-dep -y ./ >/dev/null
dpkg-buildpackage -b -us -uc >"$work/build.log" 2>&1 ||
    { tail -50 "$work/build.log"; exit 1; }
deb=$(ls "$work"/quillet_*_amd64.deb)
echo "Built $(basename "$deb")"
lintian --fail-on error,warning --info "$work"/quillet_*_amd64.changes
appstreamcli validate --no-net "$work/quillet/debian/quillet/usr/share/metainfo/"*.metainfo.xml
desktop-file-validate "$work/quillet/debian/quillet/usr/share/applications/Quilldesk.desktop"

DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "$deb" >/dev/null
cd /
installed=$(dpkg-query -L quillet)

# A user who is not root, with one registered application in her default configuration and its
# copy in her own store, as Quilldesk leaves them.
user=4242
home="$work/home"
mkdir -p "$home/.config" "$home/apps" "$home/system" "$home/.local/share/quillet/Winsock"
printf '#!/bin/sh\n' >"$home/apps/mail.sh"
chmod 755 "$home/apps/mail.sh"
printf '"Mail","VER: 1.1.001"\r\n"Mail","%s","%s","001",""\r\n' \
    "$home/apps/mail.sh" "$home/winsock.dll" >"$home/mail.dat"
printf 'her winsock' >"$home/.local/share/quillet/Winsock/Winsock.001"
printf '[Options]\nSystemFolder=%s\n[Configs]\nDefault=%s\n' "$home/system" "$home/mail.dat" \
    >"$home/.config/QIL.ini"
chown -R "$user:$user" "$home"
chmod 700 "$home/.local/share/quillet" "$home/.local/share/quillet/Winsock"
env -i PATH=/usr/bin:/bin HOME="$home" \
    setpriv --reuid=$user --regid=$user --clear-groups Quillstart /N "$home/apps/mail.sh"
[ "$(cat "$home/system/Winsock.dll")" = "her winsock" ] ||
    { echo "Quillstart /N put no winsock into the System folder" >&2; exit 1; }
[ ! -e /usr/bin/Winsock ] || { echo "/usr/bin/Winsock was made" >&2; exit 1; }
echo "Installed Quillstart /N swapped the user's winsock in"

DEBIAN_FRONTEND=noninteractive apt-get remove -y quillet >/dev/null
left=()
while read -r path; do
    # The folders it shares with other packages (/usr/bin, /usr/share/man/man1, ...) stay.
    if [ ! -d "$path" ] && { [ -e "$path" ] || [ -L "$path" ]; }; then
        left+=("$path")
    fi
done <<<"$installed"
for folder in /usr/libexec/quillet /usr/share/quillet /usr/share/doc/quillet /usr/bin/Winsock; do
    [ ! -e "$folder" ] || left+=("$folder")
done
[ ${#left[@]} -eq 0 ] || { echo "Left after apt-get remove: ${left[*]}" >&2; exit 1; }
echo "Removed, leaving no file"
