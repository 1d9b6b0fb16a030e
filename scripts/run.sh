#!/usr/bin/env bash
# Builds the chart program and runs it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh run
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target shiheng >/dev/null
exec build/release/shiheng "$@"
