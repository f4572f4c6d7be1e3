#!/bin/sh
# Paints one sample stage: the editor itself, headless, runs the stage's script in a folder of
# its own, and the stage the script saved there is moved to OUT.
# Usage: pinta_etapa.sh QUOREDIT PICTURES SCRIPT OUT
set -eu
quoredit=$1; dibujos=$2; guion=$3; salida=$4
trabajo=$(mktemp -d)
trap 'rm -rf "$trabajo"' EXIT
cp "$dibujos"/* "$trabajo"/
QUORREL_VIDEO=headless QUORREL_C="$trabajo" QUORREL_SCRIPT="$guion" "$quoredit" >/dev/null
nombre=$(basename "$salida")
if [ ! -f "$trabajo/$nombre" ]; then
  echo "pinta_etapa.sh: $guion saved no $nombre" >&2
  exit 1
fi
mv "$trabajo/$nombre" "$salida"
