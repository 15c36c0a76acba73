#!/usr/bin/env bash
# Installs what is missing, builds, starts what the tests need and runs every
# test with CTest.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh
./scripts/build.sh

# Services the tests talk to are started here and stopped on the way out.
cleanup() { for stop in "${stops[@]:-}"; do [ -n "$stop" ] && eval "$stop" || true; done; }
stops=()
trap cleanup EXIT
for service in scripts/test-services/*.sh; do
  [ -e "$service" ] || continue
  # Each prints the command that stops what it started. Starting system
  # services takes root: a normal user's run skips the tests that need them.
  if stop=$(bash "$service" start); then
    stops+=("$stop")
  elif [ "$(id -u)" -eq 0 ]; then
    exit 1
  else
    echo "test.sh: $service could not start (not root?); the tests that need it will be skipped" >&2
  fi
done

cd build
export QT_QPA_PLATFORM=offscreen
export QTWEBENGINE_DISABLE_SANDBOX=1
ctest --output-on-failure --timeout 600 -j"$(nproc)" "$@"
