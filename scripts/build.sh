#!/usr/bin/env bash
# Configures and builds everything into build/.
set -euo pipefail
cd "$(dirname "$0")/.."
configure=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
command -v ninja >/dev/null 2>&1 && configure+=(-G Ninja)
# Several checkouts on one machine share their compiled objects when ccache is there.
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(cd .. && pwd)}"
  configure+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build "${configure[@]}"
fi
cmake --build build -j"$(nproc)"
