#!/bin/sh
# Compiles the resource script with the cross resource compiler into a
# temporary object; exits non-zero if it does not compile.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp)
trap 'rm -f "$out"' EXIT

# No cross C compiler is needed: the host's preprocessor reads the script.
x86_64-w64-mingw32-windres --preprocessor=cpp --preprocessor-arg=-DRC_INVOKED \
    --input-format=rc --output-format=coff \
    --include-dir="$here" --input="$here/tovrandel.rc" --output="$out"
test -s "$out"
echo "resources compile: $(wc -c <"$out") bytes"
