// The file-open dialog: a paged browser of a folder's subfolders and matching files.
#pragma once

#include "toolkit/boton.h"

#include <cstdint>

// Lists the folders of `ruta` and its files that match `pattern`, 30 entries a page; ends when
// a file entry is clicked (its action runs) or on Esc, and puts the screen back. Colours:
// `fondo` and `letra` the entries', `fondo2` and `letra2` the one under the pointer.
// Afterwards the current drive is C: and its folder `ruta`.
void abrir(std::int16_t fondo, std::int16_t letra, std::int16_t fondo2, std::int16_t letra2,
           const char* ruta, const char* pattern);

// The application's file-picked action, given to every file entry: the entry's `tag` holds the
// folder listed, its `caption_` the file name. It returns "s", which closes the dialog.
char abrir(cboton* me);
