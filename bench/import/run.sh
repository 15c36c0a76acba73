#!/usr/bin/env bash
# Import rate against a full-text indexer, side by side on one corpus:
# `korvessa-cli import` into a fresh embedded archive (forced writes on, as
# created) against Debian's `notmuch new` into a fresh database, on the same
# generated Japanese mails (bench/archive/make_corpus.py). Each round runs
# both, one after the other; the script prints each rate, each ratio and the
# median ratio.
#
# Usage: bench/import/run.sh BUILD_DIR [WORK_DIR] [ROUNDS] [COUNT]
#        (defaults /tmp/korvessa-import-bench, 3 rounds, 10000 mails)
# notmuch is needed by this benchmark only: it is installed with apt-get when
# missing (as root), or install it yourself: apt-get install notmuch.
#
# Result, 2026-12-13, this 2-core machine shared with other checkouts, build of
# branch perf-import, `bench/import/run.sh build /tmp/korvessa-import-bench 3`:
#   round 1: korvessa 21.5 s = 465 mails/s, notmuch 17.2 s = 583 mails/s, ratio 0.80 (load 1.3 -> 1.8)
#   round 2: korvessa 25.0 s = 400 mails/s, notmuch 29.5 s = 339 mails/s, ratio 1.18 (load 1.8 -> 3.7)
#   round 3: korvessa 221.8 s = 45 mails/s, notmuch 40.7 s = 246 mails/s, ratio 0.18 (load 3.7 -> 8.8)
#   median ratio 0.80. A fourth run a few minutes later (load 4.7): korvessa 121.2 s,
#   notmuch 18.7 s, ratio 0.15. Over all four rounds the median is 0.49. The swing is
#   korvessa's: with forced writes every page is written synchronously (about 5.8
#   pwrite calls a message, strace -c), and when other checkouts load the disk each
#   waits; notmuch syncs a few times a run. Before the change: 414.7 s = 24 mails/s against notmuch's 66.5
#   mails/s, ratio 0.36 (load 14). Under heavy load from others the forced page writes
#   wait for the disk and the ratio swings; re-run on a quiet machine.
#   On a quiet machine (load 1.5), build of main, same command, 2026-12-13:
#   round 1: korvessa 16.8 s = 596 mails/s, notmuch 13.0 s = 770 mails/s, ratio 0.774
#   round 2: korvessa 14.9 s = 670 mails/s, notmuch 13.3 s = 754 mails/s, ratio 0.889
#   round 3: korvessa 15.0 s = 667 mails/s, notmuch 13.6 s = 738 mails/s, ratio 0.904
#   median ratio 0.889.
#   With the list's order indexes (each text column's value, then the date,
#   both directions; they replace the single-column ones), quiet machine
#   (load 2.0 -> 1.4), build of main, same command, 2026-12-13:
#   round 1: korvessa 17.7 s = 565 mails/s, notmuch 13.7 s = 732 mails/s, ratio 0.771
#   round 2: korvessa 16.9 s = 593 mails/s, notmuch 13.4 s = 747 mails/s, ratio 0.793
#   round 3: korvessa 17.9 s = 560 mails/s, notmuch 13.5 s = 743 mails/s, ratio 0.754
#   median ratio 0.771.
#   With the signature slices built after each commit (branch slices-store,
#   2026-12-13), `bench/import/run.sh build /tmp/wt-store-import-bench 3`,
#   load 1.9 -> 2.4 (another checkout's reindex of 1,000,000 mails beside it):
#   round 1: korvessa 21.3 s = 469 mails/s, notmuch 14.6 s = 685 mails/s, ratio 0.685
#   round 2: korvessa 19.8 s = 504 mails/s, notmuch 15.3 s = 653 mails/s, ratio 0.773
#   round 3: korvessa 21.5 s = 465 mails/s, notmuch 14.6 s = 685 mails/s, ratio 0.679
#   median ratio 0.685. Earlier, while another checkout wrote a 1,000,000-mail
#   archive (load 3.2-5.0), two runs gave medians 0.616 and 0.565. Side by
#   side under that load, `korvessa-cli import` of the same 10,000 into fresh
#   archives, the build before the change against it, three rounds
#   alternating: processor (user + sys) 14.4 / 13.7 / 16.7 s against
#   15.2 / 14.6 / 16.8 s, about 6 % more; elapsed 41.2 / 28.8 / 28.8 s
#   against 48.9 / 24.7 / 28.3 s. The nine blocks' builds alone take 0.55 s
#   processor (reindex of the imported archive with its slices emptied).
#   With the slices and the triggers that keep the table of index rows
#   without a raw row (build of main, 2026-12-13, quiet, load 1.0 -> 1.1),
#   `bench/import/run.sh build /tmp/sb/imp 3`: ratios 0.725 / 0.740 / 0.890,
#   median 0.740 (korvessa 17.2 / 15.8 / 15.5 s, notmuch 12.5 / 11.7 / 13.8 s).
set -euo pipefail
build=$(realpath "$1")
work=${2:-/tmp/korvessa-import-bench}
rounds=${3:-3}
count=${4:-10000}
here=$(dirname "$(realpath "$0")")
cli="$build/bin/korvessa-cli"

