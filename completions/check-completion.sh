#!/usr/bin/env bash
# Checks a bash completion against its program: at the start it offers exactly the options and
# subcommands that --help lists, after a subcommand the options its usage line shows, an option
# already given is not offered again, and each option's value is completed as the program takes it.
#   completions/check-completion.sh COMPLETION PROGRAM
set -euo pipefail
completion=$1 program=$2
name=$(basename "$program")
source "$completion"
function=$(complete -p "$name" | sed -n 's/.*-F \([^ ]*\) .*/\1/p')

# The completions of the last word of a command line.
offered() {
  COMP_WORDS=("$program" "$@")
  COMP_CWORD=$#
  COMPREPLY=()
  "$function"
  printf '%s\n' "${COMPREPLY[@]}" | sort -u
}
fail() {
  echo "$completion: $*" >&2
  exit 1
}

options() { { LC_ALL=C grep -o -- '--[a-z0-9][a-z0-9-]*' || true; } | sort -u; }
help=$("$program" --help </dev/null)
# Usage lines of subcommands ("shiheng journal list ..."), and the rest, which is the program's own.
usages=$(printf '%s\n' "$help" | LC_ALL=C grep -- " $name [a-z]" || true)
listed=$(printf '%s\n' "$help" | LC_ALL=C grep -v -- " $name [a-z]" | options)
everywhere=$(printf '%s\n' "$help" | options)
commands=$(printf '%s\n' "$usages" | LC_ALL=C sed -n "s/.* $name \([a-z][a-z]*\).*/\1/p" | sort -u)
expected=$(printf '%s\n' $listed $commands | sort -u)
[ "$(offered '')" = "$expected" ] || fail "offers $(offered '' | tr '\n' ' ')but --help lists $(echo $expected)"
[ "$(offered --)" = "$listed" ] || fail "completes -- to $(offered -- | tr '\n' ' ')"
for command in $commands; do
  actions=$(printf '%s\n' "$usages" |
    LC_ALL=C sed -n "s/.* $name $command \([a-z][a-z]*\).*/\1/p" | sort -u)
  [ "$(offered "$command" '')" = "$actions" ] ||
    fail "completes $command to $(offered "$command" '' | tr '\n' ' ')"
  for action in $actions; do
    shown=$(printf '%s\n' "$usages" | LC_ALL=C grep -- " $name $command $action\b" | options)
    got=$(offered "$command" "$action" --)
    # Every option the usage line shows, and none that the program does not take.
    [ -z "$(comm -23 <(printf '%s\n' $shown) <(printf '%s\n' $got))" ] &&
      [ -z "$(comm -13 <(printf '%s\n' $everywhere) <(printf '%s\n' $got))" ] ||
      fail "completes $command $action -- to $(echo $got), not $(echo $shown)"
  done
done

