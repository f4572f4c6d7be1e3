// The 8 x 16 console font of the text screen, read at run time from Debian's console-data
// (default8x16.psf.gz, in code page 437 order).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace maquina {

constexpr int ALTO_CARACTER = 16;
using fuente_consola = std::array<std::uint8_t, 256 * ALTO_CARACTER>; // row bytes, bit 7 leftmost

// Empty on success, otherwise a one-line reason (the file and what is wrong with it).
std::string carga_fuente_consola(fuente_consola& glifos);

// The font file's bytes, unpacked, and its name for messages; empty on success. Natively it
// is read through zlib (consola_gz.cpp); the page carries it unpacked
// (backends/web/consola_web.cpp).
std::string lee_fuente_consola(std::vector<std::uint8_t>& bytes, std::string& ruta);

} // namespace maquina
