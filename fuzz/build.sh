#!/usr/bin/env bash
# Builds the fuzz targets with clang, libFuzzer and both sanitizers into
# build-fuzz/ (or $QV_BUILD_DIR). Installs clang and its runtimes when they
# are missing. The ordinary build replays each target's seeds among its
# tests; this build is for fuzz/run.sh.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

export QV_BUILD_DIR=${QV_BUILD_DIR:-$root/build-fuzz}
export CC=clang CXX=clang++
# shellcheck source=../tools/setup.sh
source "$root/tools/setup.sh"
# clang with its runtimes: libFuzzer and the sanitizers'.
QV_PACKAGES+=(clang libclang-rt-dev)
qv_install_packages
# Only the fuzz targets and what they link: the program itself is not fuzzed.
QV_BUILD_TYPE=${QV_BUILD_TYPE:-RelWithDebInfo} QV_BUILD_TARGET=qv_fuzzers qv_build -DCMAKE_CXX_COMPILER=clang++ \
  -DQV_FUZZ=ON -DQV_BUILD_TESTS=OFF -DQV_BUILD_BENCH=OFF "$@"
