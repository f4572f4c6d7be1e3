// The toolkit's three wrappers around the mouse driver, through the global register records.
#include "toolkit/raton.h"

dos::REGS inregs, outregs;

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
    // Only a clean left, right or left-and-right reads as pressed; a middle button spoils it.
    lbutton = 0;
    rbutton = 0;
    if (outregs.bx == 1) lbutton = 1;
    if (outregs.bx == 2) rbutton = 1;
    if (outregs.bx == 3) {
        lbutton = 1;
        rbutton = 1;
    }
    x = static_cast<std::int16_t>(outregs.cx);
    y = static_cast<std::int16_t>(outregs.dx);
}
