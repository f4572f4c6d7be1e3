#!/bin/sh
# Removes the files that the last `make install` wrote, as its manifest lists them, then the
# program's own folders (share/quorrel-editor) once empty. Shared folders (share/icons,
# share/man, bin...) stay, whether or not they are empty now.
set -eu
manifest=$1
if [ ! -f "$manifest" ]; then
  echo "$manifest: no install from this build to undo" >&2
  exit 1
fi
propias=""
while IFS= read -r archivo || [ -n "$archivo" ]; do
  [ -n "$archivo" ] || continue
  rm -f "$archivo"
  case "$archivo" in
    */share/quorrel-editor/*) propias="${archivo%%/share/quorrel-editor/*}/share/quorrel-editor" ;;
  esac
done <"$manifest"
if [ -n "$propias" ]; then
  find "$propias" -depth -type d -empty -delete 2>/dev/null || true
fi
rm -f "$manifest"
