// The selection tool (slot 268, beside the shapes) and what is done to the block it selects:
// moving it by dragging, copying, cutting and pasting it through the desktop's clipboard in
// the block's text form, deleting it, mirroring it (or the whole grid) through the pieces'
// table. Each change is one undo step.
#pragma once

#include "toolkit/boton.h"

#include <cstdint>

extern bool seleccionando; // the selection tool is in use in place of a shape

char seleccion(cboton* me); // the tool's button; "z"
// Another tool chosen (a tile tool, a shape): the selection tool and its selection end.
void deja_seleccion();

// A left press (`nuevo`: the first of its stroke) or drag on grid cell `slot` while the tool
// is in use: true, the tool takes it. False when the tool is not in use.
bool seleccion_en_celda(int slot, bool nuevo);
// Every pass of the main loop, after the mouse read: a release ends a drag, both buttons
// cancel a move (the grid and the selection back as they were); the pointer's place is kept
// for the next paste.
void seleccion_tras_raton(bool izquierdo, bool derecho, std::int16_t x, std::int16_t y);
// Called when a grid cell is drawn: the part of the selection's dashed outline on it.
void borde_seleccion(int slot);
// The status line's word for the tool: "Seleccion 4x3", or "Seleccion" with none.
void texto_seleccion(char (&texto)[40]);

// The keys. Those that need a selection, and a paste of a clipboard text that is no block,
// sound the refused key's tone and change nothing.
void selecciona_todo();    // Ctrl+A: the whole grid
void copia_seleccion();    // Ctrl+C
void corta_seleccion();    // Ctrl+X
void pega_seleccion();     // Ctrl+V: at the cell under the pointer, as the new selection
void borra_seleccion();    // Delete
void espeja_seleccion_x(); // X: the selection, or the whole grid, mirrored left to right
void espeja_seleccion_y(); // Y: top to bottom