case $name in
  shiheng)
    offered --lines 877779 '' | grep -qx -- --lines && fail "offers --lines twice"
    offered --json '' | grep -qx -- --big5 && fail "offers --big5 after --json"
    offered journal list '' | grep -qx -- --lines && fail "offers --lines after journal"
    offered journal show 1 --json '' | grep -qx -- --detail && fail "offers --detail after --json"
    # Each journal command has its own --help, offered before anything else is given.
    for words in "journal -" "journal list --" "journal import --" "journal outcome --"; do
      eval "offered $words" | grep -qx -- --help || fail "does not offer --help after $words"
    done
    offered journal list --json -- | grep -qx -- --help && fail "offers --help after an option"
    # Entry numbers come from the journal, newest first; none where a number is not wanted.
    dir=$(mktemp -d)
    trap 'rm -rf "$dir"' EXIT
    export SHIHENG_JOURNAL=$dir/journal.sqlite3
    for at in "2024-03-01 10:30" "2024-03-02 10:30"; do
      "$program" --lines 877779 --at "$at" --save </dev/null >/dev/null 2>&1 ||
        fail "cannot save a chart to $SHIHENG_JOURNAL"
    done
    for action in show outcome delete; do
      [ "$(offered journal "$action" '' | tr '\n' ' ')" = "1 2 " ] ||
        fail "does not complete journal $action to the numbers 1 2"
    done
    [ -z "$(offered journal outcome 2 '')" ] || fail "completes the outcome's text"
    offered journal show 2 '' | grep -qx 2 && fail "offers a second number to journal show"
    (cd "$dir" && touch 'an export.jsonl' && [ "$(offered journal import an)" = "an export.jsonl" ]) ||
      fail "does not complete journal import to files"
    offered journal import '' | grep -x -- - >/dev/null || fail "does not offer - (standard input) to import"
    # The English names everywhere, the Chinese ones too where typed text is UTF-8, in the
    # locale's script; every name offered is one the program takes.
    uses=$({ LC_ALL=C.UTF-8 offered --use ''; } 2>/dev/null)
    [ "$(printf '%s\n' $uses | wc -l)" = 14 ] || fail "completes --use to $(echo $uses)"
    for use in $uses; do
      LC_ALL=C.UTF-8 "$program" --use "$use" --json --lines 877779 --at "2024-03-01 10:30" \
        </dev/null >/dev/null || fail "offers --use $use, which $name refuses"
    done
    [ "$({ LC_ALL=C offered --use 妻; } 2>/dev/null)" = 妻財 ] || fail "does not complete --use 妻 under C"
    [ "$({ LC_ALL=zh_CN.UTF-8 offered --use 妻; } 2>/dev/null)" = 妻财 ] ||
      fail "does not complete --use 妻 to 妻财 under zh_CN.UTF-8"
    [ "$({ LC_ALL=zh_TW.Big5 offered --use ''; } 2>/dev/null | wc -l)" = 7 ] ||
      fail "offers UTF-8 names under a Big5 locale"
    # The branches --month and --hour take; nothing that needs a moment after a pillar.
    branches=$({ LC_ALL=C.UTF-8 offered --hour ''; } 2>/dev/null)
    [ "$(printf '%s\n' $branches | wc -l)" = 12 ] || fail "completes --hour to $(echo $branches)"
    for branch in $branches; do
      LC_ALL=C.UTF-8 "$program" --month "$branch" --day 庚子 --hour "$branch" --json \
        --lines 877779 </dev/null >/dev/null || fail "offers --month $branch, which $name refuses"
    done
    offered --month 未 '' | grep -qx -- --at && fail "offers --at after --month"
    offered --lunar x '' | grep -qx -- --day && fail "offers --day after --lunar"
    since=$(offered journal list --since '')
    "$program" journal list --since "$since" </dev/null >/dev/null ||
      fail "offers --since '$since', which $name refuses"
    # The moment it offers is one that the program takes, in either spelling.
    for words in "--at ''" "--at = ''"; do
      eval "moment=\$(offered $words)"
      eval "set -- $moment"
      "$program" --at "$1" --version >/dev/null || fail "offers --at '$1', which $name refuses"
    done
    ;;
  solar-terms)
    [ "$(offered --tz Asia/Taipe)" = Asia/Taipei ] || fail "does not complete --tz Asia/Taipe"
    offered --tz '' | grep '^right/' >/dev/null && fail "offers right/ zones"
    offered --tz Asia/Taipei '' | grep -qx -- --utc-offset && fail "offers --utc-offset after --tz"
    [ "$(offered --clock u | tr '\n' ' ')" = "ut1 utc " ] || fail "does not complete --clock"
    dir=$(mktemp -d)
    trap 'rm -rf "$dir"' EXIT
    mkdir "$dir/terms"
    touch "$dir/terms.txt"
    [ "$(offered --out "$dir/ter")" = "$dir/terms" ] || fail "does not complete --out to folders"
    [ "$(offered --out = "$dir/ter")" = "$dir/terms" ] || fail "does not complete --out= to folders"
    ;;
esac
