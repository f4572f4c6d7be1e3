// The tile tools, painting, and the table of tile codes.
#pragma once

#include "toolkit/boton.h"

#include <cstdint>

constexpr std::int16_t ULTIMO_CODIGO = 36;

// The icon file of tile code `codigo` (0 to 36): "ninguno", "hojas.icc", "metal1.icc", ...
// false, with `nombre` untouched, for a code outside the table.
bool icono_de_codigo(std::int16_t codigo, char (&nombre)[20]);

// The picture of a cell whose code is outside the table: the code is kept as it was read.
constexpr const char* ICONO_DESCONOCIDO = "desconoc.icc";

// The cell takes tile code `codigo` and its picture, and is redrawn.
void pon_codigo(cboton& celda, std::int16_t codigo);

// Paints the brush into the cell, and the cells a drag jumped over since the cell before;
// the creature brush first takes any other creature off the grid.
char click(cboton* me);
char hojas(cboton* me);
char metal(cboton* me);
char tabique(cboton* me);
char cerca(cboton* me);
char agua(cboton* me);
char quor(cboton* me);
char cosas(cboton* me);
char borrador(cboton* me);
