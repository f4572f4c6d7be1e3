// Inside the machine's core: what its files share and no one else needs.
#pragma once

#include "platform/core/maquina.h"

#include <cstdint>

namespace maquina::interno {

// The backend was closed at exit; nothing more reaches it.
extern bool cerrado;
void instala_senales();
// The colour each of the 16 colour numbers shows now, 0x00RRGGBB.
void colores_actuales(const estado& e, std::uint32_t colores[16]);
// Zone z of the text screen as colour numbers, drawn through the console font into `numeros`
// (rows of 640).
void pinta_texto(const estado& e, std::uint8_t* numeros, const zona& z);
// Gives the backend the picture now, whatever the time.
void presenta_ahora(estado& e);
// Microseconds until the next frame may be presented (0: now).
std::uint64_t hasta_el_fotograma(const estado& e);

} // namespace maquina::interno
