#!/usr/bin/env bash
# Installs the Debian packages that the given purpose needs, when any is missing.
#   scripts/deps.sh build|run|test|bench|de431
set -euo pipefail
# libboost-dev: Boost.Container's in-place lists (static_vector), headers only.
packages=(g++ make cmake libboost-date-time-dev libboost-dev liberfa-dev nlohmann-json3-dev libcli11-dev
  libsqlite3-dev tzdata scdoc)
case "${1:-build}" in
  build | run) ;;
  # man-db renders the man pages, dpkg-dev finds the package's Depends, lintian checks the package,
  # OpenCC checks the Simplified forms (in the tests only); headless Chromium with a CJK font
  # renders the picture and the page (src/render/browser_check.py).
  test)
    packages+=(libgtest-dev libbenchmark-dev faketime clang libclang-rt-14-dev clang-format man-db
      dpkg-dev lintian libopencc-dev opencc python3 chromium-headless-shell fonts-wqy-zenhei)
    ;;
  # callgrind counts the instructions of a start (scripts/bench-startup); python3 makes the
  # journals of scripts/bench-journal.
  bench) packages+=(valgrind python3) ;;
  de431) packages+=(gcc libswe-dev swe-basic-data) ;;
  *)
    echo "usage: scripts/deps.sh build|run|test|bench|de431" >&2
    exit 2
    ;;
esac
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing ${missing[*]}" >&2
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
