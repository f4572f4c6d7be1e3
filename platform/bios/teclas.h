// The one home of the key translation tables, shared by the window and the page: the table of
// keys that carry no text (by USB usage, as SDL's scan codes number them, and by the browser's
// names), typed text (UTF-8) to code page 437, and each backend's key events in DOS terms.
// Plain data and functions: no SDL here.
#pragma once

#include <deque>

namespace maquina {

struct tecla_dos {
    unsigned uso;         // USB keyboard usage (SDL's scan codes are these numbers)
    const char* nombre;   // the browser's name of the key (KeyboardEvent.code)
    unsigned char codigo; // the character, or the scan code of an extended key
    bool extendida;       // arrives as 0, then `codigo`
    bool sin_bloq_num; // keypad key that acts only with Num Lock off (with it on, it types a digit)
};

// The key of the table with that usage or name; null for every other key.
const tecla_dos* tecla_de_uso(unsigned uso);
const tecla_dos* tecla_de_nombre(const char* nombre);
// Queues the key's DOS codes, extended keys as 0 then the scan code.
void entrega_tecla(const tecla_dos& t, std::deque<unsigned char>& teclas);

// Ctrl with a letter (either case): its control code, Ctrl+A 1 ... Ctrl+Z 26.
unsigned char codigo_de_control(char32_t letra);

// The code page 437 code of a Unicode character; -1 when code page 437 has none (or it is a
// control character, which no text input delivers).
int cp437_de_unicode(char32_t caracter);

// Typed text (UTF-8): queues each character code page 437 has, drops the rest, and drops
// malformed sequences.
void traduce_texto(const char* utf8, std::deque<unsigned char>& teclas);

enum class efecto_tecla {
    ninguno,           // not a key the program sees (printable keys come as text instead)
    entregada,         // its DOS codes were queued
    pantalla_completa, // Alt+Enter: the window toggles fullscreen, the program sees nothing
};

// A key pressed (or repeated) in the window: `uso` its USB usage (SDL's scan code), `simbolo`
// the key's meaning in the user's layout (SDL's key symbol: letters as lower-case letters),
// with the modifiers held. Ctrl with a letter gives the letter's control code, which no text
// input delivers. Queues its DOS code, extended keys as 0 then the scan code.
efecto_tecla traduce_tecla_ventana(unsigned uso, char32_t simbolo, bool alt, bool control,
                                   bool bloq_num, std::deque<unsigned char>& teclas);

// A key pressed in the page: `nombre` and `texto` are the browser's code and key of the
// event; `control` when Ctrl is held without Alt (with Alt it may be AltGr, which types
// characters of its own), `meta` when the system key is. Queues what DOS would read, as the
// window does; true when the key was the program's, so the browser's own action is held back.
bool traduce_tecla_pagina(const char* nombre, const char* texto, bool control, bool meta,
                          std::deque<unsigned char>& teclas);

} // namespace maquina
