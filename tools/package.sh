#!/usr/bin/env bash
# Builds the designer's Debian package in Release (installing what is
# missing): build-package/qvreportbuilder_<version>_<architecture>.deb.
set -euo pipefail
QV_BUILD_DIR=${QV_BUILD_DIR:-$(cd "$(dirname "$0")/.." && pwd)/build-package}
source "$(dirname "$0")/setup.sh"
# dpkg-shlibdeps (dpkg-dev) and file work out the libraries the package needs.
QV_PACKAGES+=(dpkg-dev file)
qv_install_packages
QV_BUILD_TYPE=Release qv_build -DQV_BUILD_TESTS=OFF -DQV_BUILD_BENCH=OFF -DCMAKE_INSTALL_PREFIX=/usr
cd "$QV_BUILD"
cpack -G DEB
