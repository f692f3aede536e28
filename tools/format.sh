#!/usr/bin/env bash
# Formats C++ sources with the project's .clang-format: the files the working
# change touches (against HEAD, with untracked ones), or every file of src/,
# tests/, bench/ and fuzz/ with --all. Installs Debian's clang-format when missing.
#
# --check formats nothing: it lists every file of those folders that differs
# from .clang-format and exits with 1 when there is one (77 without
# clang-format, which the check does not install).
set -euo pipefail
cd "$(dirname "$0")/.."

mode=${1:-}
dirs=(src tests bench fuzz)

if ! command -v clang-format >/dev/null 2>&1; then
  if [ "$mode" = "--check" ]; then
    echo "clang-format is not installed: the format is not checked." >&2
    exit 77
  fi
  sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends clang-format
fi

every_source() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -- "${dirs[@]}"
  else
    find "${dirs[@]}" -type f
  fi | grep -E '\.(cpp|h)$' | sort
}

if [ "$mode" = "--all" ] || [ "$mode" = "--check" ]; then
  mapfile -t files < <(every_source)
else
  mapfile -t files < <({ git diff --name-only HEAD -- "${dirs[@]}"; git ls-files --others --exclude-standard -- "${dirs[@]}"; } |
    grep -E '\.(cpp|h)$' | sort -u)
fi
existing=()
for f in "${files[@]}"; do [ -f "$f" ] && existing+=("$f"); done

if [ "$mode" = "--check" ]; then
  clang-format --dump-config >/dev/null # a style it cannot read fails here, not as "no difference"
  # clang-format names each place that differs; a file is listed once.
  mapfile -t differing < <(printf '%s\0' "${existing[@]}" | xargs -0 -n 100 -P "${QV_JOBS:-2}" clang-format --dry-run 2>&1 |
    grep -oE '^[^:[:space:]]+\.(cpp|h):[0-9]+:[0-9]+: (warning|error)' | cut -d: -f1 | sort -u)
  if [ ${#differing[@]} -gt 0 ]; then
    printf '%s\n' "${differing[@]}"
    echo "${#differing[@]} file(s) differ from .clang-format: tools/format.sh --all formats them." >&2
    exit 1
  fi
  echo "${#existing[@]} file(s) match .clang-format."
  exit 0
fi

[ ${#existing[@]} -eq 0 ] && exit 0
clang-format -i "${existing[@]}"
echo "Formatted ${#existing[@]} file(s)."
