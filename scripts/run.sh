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

# The build's own "[ 45%] Building ..." lines, as one line that updates on a terminal, else a line
# at each tenth; a build with nothing to do shows nothing.
progress() {
  local line percent tenth=-1 terminal=false
  [ -t 2 ] && terminal=true
  while IFS= read -r line; do
    [[ $line =~ ^\[\ *([0-9]+)%\]\ (Building|Linking) ]] || continue
    percent=${BASH_REMATCH[1]}
    if $terminal; then
      printf '\rrun.sh: building shiheng: %3d%%' "$percent" >&2
    elif ((percent / 10 != tenth)); then
      echo "run.sh: building shiheng: $percent%" >&2
    fi
    tenth=$((percent / 10))
  done
  if $terminal && ((tenth >= 0)); then echo >&2; fi
  return 0
}

say "[1/4] checking the Debian packages that the build needs"
"$root/scripts/deps.sh" run
say "[2/4] configuring $build"
cmake -S "$root" --preset release >/dev/null
say "[3/4] building shiheng on $(nproc) cores (a few minutes)"
started=$SECONDS
cmake --build "$build" -j "$(nproc)" --target shiheng | progress
say "[4/4] built in $((SECONDS - started)) s; running $build/shiheng"
SHIHENG_DATA=${SHIHENG_DATA:-$root/data} exec "$build/shiheng" "$@"
