#!/bin/bash
# Plays "BackHouse" in a real window under Xvfb and drives it with real X input (xdotool):
# mouse motion turns the view and pitches the camera, Tab switches the held item, the
# right button aims, E leans, C crouches. The game's screenshot command takes a picture
# after each step (its times are seconds of the game's real clock, which starts with the
# process; the X input is sent half-way between two pictures).
#
#   tools/character/window_check.sh [OUT_DIR]     # from the repository root, after a build
#
# Needs Xvfb and xdotool (apt-get install xvfb xdotool). Prints the game's log lines about
# the held item and the look angles that the last picture shows.
set -euo pipefail
out=${1:-docs}
game=${FPSGAME:-build/release/app/fpsgame}
display=:$((90 + RANDOM % 100))
work=$(mktemp -d)
mkdir -p "$out"

names=(standing turned switched aiming leaning crouching)
: > "$work/script.jsonl"
for i in "${!names[@]}"; do
  echo "{\"at\": $((3 + i)).5, \"screenshot\": \"$out/character_${names[$i]}.png\"}" >> "$work/script.jsonl"
done
echo '{"at": 9, "dump": "object:Player/Rig/Root/Spine/Head"}' >> "$work/script.jsonl"
echo '{"at": 9.2, "quit": true}' >> "$work/script.jsonl"

Xvfb "$display" -screen 0 1280x720x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
export DISPLAY=$display
sleep 1

start=$(date +%s.%N)
"$game" --scene BackHouse --script "$work/script.jsonl" --log "$work/log.txt" >/dev/null 2>&1 &
game_pid=$!
at() {  # seconds since the game started
  local now
  now=$(date +%s.%N)
  sleep "$(echo "$1 - ($now - $start)" | bc -l | sed 's/^-.*/0/')"
}
window=$(xdotool search --sync --name '^fpsgame$' | head -1)
xdotool mousemove --window "$window" 640 360
xdotool windowfocus --sync "$window" 2>/dev/null || true
# Presses last a few frames: the actions read held keys and buttons once a frame.
press() { xdotool keydown "$1"; sleep 0.1; xdotool keyup "$1"; }
right_click() { xdotool mousedown 3; sleep 0.1; xdotool mouseup 3; }

at 4   # turn right and look up, with real relative motion
for _ in $(seq 1 20); do xdotool mousemove_relative -- 10 -4; sleep 0.02; done
at 5;  press Tab                # the next item
at 6;  right_click              # aim
at 7;  right_click              # and stop aiming
xdotool keydown e               # lean right, held
at 8;  xdotool keyup e; press c # crouch
wait "$game_pid" || true
grep -E "^(holding|window:|screenshot|dump)" "$work/log.txt" | cut -c1-300
