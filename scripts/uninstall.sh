#!/bin/sh
# Undoes the last `make install` from its list: removes the files it wrote, brings the MIME and
# desktop databases it refreshed up to date again (gone altogether when nothing else is in
# them), then the folders it made (the lines ending in a slash) and the program's own folders
# (share/quorrel-editor) once empty. Says what it removed, one line each.
set -eu
lista=$1
if [ ! -f "$lista" ]; then
  echo "$lista: no install from this build to undo" >&2
  exit 1
fi

# What update-mime-database writes beside packages/ when packages/ is empty.
MIME_GENERADOS="mime.cache globs globs2 magic types subclasses aliases icons generic-icons
  treemagic XMLnamespaces version"

quita() {
  rm -f "$1"
  echo "removed $1"
}

quita_carpeta() {
  if [ -d "$1" ] && [ -z "$(ls -A "$1")" ]; then
    rmdir "$1"
    echo "removed $1/"
  fi
}

propias=""
mime=""
aplicaciones=""
while IFS= read -r linea || [ -n "$linea" ]; do
  case "$linea" in
    "" | */) continue ;;
    */share/quorrel-editor/*) propias="${linea%%/share/quorrel-editor/*}/share/quorrel-editor" ;;
    */share/mime/packages/*) mime="${linea%/packages/*}" ;;
    */share/applications/*) aplicaciones="${linea%/*}" ;;
  esac
  [ -e "$linea" ] || [ -L "$linea" ] || continue
  quita "$linea"
done <"$lista"

# Only a database that is there was refreshed by the install (not under DESTDIR).
if [ -n "$mime" ] && [ -f "$mime/mime.cache" ] && command -v update-mime-database >/dev/null; then
  update-mime-database "$mime" >/dev/null 2>&1 || true
  if [ -z "$(ls -A "$mime/packages" 2>/dev/null)" ]; then
    for f in $MIME_GENERADOS; do
      if [ -e "$mime/$f" ]; then quita "$mime/$f"; fi
    done
    # The media types' folders, emptied by the refresh.
    for d in "$mime"/*/; do
      [ "$d" = "$mime/packages/" ] || quita_carpeta "${d%/}"
    done
  fi
fi
if [ -n "$aplicaciones" ] && [ -f "$aplicaciones/mimeinfo.cache" ] &&
  command -v update-desktop-database >/dev/null; then
  update-desktop-database -q "$aplicaciones" 2>/dev/null || true
  # A cache of no type at all is its header alone.
  if [ "$(grep -cv '^\[MIME Cache\]$' "$aplicaciones/mimeinfo.cache")" = 0 ]; then
    quita "$aplicaciones/mimeinfo.cache"
  fi
fi

if [ -n "$propias" ]; then
  quita_carpeta "$propias/etapas"
  quita_carpeta "$propias"
fi
while IFS= read -r linea || [ -n "$linea" ]; do
  case "$linea" in
    */) quita_carpeta "${linea%/}" ;;
  esac
done <"$lista"
rm -f "$lista"
