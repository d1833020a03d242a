#!/usr/bin/env bash
# Builds the texture generator and rewrites content/textures/ and the contact sheet
# docs/textures.png. Edit the recipes in tools/textures/textures.cpp, not the PNGs.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
preset="${FPS_PRESET:-release}"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "${FPS_JOBS:-8}" --target make_textures
tool="build/${preset}/tools/textures/make_textures"
"$tool" --out content/textures
font="${FPS_FONT:-/usr/share/fonts/truetype/wqy/wqy-microhei.ttc}"
"$tool" --sheet docs/textures.png --font "$font"
"$tool" --check content/textures
