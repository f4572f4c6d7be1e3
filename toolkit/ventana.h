// The window frame and the modal message box.
#pragma once

#include "toolkit/boton.h"

#include <cstdint>

// A light-grey body with a bevel and a hatched light-blue title band; corners included.
void ventana(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
             const char* titulo);

// Kind 0: information, one "  ACEPTAR" button; 1: warning, ACEPTAR and CANCELAR; 2: error,
// ACEPTAR and Detalles. Returns 1 for ACEPTAR, 0 for CANCELAR, 2 for Detalles. The screen
// under the box is put back before it returns.
std::int16_t message(std::int16_t left, std::int16_t top, std::int16_t ancho, std::int16_t alto,
                     const char* linetext1, const char* linetext2, const char* titulo,
                     std::int16_t tipo);

// The same box for the program's own notices, where Esc means ACEPTAR (in the toolkit's
// boxes it ends the program).
std::int16_t message_esc_acepta(std::int16_t left, std::int16_t top, std::int16_t ancho,
                                std::int16_t alto, const char* linetext1, const char* linetext2,
                                const char* titulo, std::int16_t tipo);

char ok(cboton* me);      // "s"
char cancel(cboton* me);  // "c"
char detalle(cboton* me); // "d"
