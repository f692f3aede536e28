#!/usr/bin/env bash
# Takes a picture of the main window with tests/fixtures/reports/elements.qvr
# open, under a virtual display with a window manager: the design surface as
# an author first sees it. Needs Xvfb, openbox, ImageMagick's import and a
# built build/bin/qvreportbuilder.
# Usage: tools/elements_shot.sh <display number> <picture.png>
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
display=:${1:?display number}
shot=${2:?picture file}
config=$(mktemp -d)
pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true; rm -rf "$config"' EXIT

# A settings store in which the first run is done, so no dialog asks.
printf 'Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Varnholt\\QVReportBuilder\\8]\n"DidFirstRunWizard"=dword:00000001\n' >"$config/user.reg"

Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp &
pids+=($!)
sleep 1
DISPLAY=$display openbox &
pids+=($!)
sleep 1
DISPLAY=$display QVRB_CONFIG_DIR=$config "$root/build/bin/qvreportbuilder" \
  "$root/tests/fixtures/reports/elements.qvr" &
pids+=($!)
sleep "${QV_SHOT_WAIT:-10}"
import -window root -display "$display" "$shot"
