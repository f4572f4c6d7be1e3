#!/bin/sh
# Seed corpora made from the project's own pictures: semillas.sh OUT PICTURES DATA ICONOS NAME...
# (NAME: a few pictures to take, by name without extension).
set -eu
salida=$1 pictures=$2 data=$3 iconos=$4
shift 4
for nombre in "$@"; do
  cp "$pictures/$nombre.icc" "$salida/fuzz_icono/"
  cp "$pictures/$nombre.icc" "$salida/fuzz_icc/"
  cp "$pictures/$nombre.icc" "$salida/fuzz_etapa/$nombre.stage"    # codes 0-17: tiles
  cp "$data/icons/$nombre.txt" "$salida/fuzz_fuente/"
  "$iconos" convierte "$pictures/$nombre.icc" "$salida/fuzz_png/$nombre.png"
  # the rectangle 0,0-31,31 and the picture's words as the dump
  { printf '\000\000\000\000\037\000\037\000'; cat "$pictures/$nombre.icc"; } >"$salida/fuzz_pedazo/$nombre.dump"
done
cp "$data/letras/01.txt" "$salida/fuzz_fuente/"
cp "$pictures/letras.fcc" "$salida/fuzz_fcc/"
{ printf 'QUORREL\000'; cat "$pictures/letras.fcc"; } >"$salida/fuzz_letras/quorrel"
{ printf 'A1.-+ \000'; cat "$pictures/letras.fcc"; } >"$salida/fuzz_letras/signos"
