// The toolkit's event loop over a range of buttons, and the clock it keeps.
#pragma once

#include "platform/dos.h"
#include "toolkit/boton.h"

#include <cstdint>

extern cboton hora;      // the clock button: its caption is the time of day; never placed here
extern char la_hora[20]; // the clock text
extern dos::time t;      // the last clock reading
extern std::int16_t sec; // the minute at which the loop last formatted the clock text

// Runs buttons inicio..fin (both included) until an action ends the loop; returns that
// action code. Array form: "s" on Esc. Pointer form: Esc ends the program with status 1.
char menu(cboton* boton, std::int16_t inicio, std::int16_t fin, std::int16_t pop,
          std::int16_t colorbtn, std::int16_t colorletra);
char menu(cboton** boton, std::int16_t inicio, std::int16_t fin, std::int16_t pop,
          std::int16_t colorbtn, std::int16_t colorletra);
