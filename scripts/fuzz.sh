#!/usr/bin/env bash
# Builds the fuzz targets with clang in out/fuzz and runs each for FUZZ_SECONDS (default 60),
# with inputs up to FUZZ_MAX_LEN bytes (default 1 MiB, so that deep nesting is reachable).
# Usage: scripts/fuzz.sh [target...]   (default: every target in tests/fuzz/)
# New inputs collect in out/fuzz/corpus/<target>/, seeded from tests/fuzz/corpus/<target>/.
# A crash, leak or hang is copied to tests/fuzz/regressions/<target>/, where the ordinary
# test build replays it; commit it with the fix.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/out/fuzz"
seconds=${FUZZ_SECONDS:-60}
max_len=${FUZZ_MAX_LEN:-1048576}
jobs=${JOBS:-$(nproc)}

cd "$root"
if (($#)); then
  targets=("$@")
else
  targets=()
  for entry in tests/fuzz/*_fuzz.cpp; do
    name=$(basename "$entry" _fuzz.cpp)
    targets+=("$name")
  done
fi

CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTOVRANDEL_FUZZ=ON -DTOVRANDEL_TESTS=OFF -DTOVRANDEL_BENCHMARKS=OFF >/dev/null
cmake --build "$build" --target fuzz_targets -j "$jobs"

failed=()
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  artifacts="$build/artifacts/$target"
  mkdir -p "$corpus" "$artifacts"
  echo "fuzz: $target for ${seconds}s"
  if ! "$build/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 -print_final_stats=1 \
      -artifact_prefix="$artifacts/" "$corpus" "tests/fuzz/corpus/$target"; then
    failed+=("$target")
    mkdir -p "tests/fuzz/regressions/$target"
    for found in "$artifacts"/*; do
      [[ -f "$found" ]] || continue
      mv "$found" "tests/fuzz/regressions/$target/"
      echo "fuzz: $target: kept tests/fuzz/regressions/$target/$(basename "$found")"
    done
  fi
done

if ((${#failed[@]})); then
  echo "fuzz: failures in ${failed[*]}" >&2
  exit 1
fi
echo "fuzz: every target ran ${seconds}s without a failure"
