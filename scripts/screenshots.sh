#!/usr/bin/env bash
# Builds the program, then saves pictures of the main window in each skin, of
# every settings page and of the window connected to a simulated meter with
# each of its pages shown, the editor windows of its device objects and its
# device report dialog, in English and Russian, under a virtual X server of
# 1280 x 720 (the small screen every page must fit).
# For people to look at; nothing compares them.
# Usage: scripts/screenshots.sh [output folder, default build/screenshots]
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${KALVIO_BUILD_DIR:-$ROOT/build}
OUT=${1:-$BUILD/screenshots}
"$ROOT/scripts/setup.sh"
cmake --build "$BUILD" --target screenshots
unset QT_QPA_PLATFORM
# The tool keeps its own settings; it must not reach the desktop's keyring.
export DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/kalvio-no-bus
for language in en_EN ru_RU; do
    xvfb-run -a -s "-screen 0 1280x720x24" "$BUILD/tests/screenshots" "$OUT" "$language"
done
echo "Screenshots are in $OUT"
