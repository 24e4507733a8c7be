#!/usr/bin/env bash
# Runs a command with a display and a session bus, starting a virtual display and a bus of its own
# where there are none.
set -euo pipefail
if [[ -z "${DISPLAY:-}" ]]; then exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"; fi
if [[ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]]; then exec dbus-run-session -- "$0" "$@"; fi
exec "$@"
