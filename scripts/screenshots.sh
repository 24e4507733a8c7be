#!/usr/bin/env bash
# Screenshots of the running program, with a sample list or a given links.json: screenshots/*.png
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-out/release}
links=${1:-$root/tests/e2e/fixtures/sample_links.json}
if [[ -z "${DISPLAY:-}" ]]; then exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"; fi
if [[ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]]; then exec dbus-run-session -- "$0" "$@"; fi
"$root/$build/tests/e2e/tovrandel_screenshots" "$root/screenshots" "$links"
