// The speaker of the SDL machine: a square wave through the sound device, when there is one.
#pragma once

namespace maquina::sdl {

void abre_sonido();              // no sound device: the machine stays silent
void cierra_sonido();
void pon_tono(unsigned hercios); // 0 silences

} // namespace maquina::sdl
