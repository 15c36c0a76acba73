#!/usr/bin/env bash
# Record extraction against GMime's bare parse on 10,000 generated Japanese
# mails. Usage: bench/read/run.sh [BUILD_DIR]
set -euo pipefail
build=${1:-$(dirname "$0")/../../build}
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
"$build/bench/read/read-bench" generate "$corpus" 10000
export TZ=Asia/Tokyo
for round in 1 2; do
  "$build/bench/read/read-bench" bare "$corpus"
  "$build/bench/read/read-bench" record "$corpus"
done
