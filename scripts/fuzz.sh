#!/bin/sh
# Runs every fuzz target built in FOLDER (FOLDER/fuzz_*) for SECONDS each. Each starts from its
# seed corpus (FOLDER/semillas/NAME, made by the build) and keeps what it finds in
# FOLDER/corpus/NAME; a fault stops the run and leaves its input as FOLDER/fallos/NAME-*.
set -eu
carpeta=$1
segundos=$2
mkdir -p "$carpeta/fallos"
for objetivo in "$carpeta"/fuzz_*; do
  [ -x "$objetivo" ] || continue
  nombre=$(basename "$objetivo")
  mkdir -p "$carpeta/corpus/$nombre"
  echo "== $nombre, $segundos s"
  "$objetivo" -max_total_time="$segundos" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$carpeta/fallos/$nombre-" \
    "$carpeta/corpus/$nombre" "$carpeta/semillas/$nombre"
done
