#!/usr/bin/env bash
# Installs what is missing, builds and starts Korvessa.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh
./scripts/build.sh

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found. To run Korvessa on a virtual display:" >&2
  echo "  xvfb-run -a -s '-screen 0 1280x800x24' build/bin/korvessa" >&2
  exit 1
fi
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
exec build/bin/korvessa "$@"
