#!/usr/bin/env bash
# Builds the chart program and the solar-term generator, makes sure that the solar-term files of
# this year and the last exist for the machine's own zone, and runs the chart beside them.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
scripts/deps.sh run
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target shiheng solar-terms >/dev/null

# The chart reads YEAR.txt of this year and the last from its working directory, as wall-clock
# times of the machine's zone. The shipped data/ is UTC+8 without daylight saving; where the
# zone gives the same times it serves, elsewhere the files of this zone do.
year=$(date +%Y)
last=$((year - 1))
zone=${TZ:-$(readlink /etc/localtime 2>/dev/null | sed 's|.*/zoneinfo/||' || true)}
zone=${zone#:}
zone=$(printf '%s' "${zone:-local}" | tr -c 'A-Za-z0-9/_+-' '_' | sed 's|\.\.|_|g')
terms="build/terms/$zone"
mkdir -p "$terms"
build/release/tools/solar-terms/solar-terms --out "$terms" "$last-$year" >/dev/null
if cmp -s "$terms/$year.txt" "data/$year.txt" && cmp -s "$terms/$last.txt" "data/$last.txt"; then
  terms=data
fi

chart="$root/build/release/shiheng"
cd "$terms"
# The chart is Big5; on a UTF-8 terminal luit converts it in a pseudo-terminal, passing the
# final key press through.
if [ -t 1 ] && [ "$(locale charmap 2>/dev/null)" = UTF-8 ] && command -v luit >/dev/null; then
  exec luit -encoding Big5 -- "$chart" "$@"
fi
exec "$chart" "$@"
