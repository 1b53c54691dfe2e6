#!/usr/bin/env bash
# Installs what is missing, builds Kelvari and starts the desktop program.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
exec "${KELVARI_BUILD_DIR:-$root/build}/app/kelvari" "$@"
