// The toolkit's three wrappers around the mouse driver, through the global register records.
#include "toolkit/raton.h"

dos::REGS inregs, outregs;
std::uint8_t botones_raton = 0;
int rueda_raton = 0;

void sacar_raton() {
    inregs.ax = 1;
    dos::int86(0x33, &inregs, &outregs);
}

void borrar_raton() {
    inregs.ax = 2;
    dos::int86(0x33, &inregs, &outregs);
}

void GET_MOUSE_BUTTON(std::uint8_t& lbutton, std::uint8_t& rbutton, std::int16_t& x,
                      std::int16_t& y) {
    inregs.ax = 3;
    dos::int86(0x33, &inregs, &outregs);
    // The wheel, once asked for, comes in bh; the buttons are bl.
    botones_raton = static_cast<std::uint8_t>(outregs.bx & 0xFF);
    rueda_raton = static_cast<std::int8_t>(outregs.bx >> 8);
    // Only a clean left, right or left-and-right reads as pressed; a middle button spoils it.
    lbutton = 0;
    rbutton = 0;
    if (botones_raton == 1) lbutton = 1;
    if (botones_raton == 2) rbutton = 1;
    if (botones_raton == 3) {
        lbutton = 1;
        rbutton = 1;
    }
    x = static_cast<std::int16_t>(outregs.cx);
    y = static_cast<std::int16_t>(outregs.dx);
}

bool activa_rueda() {
    inregs.ax = 0x11;
    dos::int86(0x33, &inregs, &outregs);
    return outregs.ax == 0x574D && (outregs.cx & 1) != 0;
}

unsigned mayusculas() {
    dos::REGS r{};
    r.ax = 0x0200;
    dos::int86(0x16, &r, &r);
    return r.ax & 0xFF;
}
