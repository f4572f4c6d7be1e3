#!/bin/sh
# Seed corpora made from the project's own pictures:
# semillas.sh OUT PICTURES DATA ICONOS ETAPA NAME... (NAME: a few pictures, without extension).
set -eu
salida=$1 pictures=$2 data=$3 iconos=$4 etapa=$5
shift 5
for nombre in "$@"; do
  cp "$pictures/$nombre.icc" "$salida/fuzz_icono/"
  cp "$pictures/$nombre.icc" "$salida/fuzz_icc/"
  # a picture's first 520 bytes as a stage: codes 0-15 and 17, all tiles
  head -c 520 "$pictures/$nombre.icc" >"$salida/fuzz_etapa/$nombre.stage"
  "$etapa" texto "$salida/fuzz_etapa/$nombre.stage" >"$salida/fuzz_etapa_texto/$nombre.txt"
  "$etapa" texto "$salida/fuzz_etapa/$nombre.stage" -b 2,3,5,4 >"$salida/fuzz_etapa_texto/$nombre.bloque"
  cp "$data/icons/$nombre.txt" "$salida/fuzz_fuente/"
  "$iconos" convierte "$pictures/$nombre.icc" "$salida/fuzz_png/$nombre.png"
  # the rectangle 0,0-31,31 (each number 16 past what it stands for) and the picture as the dump
  { printf '\020\000\020\000\057\000\057\000'; cat "$pictures/$nombre.icc"; } >"$salida/fuzz_pedazo/$nombre.dump"
done
cp "$data/letras/01.txt" "$salida/fuzz_fuente/"
cp "$pictures/letras.fcc" "$salida/fuzz_fcc/"
{ printf 'QUORREL\000'; cat "$pictures/letras.fcc"; } >"$salida/fuzz_letras/quorrel"
{ printf 'A1.-+ \000'; cat "$pictures/letras.fcc"; } >"$salida/fuzz_letras/signos"
