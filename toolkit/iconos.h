// Drawing 32 x 32 icon image files, and lettering with a font of such images.
#pragma once

#include <cstdint>

// The icon image file: 32 rows of 32 little-endian 16-bit colour numbers, row by row;
// 17 is transparent.
constexpr int LADO_ICONO = 32;
constexpr int BYTES_ICONO = 2 * LADO_ICONO * LADO_ICONO;
constexpr std::int16_t TRANSPARENTE = 17;

struct reg {
    std::int16_t matriz[LADO_ICONO][LADO_ICONO];
};

// Draws the icon file `archivo` with its top-left pixel at (x, y). The file is looked up on
// every call and read again whenever it has changed (a picture edited outside shows at the
// next draw). 1 when it was opened and drawn, 0 when it cannot be opened.
int despliega_icono(int x, int y, const char* archivo);

// The two halves of despliega_icono, for whoever draws one picture many times: reading the
// file (cells a short file does not hold whole are transparent; false when it cannot be
// opened) and setting the record's opaque cells with its top-left pixel at (x, y).
bool lee_icono(const char* archivo, reg& imagen);
void dibuja_registro(int x, int y, const reg& imagen);

// The icon font: record g (from 1) of the file is the glyph of g. A complete font has 39.
constexpr int GLIFOS_FUENTE = 39;
constexpr int PASO_GLIFO = 25;   // pen step after a glyph; glyphs overlap by 7 pixels
constexpr int PASO_ESPACIO = 32; // pen step of a space, which draws nothing

// The glyph of character `c` (A-Z and a-z 1..26, n and N with tilde 27, full stop 28,
// hyphen 29, plus 30, digits 1-9 31..39), or 0 when it has none.
int glifo_de(unsigned char c);

// Writes `texto` with glyphs of the font file `fuente`, the first glyph's top left at
// (x, y). A character without a glyph draws nothing but still moves the pen 25. 1 when the
// font was opened (and the text drawn), 0 when it cannot be opened (nothing drawn).
std::int16_t decir(std::int16_t x, std::int16_t y, const char* texto, const char* fuente);
