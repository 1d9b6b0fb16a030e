#!/usr/bin/env bash
# Checks a built man page against its program: it renders with man(1) without a single groff
# warning, its entries document exactly the options that the program's --help lists, and each
# subcommand that --help shows has an entry.
#   doc/check-man-page.sh PAGE PROGRAM
set -euo pipefail
page=$1 program=$2
name=$(basename "$program")
fail() {
  echo "$page: $*" >&2
  exit 1
}
warnings=$(mktemp)
trap 'rm -f "$warnings"' EXIT

rendered=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings=w -l "$page" 2>"$warnings")
[ -s "$warnings" ] && fail "man -l warns: $(cat "$warnings")"
# The synopsis is read option by option: at 80 columns no option may be hyphenated across lines.
broken=$(printf '%s\n' "$rendered" | sed -n '/^SYNOPSIS/,/^[A-Z]/p' | grep -- '‐$' || true)
[ -n "$broken" ] && fail "the SYNOPSIS breaks a word at 80 columns: $broken"

# An entry is a bold head line with an indented paragraph under it (.RS).
heads=$(awk '/^\.RS/ && previous ~ /^\\fB/ { print previous } { previous = $0 }' "$page" |
  sed 's/\\fR.*//; s/^\\fB//')
help=$("$program" --help </dev/null)
documented=$(printf '%s\n' "$heads" | grep -- '^--' | sort -u || true)
listed=$(printf '%s\n' "$help" | LC_ALL=C grep -o -- '--[a-z0-9][a-z0-9-]*' | sort -u)
if [ "$documented" != "$listed" ]; then
  fail "the options it documents (<) differ from those of $name --help (>):
$(diff <(printf '%s\n' "$documented") <(printf '%s\n' "$listed"))"
fi
for command in $(printf '%s\n' "$help" | LC_ALL=C sed -n "s/.*$name \([a-z][a-z]* [a-z][a-z]*\).*/\1/p" |
  sort -u | tr ' ' '_'); do
  printf '%s\n' "$heads" | grep -x "${command/_/ }" >/dev/null || fail "no entry for $name ${command/_/ }"
done
