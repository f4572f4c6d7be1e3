// The speaker of the SDL machine: a square wave through the sound device, when there is one.
#pragma once

#include <cstdint>

namespace maquina::sdl {

void cierra_sonido();
// Starts a square wave of `hercios` (0 silences). `ahora` is the backend clock in microseconds.
void pon_tono(unsigned hercios, std::uint64_t ahora);
// Called while the machine idles: a device silent for a while is let go, so an idle program
// keeps no audio thread awake.
void reposa_sonido(std::uint64_t ahora);

} // namespace maquina::sdl
