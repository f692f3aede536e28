#!/usr/bin/env bash
# Builds the sanitizer build (-DQV_SANITIZE=ON: AddressSanitizer and
# UndefinedBehaviorSanitizer, which stop at the first fault) into build-asan/
# (or $QV_BUILD_DIR) and runs the checks below in it. Each check is one
# line: a build target, then the ctest tests it gives (a regular expression
# over their names). Fails when a test does.
# Usage: tools/sanitize.sh
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export QV_BUILD_DIR=${QV_BUILD_DIR:-$root/build-asan}

checks=(
  "qv_fuzz_replays ^fuzz_.*_seeds$" # every fuzz target over its seeds and corpus
  "qv_designer_tests ^Walk"           # the author's walk over CI's seeds
)

# shellcheck source=setup.sh
source "$root/tools/setup.sh"
qv_install_packages
patterns=()
for check in "${checks[@]}"; do
  read -r target pattern _ <<<"$check"
  QV_BUILD_TARGET=$target qv_build -DQV_SANITIZE=ON -DQV_BUILD_TESTS=ON -DQV_BUILD_BENCH=OFF
  patterns+=("$pattern")
done
cd "$QV_BUILD"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "${QV_JOBS:-$(nproc)}" --timeout 600 \
  --tests-regex "$(IFS='|'; echo "${patterns[*]}")"
