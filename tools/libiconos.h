// The picture conversions shared by the `iconos` tool and its tests: text sources, .icc icon
// files, .fcc icon fonts and PNG pictures. Every function returns an empty text on success,
// otherwise one line naming the file and what is wrong (FILE:LINE:COLUMN for sources).
#pragma once

#include "toolkit/iconos.h"

#include <cstdint>
#include <string>
#include <vector>

namespace iconos {

constexpr int COLORES = 16;
constexpr int GLIFOS = 39; // A-Z, N with tilde, full stop, hyphen, plus, digits 1-9

// The 8-bit RGB of the 16 colours as the adapter shows them at power-on: 0xRRGGBB.
extern const std::uint32_t rgb_color[COLORES];

// A cell value an icon may hold: a colour number 0-15 or TRANSPARENTE.
bool celda_valida(std::int16_t valor);

// Text source: 32 lines of 32 characters, 0-9 a-f for colours 0-15, '.' for transparent.
std::string lee_fuente(const std::string& ruta, reg& icono);
std::string escribe_fuente(const std::string& ruta, const reg& icono);

// Icon image file: 2048 bytes of 16-bit little-endian cells, row by row.
void a_bytes(const reg& icono, std::uint8_t* bytes); // BYTES_ICONO bytes
void de_bytes(const std::uint8_t* bytes, reg& icono);
std::string lee_icc(const std::string& ruta, reg& icono);
std::string escribe_icc(const std::string& ruta, const reg& icono);

// Icon font: records of one icon image each, nothing between them.
std::string lee_fcc(const std::string& ruta, std::vector<reg>& glifos);
std::string escribe_fcc(const std::string& ruta, const std::vector<reg>& glifos);
// The glyph sources of a font folder: NN.txt for NN = 01 to 39, every one required.
std::string lee_letras(const std::string& carpeta, std::vector<reg>& glifos);
// The character glyph g (1-based) stands for, in code page 437 (165 is N with tilde).
unsigned char caracter_glifo(int g);

// PNG: 32 x 32, each pixel one of the 16 colours exactly (opaque) or fully transparent.
std::string lee_png(const std::string& ruta, reg& icono);
std::string escribe_png(const std::string& ruta, const reg& icono, int escala = 1);

// Any picture by its extension: .txt, .icc or .png.
std::string lee_imagen(const std::string& ruta, reg& icono);

} // namespace iconos
