#!/usr/bin/env bash
# Runs fuzz targets built by fuzz/build.sh, each seeded from the test
# fixtures and the shipped data that fuzz/seeds.txt lists, and keeps a corpus
# per target under build-fuzz/corpus/.
# Usage: fuzz/run.sh [seconds per target] [target...]
# (default 600 seconds, every target one after the other). A finding stops
# its target and is written into build-fuzz/findings/.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${QV_BUILD_DIR:-$root/build-fuzz}
seconds=${1:-600}
shift || true
targets=("$@")
# shellcheck source=seeds.sh
source "$root/fuzz/seeds.sh"
if [ ${#targets[@]} -eq 0 ]; then
  mapfile -t targets < <(fuzz_targets)
fi

mkdir -p "$build/findings"
for target in "${targets[@]}"; do
  corpus=$build/corpus/$target
  mkdir -p "$corpus"
  for seed in $(seeds_of "$target"); do
    if [ -d "$seed" ]; then
      find "$seed" -type f -size -64k -exec cp -n {} "$corpus/" \;
    elif [ -f "$seed" ]; then
      cp -n "$seed" "$corpus/"
    fi
  done
  # A template may run ten million loop passes, which the sanitizers make
  # take minutes: its target runs in a child process that may take its time.
  mode=()
  [ "$target" = template ] && mode=(-fork=1 -ignore_timeouts=1 -timeout=30)
  echo "== fuzz_$target for $seconds s"
  "$build/bin/fuzz_$target" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=4096 -max_len=65536 \
    "${mode[@]}" -print_final_stats=1 -artifact_prefix="$build/findings/$target-" "$corpus"
done
