#!/bin/bash
# Retakes the renderer's screenshots in docs/ (run from the repository root after a build,
# with Xvfb installed): the three levels in a match with enemies about, the start menu's
# backdrop, the boot screen with its quality choice at two phone sizes, and one view of
# "Game" at low and at high quality side by side.
#
#   tools/render/screenshots.sh [OUT_DIR]     # docs/ by default
#
# Each run gets a fresh data folder, so the stored quality is the screen's default unless
# the run's script sets it.
set -euo pipefail
out=${1:-docs}
game=${FPSGAME:-build/release/app/fpsgame}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

# shot NAME SIZE SECONDS ARGS...: one run of the game in its own X server and data folder.
shot() {
  local name=$1 size=$2 seconds=$3
  shift 3
  mkdir -p "$work/$name"
  xvfb-run -a -s "-screen 0 ${size}x24" "$game" --data-dir "$work/$name" --log "$work/$name.log" \
    --window "$size" "$@" >/dev/null 2>&1 || { echo "$name failed:"; tail -5 "$work/$name.log"; exit 1; }
}

shot level_game 1280x720 9 --scene Game --seconds 9 --screenshot "8.5:$out/level_game.png" &
shot level_backhouse 1280x720 9.5 --scene BackHouse --seconds 9.5 --screenshot "9:$out/level_backhouse.png" &
shot level_migong 1280x720 11 --scene MiGong --seconds 11 --screenshot "10.4:$out/level_migong.png" &
shot start_menu 1280x720 3 --scene Start --seconds 3 --screenshot "2.5:$out/start_menu.png" &
wait
shot boot_2340 2340x1080 3 --seconds 3 --screenshot "2.5:$out/boot_quality_2340x1080.png" &
shot boot_1600 1600x720 3 --seconds 3 --screenshot "2.5:$out/boot_quality_1600x720.png" &
for q in low high; do
  echo "{\"at\": 0, \"quality\": \"$q\"}" > "$work/$q.jsonl"
  shot "quality_$q" 1280x720 9 --scene Game --seconds 9 --script "$work/$q.jsonl" \
    --screenshot "8.5:$work/quality_$q.png" &
done
wait
for f in level_game level_backhouse level_migong start_menu boot_quality_2340x1080 boot_quality_1600x720; do
  [ -f "$out/$f.png" ] || { echo "no $out/$f.png: see the runs above"; exit 1; }
done
python3 "$(dirname "$0")/side_by_side.py" "$out/quality_low_high.png" "$work/quality_low.png" "$work/quality_high.png"
echo "screenshots written to $out"
