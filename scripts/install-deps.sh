#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Korvessa needs.
# Idempotent: packages already present are not touched and the package lists
# are refreshed only when something is missing.
set -euo pipefail

packages=(
  # build
  build-essential cmake pkg-config ninja-build
  # GUI and HTML view
  qt6-base-dev qt6-base-dev-tools libqt6sql6-ibase qt6-webengine-dev
  # Qt's own dialogs and buttons in Japanese
  qt6-translations-l10n
  libgl-dev
  # mail, crypto, transport
  libgmime-3.0-dev libcurl4-openssl-dev libssl-dev libgsf-1-dev
  # archive engine (embedded) and its tools
  firebird3.0-server-core firebird3.0-utils libfbclient2 firebird-dev
  firebird3.0-server
  # external programs the program runs
  gnupg pinentry-qt xdg-utils file
  # glyphs and icons
  fonts-noto-cjk adwaita-icon-theme
  # tests, benchmarks, fuzzing, screenshots
  googletest libgtest-dev libbenchmark-dev clang xvfb xauth imagemagick
  x11-utils
  # the send key for Thunderbird (XTest); the SMTP test server and its CA
  libxtst-dev python3-aiosmtpd python3-cryptography
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then SUDO=sudo; else
    echo "Missing packages: ${missing[*]}" >&2
    echo "Run scripts/install-deps.sh as root to install them." >&2
    exit 1
  fi
else SUDO=; fi

export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
