#!/usr/bin/env bash
# Builds the C++ tests with AddressSanitizer and UndefinedBehaviorSanitizer (out/asan), then
# with ThreadSanitizer (out/tsan), and runs the unit tests (all but the e2e label) in each.
# Usage: scripts/run_sanitized_tests.sh [address|thread ...]   (default: both)
# Starts a virtual display and a session bus when there are none.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${JOBS:-$(nproc)}
read -r -a cmake_flags <<<"${CMAKE_FLAGS:-}"

[[ -n "${DISPLAY:-}" && -n "${DBUS_SESSION_BUS_ADDRESS:-}" ]] || exec "$root/scripts/with_session.sh" "$0" "$@"

cd "$root"
supp="$root/tests/sanitizers"
export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1:strict_init_order=1"
export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$supp/tsan.supp"

kinds=("$@")
((${#kinds[@]})) || kinds=(address thread)
for kind in "${kinds[@]}"; do
  case "$kind" in
    address) build=out/asan ;;
    # GLib's slice allocator hands memory between threads unseen by the race detector.
    thread) build=out/tsan; export G_SLICE=always-malloc ;;
    *) echo "run_sanitized_tests: unknown sanitizer $kind (address or thread)" >&2; exit 2 ;;
  esac
  echo "sanitizers: $kind in $build"
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOVRANDEL_SANITIZE="$kind" \
    -DTOVRANDEL_BENCHMARKS=OFF "${cmake_flags[@]}" >/dev/null
  cmake --build "$build" -j "$jobs"
  ctest --test-dir "$build" -LE e2e --output-on-failure -j "$jobs"
done
