#!/usr/bin/env bash
# Builds everything and runs the tests: a format check, short fuzz runs of the data-file reader
# and the command line, every test with warnings as errors and again under AddressSanitizer and
# UndefinedBehaviorSanitizer, then the run command on a machine without GoogleTest, the installed
# tree from an empty folder in three zones, and the Debian package with lintian. The last line
# says that it passed and what each stage took. Needs no root once the packages are there, and
# leaves the machine as it was: everything it makes is under build/ or removed.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

# Each stage says its name; the last line says that all passed and what each stage took.
duration() {  # SECONDS
  printf '%dm%02ds' $(($1 / 60)) $(($1 % 60))
}
stage_name=""
stage_start=$SECONDS
took=()
stage() {  # NAME, or nothing after the last
  if [ -n "$stage_name" ]; then took+=("$stage_name $(duration $((SECONDS - stage_start)))"); fi
  stage_name=${1-}
  stage_start=$SECONDS
  if [ -n "$stage_name" ]; then echo "== $stage_name"; fi
}

stage deps
scripts/deps.sh test

stage format
# An unpacked source tarball has no git to list the files.
if [ -e .git ] && command -v git >/dev/null; then
  git ls-files -z '*.h' '*.cpp'
else
  find . \( -path ./build -o -path ./.git \) -prune -o -type f \( -name '*.h' -o -name '*.cpp' \) \
    -print0
fi | xargs -0 -r clang-format --dry-run --Werror

# The data-file reader and the command line under libFuzzer, each for a short fixed time from its
# seeds; a crash, a sanitizer report or a broken expectation fails the run. New inputs stay in
# build/fuzz.
stage fuzz
CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSHIHENG_FUZZ=ON \
  -DBUILD_TESTING=OFF -DSHIHENG_WARNINGS_AS_ERRORS=ON >/dev/null
cmake --build build/fuzz -j "$(nproc)" --target solar_term_fuzzer command_line_fuzzer
mkdir -p build/fuzz/corpus build/fuzz/cli-corpus
build/fuzz/src/calendar/solar_term_fuzzer -max_total_time=30 -timeout=5 -print_final_stats=1 \
  build/fuzz/corpus src/calendar/fuzz/corpus
build/fuzz/src/cli/command_line_fuzzer -max_total_time=30 -timeout=5 -print_final_stats=1 \
  -dict=src/cli/fuzz/command_line.dict build/fuzz/cli-corpus src/cli/fuzz/corpus

for preset in ci debug; do
  stage "$preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$(nproc)"
  ctest --preset "$preset"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/empty"

# The README's run command, as on a fresh machine that has only what running needs: it must
# configure and build without GoogleTest, and chart from any folder. The release build is what is
# installed and packaged; here its warnings are errors too.
stage "run.sh without GoogleTest"
cmake --preset release -DSHIHENG_WARNINGS_AS_ERRORS=ON >/dev/null
if unshare --map-root-user --mount true 2>/dev/null; then
  # No locale, as CI has none: the chart into the pipe in its Big5 bytes, without a prompt.
  chart=$(cd "$work/empty" && TZ=Asia/Taipei LC_ALL=C "$root/scripts/without-gtest" \
    "$root/scripts/run.sh" --lines 877779 --at "2024-03-01 10:30" </dev/null | sha256sum)
  if [ "$chart" != "23f61e571cd18421656b427e372561eb548ce9e49a9fa4ddf089140124552f1f  -" ]; then
    echo "scripts/run.sh does not print the worked example's chart" >&2
    exit 1
  fi
  scripts/without-gtest cmake --build --preset release -j "$(nproc)"
else
  echo "skipped: no user namespace here to hide GoogleTest in"
  cmake --build --preset release -j "$(nproc)"
fi

stage install
cmake --install build/release --prefix "$work/usr" >/dev/null
scripts/check-install "$work/usr"

stage package
rm -f build/release/shiheng_*.deb
cpack --preset release >/dev/null
scripts/check-deb build/release/shiheng_*.deb

stage
summary=$(
  IFS=,
  echo "${took[*]}"
)
echo "test.sh: passed in $(duration $SECONDS) (${summary//,/, })"
