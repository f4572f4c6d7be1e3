// The speaker of the SDL machine: a square wave through the sound device, when there is one.
#pragma once

namespace maquina::sdl {

void cierra_sonido();
// Starts a square wave of `hercios` (0 silences); never waits for the sound device.
void pon_tono(unsigned hercios);

} // namespace maquina::sdl
