// The tile tools, painting, picking, the pieces both ways, the grid's lines, and the table
// of tile codes.
#pragma once

#include "toolkit/boton.h"

#include <cstdint>

constexpr std::int16_t ULTIMO_CODIGO = 36;

// The icon file of tile code `codigo` (0 to 36): "ninguno", "hojas.icc", "metal1.icc", ...
// false, with `nombre` untouched, for a code outside the table.
bool icono_de_codigo(std::int16_t codigo, char (&nombre)[20]);

// The picture of a cell whose code is outside the table: the code is kept as it was read.
constexpr const char* ICONO_DESCONOCIDO = "desconoc.icc";

// The tile's name on the status line: "Vacia", "Hojas", "Metal 3", ..., "Codigo 40".
void nombre_de_codigo(std::int16_t codigo, char (&nombre)[20]);
bool es_criatura(std::int16_t codigo);

// The cell is drawn from its picture, with the grid's lines over it while they show.
void dibuja_celda(cboton& celda);
void cambia_rejilla(); // G: the grid's lines show or go; never saved
// The cell takes tile code `codigo` and its picture, and is redrawn.
void pon_codigo(cboton& celda, std::int16_t codigo);
// The cell takes the brush, and is redrawn.
void pinta_celda(cboton& celda);
// Every creature on the grid but the one in `slot` goes.
void quita_otras_criaturas(int slot);

// Picking: the tile of code `codigo` becomes the brush as if its tool had been clicked
// through to it (the eraser for an empty cell); a code outside the table picks nothing.
void toma_pieza(std::int16_t codigo);
// The wheel: the active tool steps `pasos` pieces, towards the user (negative) forward.
void pasa_pieza(int pasos);
// The keys 1 to 8: leaves, metal, brick, fence, water, creature, things, eraser, as a click.
void herramienta_numero(int n);

// A grid cell clicked. The left button paints with the shape chosen: the dot paints the
// brush into the cell, and the cells a drag jumped over since the cell before (with Shift at
// the press, since the dot painted last); the creature brush first takes any other creature
// off the grid. The right button picks the cell's tile; both buttons paint nothing.
char click(cboton* me);
char hojas(cboton* me);
char metal(cboton* me);
char tabique(cboton* me);
char cerca(cboton* me);
char agua(cboton* me);
char quor(cboton* me);
char cosas(cboton* me);
char borrador(cboton* me);
