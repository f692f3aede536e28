#!/usr/bin/env bash
# Builds the fuzz targets with clang, libFuzzer and both sanitizers into
# build-fuzz/ (or $QV_BUILD_DIR). Installs clang when it is missing. Not part
# of ./test.sh.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

if ! command -v clang++ >/dev/null; then
  sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends clang
fi

export QV_BUILD_DIR=${QV_BUILD_DIR:-$root/build-fuzz}
export CC=clang CXX=clang++
# shellcheck source=../tools/setup.sh
source "$root/tools/setup.sh"
qv_install_packages
QV_BUILD_TYPE=${QV_BUILD_TYPE:-RelWithDebInfo} qv_build -DCMAKE_CXX_COMPILER=clang++ -DQV_FUZZ=ON \
  -DQV_BUILD_TESTS=OFF -DQV_BUILD_BENCH=OFF "$@"
