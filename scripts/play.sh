#!/usr/bin/env bash
# Builds the game and starts it. Installs missing Debian packages first. Arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset default >/dev/null
# The game and its content only: the tests and benchmarks are for ctest and bench runs.
cmake --build --preset default -j "$(nproc)" --target mimbo mimbo_assets
exec build/default/app/mimbo "$@"
