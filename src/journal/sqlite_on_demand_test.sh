#!/usr/bin/env bash
# The chart program maps SQLite only when a journal is opened, and a library that cannot serve
# (missing, broken, older than 3.35) is said plainly: the chart still printed, the save refused.
#   sqlite_on_demand_test.sh SHIHENG DATA-DIR OLD-SQLITE-DIR
set -euo pipefail
shiheng=$1
export SHIHENG_DATA=$2 TZ=Asia/Taipei
old_sqlite=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SHIHENG_JOURNAL=$work/journal.sqlite3
fail() {
  echo "sqlite_on_demand_test: $*" >&2
  exit 1
}
chart=(--lines 877779 --at "2024-03-01 10:30")

LD_DEBUG=files "$shiheng" "${chart[@]}" </dev/null >/dev/null 2>"$work/log"
if grep -q libsqlite3 "$work/log"; then fail "the plain chart loads SQLite"; fi
LD_DEBUG=files "$shiheng" "${chart[@]}" --save </dev/null >/dev/null 2>"$work/log"
grep -q 'file=libsqlite3\.so\.0 .*dynamically loaded' "$work/log" || fail "--save loads no SQLite"
[ -s "$SHIHENG_JOURNAL" ] || fail "--save wrote no journal"

# Each library that cannot serve: the chart, then the reason and exit status 1.
mkdir "$work/empty"
: >"$work/empty/libsqlite3.so.0"
for case in "$work/empty:cannot load SQLite for the journal: .*libsqlite3\.so\.0" \
  "$old_sqlite:the journal needs SQLite 3\.35 or later, and libsqlite3\.so\.0 is 3\.31\.1"; do
  status=0
  LD_LIBRARY_PATH=${case%%:*} "$shiheng" "${chart[@]}" --save </dev/null >"$work/out" \
    2>"$work/err" || status=$?
  [ "$status" = 1 ] || fail "${case%%:*}: exit status $status, not 1"
  grep -q "shiheng: ${case#*:}" "$work/err" || fail "${case%%:*}: $(cat "$work/err")"
  [ -s "$work/out" ] || fail "${case%%:*}: no chart"
done
