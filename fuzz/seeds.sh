#!/usr/bin/env bash
# What fuzz/run.sh and fuzz/merge.sh share, sourced: the fuzz targets and
# their seeds as fuzz/seeds.txt lists them.

seeds_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# The targets, one a line.
fuzz_targets() {
  grep -o '^[a-z]\+' "$seeds_root/fuzz/seeds.txt"
}

# The seed files and folders of a target, one a line, its kept corpus last.
seeds_of() {
  local name rest path
  while read -r name rest; do
    [ "$name" = "$1" ] || continue
    for path in $rest; do echo "$seeds_root/$path"; done
  done < "$seeds_root/fuzz/seeds.txt"
}