if ! command -v notmuch >/dev/null 2>&1; then
  if [ "$(id -u)" = 0 ]; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y notmuch >/dev/null
  else
    echo "notmuch is missing: run 'apt-get install notmuch' as root" >&2
    exit 2
  fi
fi

mkdir -p "$work"
corpus="$work/corpus-$count"
if [ "$(cat "$corpus/.complete" 2>/dev/null)" != "$count" ]; then
  rm -rf "$corpus"
  python3 "$here/../archive/make_corpus.py" "$corpus/mail" "$count"
  echo "$count" >"$corpus/.complete"
fi

# Neither program may touch the user's own settings or databases.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" NOTMUCH_CONFIG="$work/home/notmuch-config"
mkdir -p "$HOME"
# The engine's lock tables of this run only: a stray process of another
# checkout that holds the shared ones cannot stall the measurement.
export FIREBIRD_LOCK="$work/firebird-lock"
mkdir -p -m 700 "$FIREBIRD_LOCK"
cat >"$NOTMUCH_CONFIG" <<CONFIG
[database]
path=$work/notmuch-db
mail_root=$corpus/mail
[user]
name=Bench
primary_email=bench@example.jp
[new]
tags=inbox;unread
[maildir]
synchronize_flags=false
CONFIG

now() { date +%s.%N; }
rate() { python3 -c "import sys; print(f'{$count / float(sys.argv[1]):.1f}')" "$1"; }

echo "== $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | xargs); $count mails, $(du -sh "$corpus/mail" | cut -f1)"
echo "== $("$cli" --version 2>/dev/null || echo korvessa-cli) against $(notmuch --version)"
ratios=()
for round in $(seq 1 "$rounds"); do
  load_before=$(cut -d' ' -f1-3 /proc/loadavg)
  archive="$work/archive.fdb"
  rm -f "$archive"
  "$cli" create-archive "$archive" >/dev/null
  start=$(now)
  "$cli" import "$corpus/mail" --db "$archive" 2>"$work/import.log" || { tail -5 "$work/import.log"; exit 1; }
  k_time=$(python3 -c "import sys; print(float(sys.argv[2]) - float(sys.argv[1]))" "$start" "$(now)")
  grep -q "stored $count, updated 0, skipped 0, failed 0" "$work/import.log" || { tail -5 "$work/import.log"; exit 1; }

  rm -rf "$work/notmuch-db"
  mkdir -p "$work/notmuch-db"
  start=$(now)
  notmuch new --quiet
  n_time=$(python3 -c "import sys; print(float(sys.argv[2]) - float(sys.argv[1]))" "$start" "$(now)")
  [ "$(notmuch count '*')" = "$count" ] || { echo "notmuch indexed $(notmuch count '*') of $count" >&2; exit 1; }

  k_rate=$(rate "$k_time")
  n_rate=$(rate "$n_time")
  ratio=$(python3 -c "import sys; print(f'{float(sys.argv[1]) / float(sys.argv[2]):.3f}')" "$k_rate" "$n_rate")
  ratios+=("$ratio")
  printf 'round %d: korvessa %.1f s = %s mails/s, notmuch %.1f s = %s mails/s, ratio %s (load %s -> %s)\n' \
    "$round" "$k_time" "$k_rate" "$n_time" "$n_rate" "$ratio" "$load_before" "$(cut -d' ' -f1-3 /proc/loadavg)"
done
echo "median ratio: $(printf '%s\n' "${ratios[@]}" | sort -n | python3 -c "import sys, statistics; print(f'{statistics.median(float(l) for l in sys.stdin):.3f}')")"
