// The toolkit's event loop over a range of buttons, and the clock it keeps.
#pragma once

#include "platform/bios/dos.h"
#include "toolkit/boton.h"

#include <cstdint>
#include <span>

extern cboton hora;      // the clock button: its caption is the time of day; never placed here
extern char la_hora[20]; // the clock text
extern dos::time t;      // the last clock reading
extern std::int16_t sec; // the minute at which the loop last formatted the clock text

// Runs buttons inicio..fin (both included) until an action ends the loop; returns that
// action code. Array form: "s" on Esc. Pointer form: Esc ends the program with status 1.
char menu(cboton* boton, std::int16_t inicio, std::int16_t fin, std::int16_t pop,
          std::int16_t colorbtn, std::int16_t colorletra);

// What one call of the array form hands to its caller besides the buttons' actions: the keys
// of its table, and every pass's mouse read. Esc still ends the loop first; the scan code
// that follows an extended key's 0 is never taken for a key of the table, but is its own
// entry as tecla_extendida(scan code). Calls without it drop every other key.
struct tecla_menu {
    int codigo; // DOS key code, or tecla_extendida
    void (*accion)();
};
constexpr int tecla_extendida(int scan) {
    return 0x100 | scan;
}
struct propias_menu {
    std::span<const tecla_menu> teclas;
    // Each pass, right after the mouse read and before the buttons hear of it; may be null.
    void (*tras_raton)(std::uint8_t lbutton, std::uint8_t rbutton, std::int16_t x, std::int16_t y);
};
char menu(cboton* boton, std::int16_t inicio, std::int16_t fin, std::int16_t pop,
          std::int16_t colorbtn, std::int16_t colorletra, const propias_menu& propias);

char menu(cboton** boton, std::int16_t inicio, std::int16_t fin, std::int16_t pop,
          std::int16_t colorbtn, std::int16_t colorletra);
// The pointer form for the program's own boxes, where Esc answers like the first button:
// it returns "s" instead of ending the program.
char menu_esc_acepta(cboton** boton, std::int16_t inicio, std::int16_t fin, std::int16_t pop,
                     std::int16_t colorbtn, std::int16_t colorletra);
