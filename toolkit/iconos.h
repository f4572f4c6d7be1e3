// Drawing 32 x 32 icon image files.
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

// Draws the icon file `archivo` with its top-left pixel at (x, y). The file is read on
// every call. 1 when it was opened and drawn, 0 when it cannot be opened.
int despliega_icono(int x, int y, const char* archivo);
