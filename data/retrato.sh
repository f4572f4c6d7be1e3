#!/bin/sh
# The README's picture of the editor: the editor itself, headless, opens a copy of a sample
# stage given on its command line, chooses the brick wall, and its screen is shot.
# Usage: retrato.sh QUOREDIT STAGE OUT.png
set -eu
quoredit=$1; etapa=$2; salida=$3
trabajo=$(mktemp -d)
trap 'rm -rf "$trabajo"' EXIT
cp "$etapa" "$trabajo"/
cat >"$trabajo/guion" <<FIN
click 110 450
move 600 300
shot $trabajo/foto.png
key esc
key 'x'
FIN
QUORREL_VIDEO=headless QUORREL_SCRIPT="$trabajo/guion" \
  "$quoredit" "$trabajo/$(basename "$etapa")" >/dev/null
mv "$trabajo/foto.png" "$salida"
