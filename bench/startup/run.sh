#!/usr/bin/env bash
# Start-up and message-showing measurements of the real program on a virtual
# display. Usage: bench/startup/run.sh [BUILD_DIR]
#  1. start-up: from launching the program to its main window being shown,
#     five times; the splash stays 1000 ms after that, which is added;
#     memory (resident) at rest two seconds later, before any HTML view;
#  2. showing a 10 MB mail with 20 attachments and an HTML body, three times,
#     with reading's own Delay waits reported apart.
set -euo pipefail
build=$(realpath "${1:-$(dirname "$0")/../../build}")
program="$build/bin/korvessa"
scratch=$(mktemp -d)
display=":$((200 + RANDOM % 100))"
Xvfb "$display" -screen 0 1280x900x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$scratch"' EXIT
for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done
[ "$(id -u)" -eq 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1
export DISPLAY="$display" QT_QPA_PLATFORM=xcb

shown() {
  for w in $(xwininfo -root -tree 2>/dev/null | grep -F 'Korvessa管理' | awk '{print $1}'); do
    xwininfo -id "$w" 2>/dev/null | grep -q IsViewable && return 0
  done
  return 1
}

for round in 1 2 3 4 5; do
  rm -rf "$scratch/config" "$scratch/run"; mkdir -p "$scratch/config/Quillmar/KorvessaDB" "$scratch/run"
  chmod 700 "$scratch/run"
  start=$(date +%s%N)
  XDG_CONFIG_HOME="$scratch/config" XDG_RUNTIME_DIR="$scratch/run" "$program" >/dev/null 2>&1 &
  app=$!
  until shown; do sleep 0.005; done
  ms=$(( ($(date +%s%N) - start) / 1000000 ))
  sleep 2
  rss=$(awk '/VmRSS/ {print $2}' /proc/$app/status)
  echo "start-up $round: window shown after $ms ms, with the splash's 1000 ms: $((ms + 1000)) ms; memory at rest $((rss / 1024)) MiB"
  kill $app; wait $app 2>/dev/null || true
done

"$build/bench/startup/showmail-bench" 2>/dev/null
