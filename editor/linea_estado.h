// The status line in the panel's strip right of the title: the cell under the pointer and
// its tile, the brush, the shape (or the selection's size), a warning while the grid has no
// creature, and a mark while joining is on.
#pragma once

#include <cstdint>

// The seed's screen stays as it was until a gesture of the new kind is used: from then on
// the line shows.
void enciende_linea_estado();
// Every pass, with the pointer's place: draws the parts whose text changed, and no other.
void actualiza_linea_estado(std::int16_t x, std::int16_t y);
// Draws it all again (after a dialog that could not put its area back).
void redibuja_linea_estado();
