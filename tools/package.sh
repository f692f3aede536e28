#!/usr/bin/env bash
# Builds the designer's Debian package in Release (installing what is
# missing): build-package/qvreportbuilder_<version>_<architecture>.deb.
set -euo pipefail
QV_BUILD_DIR=${QV_BUILD_DIR:-$(cd "$(dirname "$0")/.." && pwd)/build-package}
source "$(dirname "$0")/setup.sh"
QV_PACKAGES+=("${QV_PACKAGE_TOOLS[@]}")
qv_install_packages
QV_BUILD_TYPE=Release qv_build -DQV_BUILD_TESTS=OFF -DQV_BUILD_BENCH=OFF -DCMAKE_INSTALL_PREFIX=/usr
"$QV_ROOT/tools/make_deb.sh" "$QV_BUILD" "$QV_BUILD"
