#!/usr/bin/env bash
# The archive list on 100,000 and 1,000,000 generated mails, on the embedded
# engine (bench/archive/ListOpenBench.cpp says what each line measures).
# Usage: bench/archive/run.sh BUILD_DIR [DATA_DIR [SCROLL_ROWS_AT_1M]]
#   DATA_DIR (default /work/bench-data) holds archive-100k.fdb and
#   archive-1m.fdb; a missing one is made by search-bench (about 5 and 60
#   minutes on a busy 2-core machine). The benchmark runs on a copy, which
#   gets the list's order indexes through `korvessa-cli reindex --yes` when
#   the archive was made without them (about 3 minutes at 1,000,000).
set -euo pipefail
build=$(realpath "$1")
data=${2:-/work/bench-data}
scroll_1m=${3:-200000}
cli="$build/bin/korvessa-cli"
bench="$build/bench/archive/archive_list_bench"
work=$(mktemp -d /tmp/korvessa-list-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config"   # the program's own settings stay untouched

echo "== machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | xargs), $(free -g | awk '/Mem/{print $2}') GB"
for size in 100k 1m; do
  archive="$data/archive-$size.fdb"
  if [ ! -e "$archive" ]; then
    count=$([ "$size" = 1m ] && echo 1000000 || echo 100000)
    mkdir -p "$data"
    "$build/bench/search/search-bench" build "$archive" "$count"
  fi
  cp "$archive" "$work/list.fdb"
  "$cli" reindex --yes --db "$work/list.fdb" | grep -v 'bodies given' || true
  scroll=$([ "$size" = 1m ] && echo "$scroll_1m" || echo 100000)
  echo "== the list on $size mails ($(uptime | sed 's/.*load/load/'))"
  /usr/bin/time -f "process: %e s elapsed, %M KB peak" "$bench" "$work/list.fdb" "$scroll"
  echo "== after: $(uptime | sed 's/.*load/load/')"
  rm -f "$work/list.fdb"
done
