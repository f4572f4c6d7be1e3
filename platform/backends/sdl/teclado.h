// The keyboard of the SDL window, in DOS terms: SDL's keys handed to the machine's key tables
// (platform/bios/teclas.h). Kept apart so tests can call it directly.
#pragma once

#include "platform/bios/teclas.h"

#include <SDL.h>

#include <deque>

namespace maquina::sdl {

using maquina::efecto_tecla;

// A key pressed (or repeated): queues its DOS code, extended keys as 0 then the scan code.
// `simbolo` is the key's meaning in the user's layout: Ctrl with a letter gives the letter's
// control code (Ctrl+A 1 ... Ctrl+Z 26), which no text input delivers.
efecto_tecla traduce_tecla(SDL_Scancode tecla, SDL_Keycode simbolo, Uint16 modificadores,
                           std::deque<unsigned char>& teclas);

// SDL's text input is UTF-8, as the machine's text conversion takes it.
using maquina::cp437_de_unicode;
using maquina::traduce_texto;

} // namespace maquina::sdl
