#!/usr/bin/env bash
# Start-up of the real program on a virtual display, then the time to show a
# large mail. Usage: bench/startup/run.sh [BUILD_DIR] [STARTS]   (10 starts)
#
# Each round starts the program twice: first with a fresh user folder (the
# default archive is made), then again on the same folder, as every later
# start runs. For each start, from launching the program:
#   mapped  the main window is mapped;
#   shown   its middle is painted (the display's root is black, and a mapped
#           window shows black until the program paints it);
#   ready   the title names the embedded archive: the archive is open;
#   memory  resident memory at rest two seconds after ready, with the archive
#           open and no HTML body shown yet.
# The splash's own 1000 ms wait comes after all of this and is not counted.
# window-watch learns of windows and titles from X events: the earlier loop of
# xwininfo calls took processor time from the start it measured.
# Reported as median and worst over the starts, with the load average, since
# the machine may be shared. Then showmail-bench: a 10 MB mail with 20
# attachments and an HTML body, shown three times in the real window.
#
# Results: bench/startup/run.sh BUILD 10, 2026-12-13, on this 2-core machine
# shared with seven other builds (load average 1/5/15 min in brackets), so
# the times are inflated several-fold; compare the two runs, not the bound.
#   before (browser engine linked into the program, its GL context made at
#   start) [11.5 12.7 13.3]: shown median 2534 ms, worst 3281 ms; ready median
#   2584 ms, worst 3385 ms; memory at rest median 155 MiB, worst 155 MiB
#   after (browser engine a plugin loaded with the first HTML body)
#   [10.7 11.8 12.6]: shown median 1880 ms, worst 2570 ms; ready median
#   1935 ms, worst 2603 ms; memory at rest median 74 MiB, worst 74 MiB
#   showmail-bench after: memory at rest 71 MiB before the first HTML body;
#   the 10 MB mail shown with its HTML in 809-1156 ms (the first includes
#   loading the engine).
#   quiet machine (load 0.8), build of main, 2026-12-13, the polling loop,
#   fresh user folder each time: shown 287-371 ms, median 312 ms; ready
#   299-380 ms, median 328 ms; memory at rest 74 MiB every time.
# Painted, not mapped: the window was mapped at about 80 ms, but the archive
# opened (and on a first start was made, about 200 ms) before it was first
# painted; a first start also made the archive before the window was mapped.
#   before that change, 3 rounds [1.7 2.1 2.6]: first start shown median
#   326 ms, ready 306 ms; later start shown 110 ms, ready 100 ms
#   after, 10 rounds [1.2 1.8 2.4]: first start shown median 106 ms, worst
#   119 ms, ready median 315 ms, worst 427 ms; later start shown median
#   109 ms, worst 153 ms, ready median 140 ms, worst 187 ms; memory at rest
#   74 MiB (first) and 72 MiB (later) every time.
#   build of main with the list's and the mends' branches merged, 10 rounds
#   [2.2 2.0 2.6 -> 0.6 1.5 2.4]: first start shown median 100 ms, worst
#   118 ms, ready median 297 ms, worst 320 ms; later start shown median
#   101 ms, worst 118 ms, ready median 128 ms, worst 152 ms; memory at rest
#   74 / 72 MiB every time. showmail-bench: 60 MiB at rest before the HTML
#   view; the 10 MB mail's HTML shown at 774, 438 and 398 ms.
set -euo pipefail
build=$(realpath "${1:-$(dirname "$0")/../../build}")
starts=${2:-10}
program="$build/bin/korvessa"
scratch=$(mktemp -d)
display=":$((200 + RANDOM % 100))"
Xvfb "$display" -screen 0 1280x900x24 -br -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$scratch"' EXIT
for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done
[ "$(id -u)" -eq 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1
export DISPLAY="$display" QT_QPA_PLATFORM=xcb

# Median and worst of the numbers on stdin.
summary() {
  sort -n | awk '{v[NR] = $1} END {
    m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "median %d, worst %d", m, v[NR] }'
}

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
watch="$build/bench/startup/window-watch"
# One start of the program on the user folder $1; appends its figures to the
# files named by $2.
measure() {
  local figures app rss
  figures=$(XDG_CONFIG_HOME="$1/config" XDG_RUNTIME_DIR="$1/run" "$watch" 'Korvessa管理' 'archive.fdb' "$program")
  read -r mapped shown ready app <<<"$figures"
  sleep 2
  rss=$(awk '/VmRSS/ {print int($2 / 1024)}' /proc/$app/status)
  echo "$2 $round: mapped $mapped ms, shown (painted) $shown ms, ready $ready ms, memory at rest $rss MiB"
  echo "$shown" >>"$scratch/$2.shown"; echo "$ready" >>"$scratch/$2.ready"; echo "$rss" >>"$scratch/$2.memory"
  # The program is the watcher's child, not ours: wait for it by its id.
  kill "$app"
  for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || return 0; sleep 0.05; done
  echo "$2 $round: the program did not end on SIGTERM" >&2
  kill -9 "$app"
}

for round in $(seq "$starts"); do
  rm -rf "$scratch/user"; mkdir -p "$scratch/user/config/Quillmar/KorvessaDB" "$scratch/user/run"
  chmod 700 "$scratch/user/run"
  measure "$scratch/user" first
  measure "$scratch/user" later
done
for series in first later; do
  echo "$series start: shown $(summary <"$scratch/$series.shown") ms; ready $(summary <"$scratch/$series.ready") ms;" \
       "memory at rest $(summary <"$scratch/$series.memory") MiB"
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"

"$build/bench/startup/showmail-bench" 2>/dev/null
