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

// What the last GET_MOUSE_BUTTON read besides: the buttons as the driver gave them (bit 0
// left, bit 1 right, bit 2 middle), so an action can tell the button that ran it, and the
// wheel's steps since the read before (away from the user positive; 0 without the wheel).
extern std::uint8_t botones_raton;
extern int rueda_raton;
// Asks the driver for the wheel (int 33h, ax 0x11); true when it has one.
bool activa_rueda();
// The shift keys held now, as the BIOS keeps them (dos::mayusculas).
unsigned mayusculas();
