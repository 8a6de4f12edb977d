#!/usr/bin/env bash
# Formats every C++ source of the project with the repository's .clang-format.
# Usage: scripts/format.sh [--check]   (--check lists files that would change and exits 1 if any)
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files -- '*.h' '*.cpp' '*.hpp' '*.cc')
if [[ ${1:-} == --check ]]; then
  clang-format --dry-run --Werror "${files[@]}"
else
  clang-format -i "${files[@]}"
fi
