#!/usr/bin/env bash
# Keeps in the tree what the fuzzing reached: for each target, libFuzzer's
# -merge=1 takes, smallest first, the inputs of fuzz/corpus/<target>/ and of
# fuzz/run.sh's corpus (build-fuzz/corpus/<target>/) that reach branches the
# target's other seeds do not, and fuzz/corpus/<target>/ becomes those. A
# branch counts as reached once, however often an input runs it
# (-use_counters=0), which keeps the corpus small. An input that takes the
# target a second or more (under the sanitizers) is left out, so that the
# replays among the tests stay quick.
# Usage: fuzz/merge.sh [target...] (default every target; built by fuzz/build.sh)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${QV_BUILD_DIR:-$root/build-fuzz}
targets=("$@")
# shellcheck source=seeds.sh
source "$root/fuzz/seeds.sh"
if [ ${#targets[@]} -eq 0 ]; then
  mapfile -t targets < <(fuzz_targets)
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for target in "${targets[@]}"; do
  kept=$root/fuzz/corpus/$target
  merged=$work/$target
  mkdir -p "$merged" "$kept"
  # The seeds go in first: what they reach counts as reached.
  count=0
  while read -r seed; do
    count=$((count + 1))
    cp "$seed" "$merged/seed-$count"
  done < <(seeds_of "$target" | grep -vx "$kept" | xargs -d '\n' -I{} find {} -type f)
  inputs=("$kept")
  [ -d "$build/corpus/$target" ] && inputs+=("$build/corpus/$target")
  echo "== fuzz_$target: merging beyond $count seeds"
  "$build/bin/fuzz_$target" -merge=1 -use_counters=0 -timeout=1 -rss_limit_mb=4096 "$merged" "${inputs[@]}"
  rm -f "$merged"/seed-*
  rm -f "$kept"/*
  cp "$merged"/* "$kept"/ 2>/dev/null || true
  echo "   kept $(find "$kept" -type f | wc -l) inputs, $(find "$kept" -type f -printf '%s\n' | awk '{s += $1} END {print s + 0}') bytes"
done
