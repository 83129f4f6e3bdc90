#!/usr/bin/env bash
# Installs what running needs when missing, builds the programs (no tests), and starts Quilldesk;
# with no display it runs under Xvfb.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/setup.sh" run
"$root/scripts/build.sh" -DBUILD_TESTING=OFF
program="$root/build/bin/Quilldesk"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec "$program" "$@"
fi
echo "No display: starting Quilldesk on a virtual X display (xvfb-run)."
exec xvfb-run -a -s "-screen 0 1024x768x24" "$program" "$@"
