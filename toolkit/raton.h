// The toolkit's wrappers around the mouse driver (interrupt 0x33).
#pragma once

#include "platform/bios/dos.h"

#include <cstdint>

extern dos::REGS inregs, outregs; // outregs keeps the driver's answer to the last call

void sacar_raton();  // show the pointer
void borrar_raton(); // hide it (hides nest: n hides need n shows)
// Left and right button flags (a middle button held with another reads as none), position.
void GET_MOUSE_BUTTON(std::uint8_t& lbutton, std::uint8_t& rbutton, std::int16_t& x,
                      std::int16_t& y);
