#!/usr/bin/env bash
# Renders every picture source assets/pictures/*.svg to resources/data/pictures/<name>.png at
# 1:1 (the SVG's own size). Shared parts live in assets/pictures/parts/ and are not rendered on
# their own. Needs rsvg-convert (Debian: apt-get install librsvg2-bin); optipng, when present,
# makes the files smaller without changing a pixel.
#
#   tools/render_pictures.sh            # all pictures
#   tools/render_pictures.sh player_idol green_enemy_move   # just these
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
src="$root/assets/pictures"
out="$root/resources/data/pictures"

if ! command -v rsvg-convert >/dev/null; then
  echo "render_pictures: rsvg-convert is missing (apt-get install librsvg2-bin)" >&2
  exit 1
fi
mkdir -p "$out"

if [ $# -gt 0 ]; then
  names=("$@")
else
  names=()
  for svg in "$src"/*.svg; do names+=("$(basename "$svg" .svg)"); done
fi

for name in "${names[@]}"; do
  svg="$src/$name.svg"
  [ -f "$svg" ] || { echo "render_pictures: no $svg" >&2; exit 1; }
  # Run from the source folder: the sheets refer to parts/<file>.svg by relative path.
  (cd "$src" && rsvg-convert "$name.svg" -o "$out/$name.png")
  if command -v optipng >/dev/null; then optipng -quiet -o2 -strip all "$out/$name.png"; fi
  echo "$name.png"
done
