// The tile tools, painting, and the table of tile codes.
#pragma once

#include "toolkit/boton.h"

#include <cstdint>

constexpr std::int16_t ULTIMO_CODIGO = 36;

// The icon file of tile code `codigo` (0 to 36): "ninguno", "hojas.icc", "metal1.icc", ...
// false, with `nombre` untouched, for a code outside the table.
bool icono_de_codigo(std::int16_t codigo, char (&nombre)[20]);

char click(cboton* me); // paints the brush into the cell
char hojas(cboton* me);
char metal(cboton* me);
char tabique(cboton* me);
char cerca(cboton* me);
char agua(cboton* me);
char quor(cboton* me);
char cosas(cboton* me);
char borrador(cboton* me);
