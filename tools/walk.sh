#!/usr/bin/env bash
# The author's walk through the main window (the designer's test
# WalkReplay): replays the walk of a seed that failed, or walks longer from a
# random seed. Each step is printed as it starts, so that a crash names it.
# Usage: tools/walk.sh [--sanitize] [SEED [STEPS]]
#   SEED   the seed a failure names; a random one when not given
#   STEPS  how many steps (the failure's step count to replay it; 2000 when
#          not given)
#   --sanitize  in the sanitizer build (build-asan/, or $QV_BUILD_DIR)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
options=(-DQV_BUILD_TESTS=ON)
if [ "${1:-}" = "--sanitize" ]; then
  shift
  export QV_BUILD_DIR=${QV_BUILD_DIR:-$root/build-asan}
  options+=(-DQV_SANITIZE=ON -DQV_BUILD_BENCH=OFF)
fi
seed=${1:-$(shuf -i 1-4000000000 -n 1)}
steps=${2:-2000}

# shellcheck source=setup.sh
source "$root/tools/setup.sh"
qv_install_packages
QV_BUILD_TARGET=qv_designer_tests qv_build "${options[@]}"
cd "$QV_BUILD"
echo "tools/walk.sh $seed $steps"
QV_WALK_SEED=$seed QV_WALK_STEPS=$steps QV_WALK_TRACE=1 QT_QPA_PLATFORM=offscreen \
  ./bin/qv_designer_tests --gtest_filter='WalkReplay.*'
