#!/usr/bin/env bash
# Plays fpsgame in a window as a person would, with xdotool clicks and keys, from the boot
# screen through the start menu into the arena ("Game"), aiming and shooting at the
# zombies until they win; the game itself writes a screenshot every half second into
# OUT_DIR (default ./play_shots). Needs a display: run it under
#   xvfb-run -a -s "-screen 0 1280x720x24" scripts/play_window.sh [FPSGAME] [OUT_DIR]
# Coordinates are those of the 1280 x 720 window at the screen's top-left corner.
set -euo pipefail
FPSGAME=${1:-build/release/app/fpsgame}
OUT=${2:-play_shots}
mkdir -p "$OUT"
SHOTS=$(mktemp)
python3 - "$OUT" > "$SHOTS" <<'PY'
import json, sys
for i in range(1, 160):
    print(json.dumps({"at": i / 2, "screenshot": f"{sys.argv[1]}/t{i:03d}.png"}))
PY
"$FPSGAME" --seed 2 --script "$SHOTS" --log "$OUT/play.log" &
GAME=$!
trap 'kill $GAME 2>/dev/null || true; rm -f "$SHOTS"' EXIT
click() { sleep "$1"; xdotool mousemove "$2" "$3" click 1; }
# Held for a tenth of a second: a press and release inside one frame would not reach the
# game's actions, which read whether a control is held.
press() { xdotool mousedown "$1"; sleep 0.1; xdotool mouseup "$1"; }
key() { xdotool keydown "$1"; sleep 0.1; xdotool keyup "$1"; }
click 3.0 640 390    # boot screen: 开始游戏
click 3.5 640 448    # 进入游戏: 继续
click 0.8 640 430    # start menu: 开始游戏
click 0.8 940 365    # 竞技场
click 0.8 340 365    # 僵尸
click 0.8 340 365    # 简单: the arena loads
sleep 9
xdotool mousemove 640 360
press 3              # aim through the scope (before the first left click takes the mouse:
                     # under Xvfb, right presses in relative mouse mode do not arrive)
sleep 1.5
for burst in 1 2 3 4 5 6 7 8; do
  xdotool mousedown 1; sleep 1.2; xdotool mouseup 1; sleep 0.4
done
key r                # reload
sleep 2
for burst in 1 2 3 4 5 6; do
  xdotool mousedown 1; sleep 1.2; xdotool mouseup 1; sleep 0.4
done
key g                # a grenade
sleep 30             # the zombies close in: the game-over panel
