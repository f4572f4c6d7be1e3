// What the SDL window backend shows to the machine's own tools (benchmarks): its window and a
// count of the frames it has presented.
#pragma once

#include <SDL.h>

#include <cstdint>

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
