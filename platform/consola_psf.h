// The 8 x 16 console font of the text screen, read at run time from Debian's console-data
// (default8x16.psf.gz, in code page 437 order).
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace maquina {

constexpr int ALTO_CARACTER = 16;
using fuente_consola = std::array<std::uint8_t, 256 * ALTO_CARACTER>; // row bytes, bit 7 leftmost

// Empty on success, otherwise a one-line reason (the file and what is wrong with it).
std::string carga_fuente_consola(fuente_consola& glifos);

} // namespace maquina
