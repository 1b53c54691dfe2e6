#!/usr/bin/env bash
# Remakes the README's screenshots from the real windows (offscreen).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/build.sh"
QT_QPA_PLATFORM=offscreen "${KELVARI_BUILD_DIR:-$root/build}/tools/screenshots/kelvari-screenshots" \
  "$root/docs/screenshots"
