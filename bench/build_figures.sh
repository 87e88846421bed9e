#!/usr/bin/env bash
# Times the README's test command on a fresh clone: builds everything and runs every test
# as tools/test does, without a compiler cache, then prints the wall-clock and processor
# time and the size of build/. Usage: bench/build_figures.sh [COMMIT] (default HEAD);
# the clone is made in a temporary folder and removed afterwards.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
commit=${1:-HEAD}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
git clone -q "$repo" "$work/clone"
git -C "$work/clone" checkout -q "$commit"
cd "$work/clone"
unset CMAKE_CXX_COMPILER_LAUNCHER CMAKE_C_COMPILER_LAUNCHER
/usr/bin/time -f '%e %U %S' -o "$work/time" tools/test >"$work/log" 2>&1 || {
    tail -40 "$work/log"
    echo "tools/test failed" >&2
    exit 1
}
read -r wall user sys <"$work/time"
echo "commit:            $(git rev-parse --short HEAD)"
echo "tests:             $(grep -E '^[0-9]+% tests passed' "$work/log")"
echo "wall clock:        ${wall} s"
echo "processor (u+s):   $(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.0f", u + s }') s"
echo "build/:            $(du -sh build | cut -f1)"
echo "build/bin/:        $(du -sh build/bin | cut -f1)"
echo "load at the end:   $(cut -d' ' -f1-3 /proc/loadavg)"
