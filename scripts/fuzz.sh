#!/usr/bin/env bash
# Builds the fuzz preset (clang, libFuzzer) and runs every fuzz_* target for SECONDS seconds each.
# Seeds come from fuzz/*/corpus/<name without fuzz_>/ when present; the corpus grown during the run
# stays in a temporary folder. Exit status: 0 when no target found a fault (a crash, a failed check,
# a timeout or any sanitizer report).
# Usage: scripts/fuzz.sh SECONDS
# MIMBO_FUZZ_BUILD names another build directory for the fuzz preset (default build/fuzz).
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ $# -ne 1 || ! $1 =~ ^[0-9]+$ || $1 -eq 0 ]]; then
  echo "usage: scripts/fuzz.sh SECONDS" >&2
  exit 2
fi
seconds=$1
build=${MIMBO_FUZZ_BUILD:-build/fuzz}

# clang and its libFuzzer runtime come from Debian packages, as for the other builds.
bash scripts/install-deps.sh
cmake --preset fuzz -B "$build" >/dev/null
mapfile -t targets < <(ninja -C "$build" -t targets all | sed -n 's/^\(fuzz_[A-Za-z0-9_]*\): phony$/\1/p' | sort -u)
if ((${#targets[@]} == 0)); then
  echo "no fuzz_* targets" >&2
  exit 1
fi
cmake --build "$build" --target "${targets[@]}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=()
for target in "${targets[@]}"; do
  binary=$(find "$build" -type f -perm -u+x -name "$target" | head -n 1)
  if [[ -z $binary ]]; then
    echo "$target: not built" >&2
    failed+=("$target")
    continue
  fi
  corpus="$work/$target"
  mkdir -p "$corpus"
  for seeds in fuzz/*/corpus/"${target#fuzz_}"; do
    [[ -d $seeds ]] && cp -r "$seeds"/. "$corpus"/
  done
  echo "== $target ($seconds s)"
  status=0
  (cd "$work" && "$OLDPWD/$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
     -print_final_stats=1 "$corpus" 2>"$work/$target.log") || status=$?
  # A sanitizer report is a fault even if the target was built to recover from it and exited 0.
  if ((status == 0)) && grep -qE 'runtime error:|^SUMMARY: [A-Za-z]+Sanitizer|^==[0-9]+==ERROR:' "$work/$target.log"; then
    echo "$target: sanitizer report in a run that exited 0" >&2
    status=1
  fi
  if ((status != 0)); then
    tail -n 40 "$work/$target.log" >&2
    # Keep the input that found the fault beside the build.
    cp "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-* "$build"/ 2>/dev/null || true
    failed+=("$target")
  else
    grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb)' "$work/$target.log" || true
  fi
done

if ((${#failed[@]})); then
  echo "fuzzing found faults in: ${failed[*]} (inputs copied to $build/)" >&2
  exit 1
fi
echo "fuzzing: ${#targets[@]} targets ran ${seconds}s each, no faults"
