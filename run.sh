#!/usr/bin/env bash
# Builds the designer (installing what is missing) and starts it; arguments
# are passed on to the program.
set -euo pipefail
source "$(dirname "$0")/tools/setup.sh"
qv_install_packages
qv_build -DQV_BUILD_TESTS=OFF -DQV_BUILD_BENCH=OFF
exec "$QV_BUILD/bin/qvreportbuilder" "$@"
