#!/usr/bin/env bash
# Builds everything (installing what is missing) and runs every test.
set -euo pipefail
source "$(dirname "$0")/tools/setup.sh"
QV_PACKAGES+=("${QV_PACKAGE_TEST_TOOLS[@]}" "${QV_CHECK_TOOLS[@]}")
qv_install_packages
qv_build -DQV_BUILD_TESTS=ON -DQV_BUILD_BENCH=ON
export QT_QPA_PLATFORM=offscreen
cd "$QV_BUILD"
ctest --output-on-failure --parallel "$(nproc)" --timeout 300
