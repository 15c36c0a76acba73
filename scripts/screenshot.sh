#!/usr/bin/env bash
# scripts/screenshot.sh MAIL.eml OUT.png [THEME]
# Starts the real program on a virtual display with MAIL.eml on its command
# line (after the optional theme number 0-3), waits until its window is shown
# and the mail has had time to render, and writes a picture of the window.
# Settings and instance marker live in a throwaway folder; CONDITION holds
# extra lines for its [Condition] section (such as "GPGPath=/usr/bin/gpg").
# SETTLE (seconds,
# default 4) is how long to wait after the window appears.
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: $0 MAIL.eml OUT.png [THEME]" >&2; exit 2; }
here="$(cd "$(dirname "$0")/.." && pwd)"
mail="$(realpath "$1")"
out="$(realpath -m "$2")"
theme="${3:-}"
program="${KORVESSA_BIN:-$here/build/bin/korvessa}"
[ -x "$program" ] || { echo "no program at $program: run scripts/build.sh first" >&2; exit 1; }

scratch="$(mktemp -d)"
display=":$((90 + RANDOM % 100))"
cleanup() {
  if [ -n "${app:-}" ] && kill "$app" 2>/dev/null; then
    for _ in $(seq 50); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$app" 2>/dev/null || true
  fi
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

Xvfb "$display" -screen 0 1280x900x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done

mkdir -p "$scratch/config/Quillmar/KorvessaDB" "$scratch/runtime"
chmod 700 "$scratch/runtime"
# A window large enough to show the message view.
printf '[Window]\nLeft=0\nTop=0\nWidth=1200\nHeight=860\nPanel1Height=300\n[Condition]\nTAB1_Visible=1\n%s\n' \
  "${CONDITION:-}" \
  > "$scratch/config/Quillmar/KorvessaDB/korvessa.ini"
args=()
[ -n "$theme" ] && args+=("$theme")
args+=("$mail")
[ "$(id -u)" -eq 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1
DISPLAY="$display" XDG_CONFIG_HOME="$scratch/config" XDG_RUNTIME_DIR="$scratch/runtime" QT_QPA_PLATFORM=xcb \
  "$program" "${args[@]}" >"$scratch/program.log" 2>&1 &
app=$!

# The window that shows the program's title. Creating the HTML view can
# replace the native window, so it is looked up again before the picture.
find_window() {
  local found=""
  for candidate in $(xwininfo -display "$display" -root -tree 2>/dev/null | grep -F 'Korvessa管理' | awk '{print $1}'); do
    xwininfo -display "$display" -id "$candidate" 2>/dev/null | grep -q 'IsViewable' && found="$candidate"
  done
  echo "$found"
}
for _ in $(seq 200); do
  [ -n "$(find_window)" ] && break
  kill -0 "$app" 2>/dev/null || { cat "$scratch/program.log" >&2; echo "the program ended early" >&2; exit 1; }
  sleep 0.1
done
[ -n "$(find_window)" ] || { echo "no window appeared" >&2; exit 1; }
sleep "${SETTLE:-4}"
import -display "$display" -window "$(find_window)" "$out"
echo "$out"
