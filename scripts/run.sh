#!/usr/bin/env bash
# Builds the chart program and runs it with the data files of this source tree, in the folder it
# was started from. It needs only what running needs: the release build has no tests.
#   scripts/run.sh [OPTION...]   (the options of shiheng: scripts/run.sh --help)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/release

# A first build takes minutes: it says what it does, a line per step.
first=false
[ -x "$build/shiheng" ] || first=true
say() {
  if $first; then echo "run.sh: $*" >&2; fi
}

say "[1/4] checking the Debian packages that the build needs"
"$root/scripts/deps.sh" run
say "[2/4] configuring $build"
cmake -S "$root" --preset release >/dev/null
say "[3/4] building shiheng on $(nproc) cores (a few minutes)"
started=$SECONDS
cmake --build "$build" -j "$(nproc)" --target shiheng >/dev/null
say "[4/4] built in $((SECONDS - started)) s; running $build/shiheng"
SHIHENG_DATA=${SHIHENG_DATA:-$root/data} exec "$build/shiheng" "$@"
