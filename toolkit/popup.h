// The popup menu (a panel of item buttons beside a point, closed by any click) and the region
// menu (waits for a right click inside one of a list of rectangles).
#pragma once

#include "toolkit/boton.h"

#include <cstdint>

// One popup item's action record.
class cfuncion {
  public:
    std::int16_t bandera; // free for the caller; the popup does not read it
    accion funciones;
};

// Raised at every opening of a popup, never lowered; numbers its temporary file.
extern std::int16_t conta;

// Opens a panel at (coord.x1 + 130, coord.y1), 130 wide and 28 tall per item, with the num
// buttons of `popup` as items; runs the event loop in popup mode and puts back the screen under
// all it drew (the panel, the items and their icons). Returns the clicked item's action code,
// or "i" for a click beside them. Esc ends the program with status 1.
char popupmenu(coordenada coord, cboton** popup, std::int16_t num, const char* const* captions,
               const char* const* iconos, const cfuncion* funciones, std::int16_t color,
               std::int16_t colorbtn, std::int16_t colorletra);

// Waits for a right click and returns the index of the first of rectangles 0..cuantos that
// holds the pointer strictly inside; a click in none of them gives -1 when pop is not 0 and is
// ignored otherwise. Shows the pointer's position at the console's top left on every pass.
// Esc ends the program with status 1.
std::int16_t menu2(const coordenada* puntos, std::int16_t cuantos, std::int16_t pop);
