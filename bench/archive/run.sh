#!/usr/bin/env bash
# The archive benchmark, on the embedded engine:
#   1. import rate of 10,000 generated mails through `korvessa-cli import`
#   2. the list on 100,000 mails: first rows, one sort click, peak memory
# Usage: bench/archive/run.sh BUILD_DIR [WORK_DIR]   (WORK_DIR default /tmp/korvessa-archive-bench)
set -euo pipefail
build=$(realpath "$1")
work=${2:-/tmp/korvessa-archive-bench}
here=$(dirname "$(realpath "$0")")
cli="$build/bin/korvessa-cli"
bench="$build/bench/archive/archive_list_bench"
export XDG_CONFIG_HOME="$work/config"   # the program's own settings stay untouched
mkdir -p "$work"

import_corpus() {  # FIRST COUNT ARCHIVE
  local corpus="$work/corpus-$1"
  rm -rf "$corpus"
  python3 "$here/make_corpus.py" "$corpus" "$2" "$1"
  /usr/bin/time -f "%e s elapsed, %M KB peak" "$cli" import "$corpus"/*.eml --db "$3" 2>&1 | tail -2
  rm -rf "$corpus"
}

echo "== machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | xargs), $(free -g | awk '/Mem/{print $2}') GB"
archive="$work/archive.fdb"
rm -f "$archive"
"$cli" create-archive "$archive"
echo "== import of 10,000 mails through korvessa-cli import"
import_corpus 0 10000 "$archive"

echo "== growing the archive to 100,000 mails"
for first in $(seq 10000 10000 90000); do import_corpus "$first" 10000 "$archive" | tail -1; done
ls -la "$archive"

echo "== the list on 100,000 mails"
/usr/bin/time -f "process: %e s elapsed, %M KB peak" "$bench" "$archive"
