#!/usr/bin/env bash
# Runs every test: the C++ tests (unit and end-to-end in WebKitGTK) and the page's tests.
# Starts a virtual display and a session bus when there are none.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-out/release}

if [[ -z "${DISPLAY:-}" ]]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
if [[ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]]; then
  exec dbus-run-session -- "$0" "$@"
fi

cd "$root"
(cd ui && npm test --silent)
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
