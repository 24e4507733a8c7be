#!/usr/bin/env bash
# Screenshots of the running program, with a sample list or a given links.json: screenshots/*.png
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-out/release}
links=${1:-$root/tests/e2e/fixtures/sample_links.json}
[[ -n "${DISPLAY:-}" && -n "${DBUS_SESSION_BUS_ADDRESS:-}" ]] || exec "$root/scripts/with_session.sh" "$0" "$@"
"$root/$build/tests/e2e/tovrandel_screenshots" "$root/screenshots" "$links"
