#!/usr/bin/env bash
# Installs what is missing, builds the program (its libraries, translation
# and manual; no tests, no benchmarks), and starts it.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$ROOT/scripts/setup.sh" kalvio
exec "${KALVIO_BUILD_DIR:-$ROOT/build}/sources/kalvio" "$@"
