#!/usr/bin/env bash
# Formats C++ sources with the project's .clang-format: the files the working
# change touches (against HEAD, with untracked ones), or every file of src/,
# tests/, bench/ and fuzz/ with --all. Installs Debian's clang-format when missing.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v clang-format >/dev/null 2>&1; then
  sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends clang-format
fi

dirs=(src tests bench fuzz)
if [ "${1:-}" = "--all" ]; then
  mapfile -t files < <(git ls-files -- "${dirs[@]}" | grep -E '\.(cpp|h)$')
else
  mapfile -t files < <({ git diff --name-only HEAD -- "${dirs[@]}"; git ls-files --others --exclude-standard -- "${dirs[@]}"; } |
    grep -E '\.(cpp|h)$' | sort -u)
fi
existing=()
for f in "${files[@]}"; do [ -f "$f" ] && existing+=("$f"); done
[ ${#existing[@]} -eq 0 ] && exit 0
clang-format -i "${existing[@]}"
echo "Formatted ${#existing[@]} file(s)."
