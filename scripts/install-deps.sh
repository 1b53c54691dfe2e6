#!/usr/bin/env bash
# Installs what building, running and testing Kelvari need on Debian 12,
# only where it is missing. Run as root (or with sudo available).
set -euo pipefail

packages=(g++ cmake zlib1g-dev ninja-build pkg-config qt6-base-dev qt6-charts-dev libqt6opengl6-dev libgl-dev libgtest-dev libgmock-dev
          libbenchmark-dev libsodium-dev fonts-noto-cjk poppler-utils qt6-translations-l10n)
# Packaging and desktop integration: the Debian package (cpack with
# dpkg-shlibdeps) and the checks of what it installs.
packages+=(dpkg-dev file desktop-file-utils appstream shared-mime-info libglib2.0-bin lintian)
# The house-style check the test command runs first.
packages+=(clang-format)
if [ "${1:-}" = "--dev" ]; then
  packages+=(xvfb xauth xdotool imagemagick openbox afl++)
  # bench/compare.sh: whole processes timed by hyperfine, against grep and
  # ripgrep; python3 reads hyperfine's results.
  packages+=(hyperfine ripgrep grep python3)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
