#!/usr/bin/env bash
# Runs every test: the C++ tests (unit and end-to-end in WebKitGTK) and the page's tests.
# Starts a virtual display and a session bus when there are none.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-out/release}

[[ -n "${DISPLAY:-}" && -n "${DBUS_SESSION_BUS_ADDRESS:-}" ]] || exec "$root/scripts/with_session.sh" "$0" "$@"

cd "$root"
(cd ui && npm run check --silent && npm test --silent)
ctest --test-dir "$build" --output-on-failure -j "${JOBS:-$(nproc)}"
