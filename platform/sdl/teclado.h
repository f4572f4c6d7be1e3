// The keyboard of the SDL window, in DOS terms: the one table from SDL keys to DOS key codes and
// the conversion of typed text (UTF-8) to code page 437. Kept apart so tests can call it directly.
#pragma once

#include <SDL.h>

#include <deque>

namespace maquina::sdl {

enum class efecto_tecla {
    ninguno,           // not a key the program sees (printable keys come as text instead)
    entregada,         // its DOS codes were queued
    pantalla_completa, // Alt+Enter: the window toggles fullscreen, the program sees nothing
};

// A key pressed (or repeated): queues its DOS code, extended keys as 0 then the scan code.
// `simbolo` is the key's meaning in the user's layout: Ctrl with a letter gives the letter's
// control code (Ctrl+A 1 ... Ctrl+Z 26), which no text input delivers.
efecto_tecla traduce_tecla(SDL_Scancode tecla, SDL_Keycode simbolo, Uint16 modificadores,
                           std::deque<unsigned char>& teclas);

// The code page 437 code of a Unicode character; -1 when code page 437 has none (or it is a
// control character, which no text input delivers).
int cp437_de_unicode(char32_t caracter);

// Typed text from SDL's text input (UTF-8): queues each character code page 437 has, drops the
// rest, and drops malformed sequences.
void traduce_texto(const char* utf8, std::deque<unsigned char>& teclas);

} // namespace maquina::sdl
