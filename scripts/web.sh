#!/usr/bin/env bash
# Builds the game's page (the wasm preset) and serves it on http://127.0.0.1:PORT/ (default 8080).
#   scripts/web.sh [PORT]     build, then serve until Ctrl-C
#   scripts/web.sh --test     build, then run the browser tests (headless Chromium)
# The first run installs emscripten, Chromium and the source packages' tools (scripts/wasm-packages.txt)
# and builds the libraries once per machine (scripts/wasm-deps.sh); later runs reuse them.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

jobs=${MIMBO_WASM_JOBS:-$(nproc)}
MIMBO_WASM_JOBS=$jobs scripts/wasm-deps.sh --install >/dev/null
cmake --preset wasm >/dev/null
cmake --build --preset wasm -j "$jobs"

if [[ ${1:-} == --test ]]; then
  cd build/wasm && exec ctest --output-on-failure -j 2 --timeout 300
fi
exec /usr/bin/python3 scripts/serve-page.py build/wasm/page "${1:-8080}"
