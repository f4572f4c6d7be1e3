// platform/bios: the BIOS-level devices, as DOS programs reached them.
//   What it is: the mouse driver and the video BIOS behind int86 (raton.cpp), the keyboard
//   queue (teclado.cpp) and the DOS key codes (below), the one home of the key translation
//   tables (teclas.h), the adapter's ports (puertos.cpp), the clock and delays (reloj.cpp),
//   the speaker (altavoz.cpp). Declared in namespace dos so that names such as delay or
//   sound never meet the host C library's.
//   Settings: none; the clock's start and the keys come from the backend.
//   Limits: one two-button mouse (the middle button reads too), one tone at a time, the
//   colour table's ports and the input status register only.
//   Depends on: the machine's core.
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
//        read still reads as down), cx x, dx y in screen pixels; once function 0x11 has
//        been called, bh also holds the wheel's steps since the last read (signed, away
//        from the user positive), as the wheel-aware drivers did.
//        ax 0x11: the wheel: ax 0x574D ("WM") and cx bit 0 say there is one, and from then
//        on function 3 reports it.
//   0x16 keyboard BIOS: ah 2 returns in al the shift keys held (dos::mayusculas).
//   0x10 video BIOS: ax 3 sets 80 x 25 colour text mode and clears the text screen.
// Anything else leaves `salida` as a copy of `entrada`. Returns the resulting ax.
int int86(int interrupcion, const REGS* entrada, REGS* salida);

// The DOS key codes the program reads: code page 437 characters, a few control codes, and
// extended keys as EXTENDIDA then the key's scan code.
namespace tecla {
constexpr int EXTENDIDA = 0; // the next code is a scan code
constexpr int RETROCESO = 8; // Backspace
constexpr int TABULADOR = 9;
constexpr int INTRO = 13;
constexpr int CTRL_A = 1;
constexpr int CTRL_C = 3;
constexpr int CTRL_S = 19;
constexpr int CTRL_V = 22;
constexpr int CTRL_X = 24;
constexpr int CTRL_Y = 25;
constexpr int CTRL_Z = 26;
constexpr int ESC = 27;
constexpr int ENIE = 164;           // n with tilde in code page 437
constexpr int ENIE_MAYUSCULA = 165; // N with tilde
// Scan codes of extended keys.
constexpr int F1 = 59; // to F10, 68
constexpr int F11 = 133;
constexpr int F12 = 134;
constexpr int INICIO = 71;
constexpr int ARRIBA = 72;
constexpr int RE_PAG = 73;
constexpr int IZQUIERDA = 75;
constexpr int DERECHA = 77;
constexpr int FIN = 79;
constexpr int ABAJO = 80;
constexpr int AV_PAG = 81;
constexpr int INSERTAR = 82;
constexpr int SUPRIMIR = 83;
} // namespace tecla

// The shift flags byte of the BIOS (int 16h, ah 2): which of these keys are held.
namespace mayusculas {
constexpr unsigned SHIFT_DERECHA = 1;
constexpr unsigned SHIFT_IZQUIERDA = 2;
constexpr unsigned SHIFT = SHIFT_DERECHA | SHIFT_IZQUIERDA;
constexpr unsigned CTRL = 4;
constexpr unsigned ALT = 8;
} // namespace mayusculas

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
