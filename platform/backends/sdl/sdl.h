// The SDL window backend ("sdl", the default where it is linked): a real window, the mouse,
// the keyboard and the sound device.
//   Settings: QUORREL_SCALE (the window's integer scale; the largest that fits when unset).
//   Limits: one window; the picture is scaled by whole numbers only; X11 (or whatever SDL
//   drives) must be there, else it does not open and the program ends with status 2.
//   Depends on: the machine's core, SDL2, X11 (to keep a configure error from ending the
//   process behind SDL's back).
// Also what it shows to the machine's own tools (benchmarks): its window and a count of the
// frames it has presented.
#pragma once

#include "platform/core/backend.h"

#include <SDL.h>

#include <cstdint>

namespace maquina {

const backend& backend_sdl();

} // namespace maquina

namespace maquina::sdl {

struct presentado {
    std::uint64_t fotogramas = 0;     // frames shown since the window opened
    std::uint64_t reloj = 0;          // backend clock (microseconds) of the last one
    int puntero_x = 0, puntero_y = 0; // pointer position drawn in it (screen pixels)
    bool puntero = false;
};

SDL_Window* ventana_abierta(); // null while no window is open
const presentado& ultimo_presentado();

} // namespace maquina::sdl
