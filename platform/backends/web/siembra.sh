#!/bin/sh
# The seed of the page's drive C:: every built picture, and the sample stages, each made by
# the editor itself (headless) from its script in data/etapas/.
# Usage: siembra.sh HOST_BUILD OUT_FOLDER SCRIPT...
set -eu
host=$1; out=$2; shift 2
rm -rf "$out"
mkdir -p "$out"
cp "$host"/data/pictures/* "$out"/
trabajo=$(mktemp -d)
trap 'rm -rf "$trabajo"' EXIT
for guion in "$@"; do
  rm -rf "$trabajo"/c && mkdir "$trabajo"/c
  cp "$host"/data/pictures/* "$trabajo"/c/
  QUORREL_VIDEO=headless QUORREL_C="$trabajo"/c QUORREL_SCRIPT="$guion" \
    "$host"/editor/quoredit >/dev/null
  for f in "$trabajo"/c/*; do
    [ -e "$out/$(basename "$f")" ] || cp "$f" "$out"/
  done
done
touch "$out"/.hecha
