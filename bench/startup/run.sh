#!/usr/bin/env bash
# Start-up of the real program on a virtual display, then the time to show a
# large mail. Usage: bench/startup/run.sh [BUILD_DIR] [STARTS]   (10 starts)
#
# For each start, from launching the program with a fresh user folder:
#   shown   the main window is on screen (the splash's own 1000 ms wait comes
#           after this and is not counted);
#   ready   the title names the embedded archive: the archive is open;
#   memory  resident memory at rest two seconds after ready, with the archive
#           open and no HTML body shown yet.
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
#   quiet machine (load 0.8), build of main, 2026-12-13: seven starts before
#   the eighth hung (one program had aborted on SIGTERM at the seventh kill):
#   shown 287-371 ms, median 312 ms; ready 299-380 ms, median 328 ms; memory
#   at rest 74 MiB every time. Each start creates its archive in a fresh
#   user folder, which is counted.
set -euo pipefail
build=$(realpath "${1:-$(dirname "$0")/../../build}")
starts=${2:-10}
program="$build/bin/korvessa"
scratch=$(mktemp -d)
display=":$((200 + RANDOM % 100))"
Xvfb "$display" -screen 0 1280x900x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$scratch"' EXIT
for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done
[ "$(id -u)" -eq 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1
export DISPLAY="$display" QT_QPA_PLATFORM=xcb

# True when a viewable window's title contains $1.
viewable() {
  for w in $(xwininfo -root -tree 2>/dev/null | grep -F "$1" | awk '{print $1}'); do
    xwininfo -id "$w" 2>/dev/null | grep -q IsViewable && return 0
  done
  return 1
}

# Median and worst of the numbers on stdin.
summary() {
  sort -n | awk '{v[NR] = $1} END {
    m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "median %d, worst %d", m, v[NR] }'
}

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
: >"$scratch/shown"; : >"$scratch/ready"; : >"$scratch/memory"
for round in $(seq "$starts"); do
  rm -rf "$scratch/config" "$scratch/run"; mkdir -p "$scratch/config/Quillmar/KorvessaDB" "$scratch/run"
  chmod 700 "$scratch/run"
  start=$(date +%s%N)
  XDG_CONFIG_HOME="$scratch/config" XDG_RUNTIME_DIR="$scratch/run" "$program" >/dev/null 2>&1 &
  app=$!
  until viewable 'Korvessa管理'; do sleep 0.005; done
  shown=$(( ($(date +%s%N) - start) / 1000000 ))
  until viewable 'archive.fdb'; do sleep 0.005; done
  ready=$(( ($(date +%s%N) - start) / 1000000 ))
  sleep 2
  rss=$(awk '/VmRSS/ {print int($2 / 1024)}' /proc/$app/status)
  echo "start $round: shown $shown ms, ready $ready ms, memory at rest $rss MiB"
  echo "$shown" >>"$scratch/shown"; echo "$ready" >>"$scratch/ready"; echo "$rss" >>"$scratch/memory"
  kill $app; wait $app 2>/dev/null || true
done
echo "shown: $(summary <"$scratch/shown") ms"
echo "ready: $(summary <"$scratch/ready") ms"
echo "memory at rest: $(summary <"$scratch/memory") MiB"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"

"$build/bench/startup/showmail-bench" 2>/dev/null
