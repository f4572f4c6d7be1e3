// The BIOS, the mouse driver, the keyboard, the clock, the speaker, the text console and the
// adapter's ports, as DOS programs reached them. Declared in namespace dos so that names such
// as delay or sound never meet the host C library's.
#pragma once

#include <cstdint>

namespace dos {

// Word registers of a software interrupt call.
struct REGS {
    std::uint16_t ax, bx, cx, dx, si, di, cflag, flags;
};

// Software interrupts the machine answers:
//   0x33 mouse driver: ax 0 reset, 1 show the pointer, 2 hide it (the driver counts hides:
//        n hides need n shows, extra shows do nothing; it starts hidden), 3 read: bx the
//        buttons (bit 0 left, bit 1 right, bit 2 middle; a press let go again before this
//        read still reads as down), cx x, dx y in screen pixels.
//   0x10 video BIOS: ax 3 sets 80 x 25 colour text mode and clears the text screen.
// Anything else leaves `salida` as a copy of `entrada`. Returns the resulting ax.
int int86(int interrupcion, const REGS* entrada, REGS* salida);

int kbhit(); // non-zero when a key is waiting
int getch(); // takes one key code without echo, waiting for it; extended keys are 0, then the scan
             // code

void delay(unsigned milisegundos); // the screen keeps being shown meanwhile
void sound(unsigned hercios);      // starts a square wave on the speaker
void nosound();                    // stops it

// Time of day, fields in this order.
struct time {
    std::uint8_t ti_min, ti_hour, ti_hund, ti_sec;
};
void gettime(time* t);

// Text console: the cursor goes to column x, row y (1-based). What the program writes to
// std::cout appears on the text screen at the cursor and on the real standard output.
void gotoxy(int x, int y);

// The adapter's ports: 0x3C8 colour-table write index, 0x3C9 colour-table data (red, green,
// blue, 6 bits each, then the next entry), 0x3DA input status (bit 3: vertical retrace).
unsigned char inportb(unsigned puerto);
void outportb(unsigned puerto, unsigned char valor);

} // namespace dos
