#!/usr/bin/env bash
# Makes the README's screenshots of the demo tree into docs/: the real
# windowed game on an X server of its own (Xvfb), driven with real key and
# mouse events (xdotool) and read back from the screen (xwd), each picture
# shrunk from the game's 1024 x 768 to 800 x 600.
#   bash scripts/make-screenshots.sh [OUTPUT_DIR]
# Needs Xvfb, xdotool and xwd (scripts/install-deps.sh installs them) and a
# configured build directory (BUILD, default build/). A slow machine may
# stretch every wait with SHOT_WAIT (a factor, default 1).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${BUILD:-$ROOT/build}"
OUT="$(realpath -m "${1:-$ROOT/docs}")"
WAIT="${SHOT_WAIT:-1}"

if [ ! -f "$BUILD/build.ninja" ] && [ ! -f "$BUILD/Makefile" ]; then
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$BUILD" -j3 --target brellis talvor make_demo_data make_demo_slot screen_png
mkdir -p "$OUT"
WORK="$(mktemp -d)"
XVFB=""
GAME=""

finish() {
  [ -n "$GAME" ] && kill "$GAME" 2>/dev/null && wait "$GAME" 2>/dev/null
  [ -n "$XVFB" ] && kill "$XVFB" 2>/dev/null && wait "$XVFB" 2>/dev/null
  rm -rf "$WORK"
}
trap finish EXIT

# An X server of our own: Xvfb picks a free display number and writes it
# once it takes clients.
Xvfb -displayfd 3 -screen 0 1024x768x24 -br -nolisten tcp -noreset 3>"$WORK/display" 2>/dev/null &
XVFB=$!
for _ in $(seq 100); do [ -s "$WORK/display" ] && break; sleep 0.1; done
[ -s "$WORK/display" ] || { echo "make-screenshots: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$WORK/display")" SDL_VIDEODRIVER=x11

pause() { sleep "$(awk -v s="$1" -v f="$WAIT" 'BEGIN { print s * f }')"; }

# A fresh demo tree, with profile 0's slot of that scene when one is given.
tree() {
  rm -rf "$WORK/tree"
  "$BUILD/tests/support/make_demo_data" "$WORK/tree"
  mkdir -p "$WORK/tree/save"
  if [ -n "${1:-}" ]; then "$BUILD/tests/support/make_demo_slot" "$WORK/tree" "$1"; fi
}

# Starts the program (brellis, or talvor) on the tree, windowed, and gives
# its window the keyboard.
start() {
  local program="$1"; shift
  (cd "$WORK/tree" && exec "$BUILD/builds/$program" -w "$@" >"$WORK/program_output.txt" 2>&1) &
  GAME=$!
  local window=""
  for _ in $(seq 600); do
    window="$(xdotool search --onlyvisible --class "$program" 2>/dev/null | head -n1 || true)"
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || { echo "make-screenshots: no $program window" >&2; cat "$WORK/program_output.txt" >&2; exit 1; }
  xdotool windowfocus --sync "$window"
  pause 5  # the start screen's pictures
}

stop() {
  kill "$GAME" 2>/dev/null || true
  wait "$GAME" 2>/dev/null || true
  GAME=""
}

# Keys as a player presses them: each held long enough for a frame to see
# it; a chord holds its modifiers around the last key ("alt shift h").
key() { for k in "$@"; do xdotool keydown "$k"; sleep 0.12; xdotool keyup "$k"; sleep 0.06; done; }
chord() {
  local last="${*: -1}" mods=("${@:1:$#-1}")
  for m in "${mods[@]}"; do xdotool keydown "$m"; sleep 0.1; done
  xdotool keydown "$last"; sleep 0.2; xdotool keyup "$last"; sleep 0.1
  for m in "${mods[@]}"; do xdotool keyup "$m"; done
  sleep 0.2
}
type_slowly() { for c in $(grep -o . <<<"$1"); do key "$c"; done; }
click() {
  xdotool mousemove --sync "$1" "$2"; sleep 0.3
  xdotool mousedown 1; sleep 0.25; xdotool mouseup 1
}

shot() {
  xwd -root -silent >"$WORK/screen.xwd"
  "$BUILD/tests/support/screen_png" "$WORK/screen.xwd" "$OUT/$1.png" 800 600
  echo "make-screenshots: $OUT/$1.png"
}

# The start screen, and NEW GAME's pilot creation with a name typed.
tree
start brellis -nms
shot start-screen
click 951 588        # NEW GAME
pause 3
click 195 158        # the name field
type_slowly "Ace"
pause 1
shot new-pilot
stop

# Resumed into flight in the demo carrier's fighter: the cockpit and the
# HUD with the nearest enemy picked (K).
tree carrier
start brellis -nms
key r                # RESUME
pause 12
key k
pause 2
shot cockpit-hud
stop

# A battle: talvor's cheat keys bring a hostile wing (Alt+Shift+H, which
# the HUD targets) and a friendly one (Alt+Shift+G) round the craft.
tree carrier
start talvor -use_cheats
key r
pause 10
chord alt shift h
chord alt shift h
chord alt shift g
pause 1
shot battle
stop

# Terra's landing zone at local noon.
tree planet
start brellis -nms
key r
pause 25
shot planet-surface
stop

# The tactical operations map (Alt+T) over the demo battle.
tree carrier
start brellis -nms
key r
pause 12
chord alt t
pause 3
shot tactical-map
stop

# A ship computer: the battlecruiser's first game tick shows COMMLINK,
# whose menu bar opens LOGISTIX (its second entry) and its POWER page.
tree computers
start brellis -nms
key r
pause 20
xdotool mousemove --sync 700 60; sleep 1
click 700 $((110 + 17 + 1 * 30 + 15))
xdotool mousemove 600 600
pause 3
click 420 708        # POWER
pause 3
shot ship-computer
stop
