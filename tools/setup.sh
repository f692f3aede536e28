#!/usr/bin/env bash
# Shared set-up of run.sh and test.sh: install the Debian packages that are
# missing, then configure and build. Sourced, not run.
set -euo pipefail

QV_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
QV_BUILD=${QV_BUILD_DIR:-$QV_ROOT/build}
# QV_BUILD_TYPE picks the CMake build type (RelWithDebInfo unless set; CI
# builds Release, without debug information); QV_JOBS the parallel jobs;
# QV_BUILD_TARGET one target to build instead of all.

QV_PACKAGES=(cmake ninja-build ccache pkg-config g++ qt6-base-dev qt6-declarative-dev
  libqscintilla2-qt6-dev libcurl4-openssl-dev libpugixml-dev libfontconfig-dev libgtest-dev
  libgmock-dev libbenchmark-dev xvfb xauth fonts-dejavu-core fonts-liberation2 libsqlite3-dev
  qt6-image-formats-plugins libxml2-utils qt6-webengine-dev desktop-file-utils appstream
  shared-mime-info)
# qt6-image-formats-plugins: the TIFF reader (and others) behind the tag
# editor's picture views; Qt's own plug-ins read GIF, JPEG and PNG only.
# libxml2-utils: xmllint, with which the model tests check every saved report
# body against the shipped document type definition.
# qt6-webengine-dev: the preview window's browser, in which the server renders
# a report.
# desktop-file-utils, appstream, shared-mime-info: the desktop's validators of
# desktop entries and AppStream files and its file type database, with which
# the package tests check the installed desktop files.
# Pictures are read by Qt's own readers (PNG, JPEG) and its zlib: no picture
# or compression library of its own is built against.

# What makes and checks the Debian package besides: dpkg-dev (dpkg-shlibdeps,
# dpkg-gencontrol) and lintian, Debian's checker of packages. tools/package.sh
# needs the first, the package tests (ctest label "package", run by test.sh)
# both.
QV_PACKAGE_TOOLS=(dpkg-dev)
QV_PACKAGE_TEST_TOOLS=(dpkg-dev lintian)
# What the tree's own checks need (ctest label "checks"): clang-format, whose
# version CI takes from Debian, for `tools/format.sh --check`, and python3 for
# `tools/check_map_names.py`.
QV_CHECK_TOOLS=(clang-format python3)

# The browser's own sandbox refuses to start for root (CI runs as root).
if [ "$(id -u)" -eq 0 ]; then
  export QTWEBENGINE_CHROMIUM_FLAGS="${QTWEBENGINE_CHROMIUM_FLAGS:+$QTWEBENGINE_CHROMIUM_FLAGS }--no-sandbox"
fi

qv_install_packages() {
  local missing=()
  for package in "${QV_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

qv_build() {
  local werror=OFF
  [ "${CI:-}" = "true" ] && werror=ON
  export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
  export CCACHE_BASEDIR=$QV_ROOT CCACHE_NOHASHDIR=1
  export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
  cmake -S "$QV_ROOT" -B "$QV_BUILD" -G Ninja -DCMAKE_BUILD_TYPE="${QV_BUILD_TYPE:-RelWithDebInfo}" -DQV_WERROR=$werror "$@" >/dev/null
  # QV_BUILD_TARGET builds that target only (with what it needs).
  cmake --build "$QV_BUILD" --parallel "${QV_JOBS:-$(nproc)}" ${QV_BUILD_TARGET:+--target "$QV_BUILD_TARGET"}
}
