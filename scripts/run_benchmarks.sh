#!/usr/bin/env bash
# Runs every benchmark program of the build (bench_* in the build folder), each printing its own
# figures, then prints them all again as one summary table with the machine's core count.
# Builds nothing: `make bench` builds first. Starts a virtual display and a session bus when there
# are none, since the start-up, page and tray benchmarks run the real program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-out/release}

[[ -n "${DISPLAY:-}" && -n "${DBUS_SESSION_BUS_ADDRESS:-}" ]] || exec "$root/scripts/with_session.sh" "$0" "$@"

cd "$root"
mapfile -t programs < <(find "$build" -type f -executable -name 'bench_*' -printf '%f\t%p\n' | sort | cut -f2)
if ((${#programs[@]} == 0)); then
  echo "run_benchmarks: no bench_* program in $build (run make bench)" >&2
  exit 1
fi

figures=$(mktemp -d)
trap 'rm -rf "$figures"' EXIT

failed=0
for program in "${programs[@]}"; do
  name=$(basename "$program")
  echo "== $name"
  if ! "$program" 2>"$figures/$name.err" | tee "$figures/$name.out"; then
    echo "$name failed:" >&2
    tail -n 20 "$figures/$name.err" >&2
    failed=1
  fi
  echo
done

cores=$(nproc)
model=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)
echo "== summary: $cores cores${model:+ ($model)}"
for program in "${programs[@]}"; do
  name=$(basename "$program")
  # One row per line of figures; the program's name on its first row only.
  awk -v name="$name" 'NF { printf "%-22s | %s\n", (n++ ? "" : name), $0 }' "$figures/$name.out"
  [[ -s "$figures/$name.out" ]] || printf '%-22s | %s\n' "$name" "(failed, no figures)"
done
exit "$failed"
