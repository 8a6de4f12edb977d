#!/usr/bin/env bash
# Builds the game and starts it. Installs missing Debian packages first. Arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"
exec build/default/app/mimbo "$@"
