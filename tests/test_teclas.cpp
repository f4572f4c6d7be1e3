// The page's keys in DOS terms (the window's are in test_sdl.cpp): the browser's code and key
// of each event through the machine's one key table and its text conversion.
#include "platform/bios/teclas.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

namespace {

using codigos = std::vector<unsigned char>;

struct caso_pagina {
    const char* nombre;
    const char* codigo; // KeyboardEvent.code
    const char* tecla;  // KeyboardEvent.key
    bool control, meta;
    bool nuestra; // the program takes it: the browser's action is held back
    codigos esperados;
};

TEST(teclas_pagina, cada_tecla_como_la_lee_dos) {
    const caso_pagina casos[] = {
        {"Esc", "Escape", "Escape", false, false, true, {27}},
        {"Enter", "Enter", "Enter", false, false, true, {13}},
        {"keypad Enter", "NumpadEnter", "Enter", false, false, true, {13}},
        {"Backspace", "Backspace", "Backspace", false, false, true, {8}},
        {"Tab", "Tab", "Tab", false, false, true, {9}},
        {"up", "ArrowUp", "ArrowUp", false, false, true, {0, 72}},
        {"down", "ArrowDown", "ArrowDown", false, false, true, {0, 80}},
        {"left", "ArrowLeft", "ArrowLeft", false, false, true, {0, 75}},
        {"right", "ArrowRight", "ArrowRight", false, false, true, {0, 77}},
        {"Del", "Delete", "Delete", false, false, true, {0, 83}},
        {"F1", "F1", "F1", false, false, true, {0, 59}},
        {"F10", "F10", "F10", false, false, true, {0, 68}},
        // The keypad: a digit with Num Lock on, a moving key with it off.
        {"keypad 8, Num Lock on", "Numpad8", "8", false, false, true, {'8'}},
        {"keypad 8, Num Lock off", "Numpad8", "ArrowUp", false, false, true, {0, 72}},
        {"keypad ., Num Lock off", "NumpadDecimal", "Delete", false, false, true, {0, 83}},
        // Characters by the layout's key, in code page 437.
        {"letter a", "KeyA", "a", false, false, true, {'a'}},
        {"letter A with Shift", "KeyA", "A", false, false, true, {'A'}},
        {"digit", "Digit7", "7", false, false, true, {'7'}},
        {"space", "Space", " ", false, false, true, {' '}},
        {"n with tilde", "Semicolon", "\xC3\xB1", false, false, true, {164}},
        {"N with tilde", "Semicolon", "\xC3\x91", false, false, true, {165}},
        {"a French layout's a on Q", "KeyQ", "a", false, false, true, {'a'}},
        {"a character DOS lacks is the program's, and dropped",
         "KeyE",
         "\xE2\x82\xAC",
         false,
         false,
         true,
         {}},
        // Ctrl with a letter: its control code, by the layout's letter.
        {"Ctrl+Z", "KeyZ", "z", true, false, true, {26}},
        {"Ctrl+Y on a German layout's Z", "KeyZ", "y", true, false, true, {25}},
        {"Ctrl+Shift+A", "KeyA", "A", true, false, true, {1}},
        {"Ctrl with a digit stays the browser's", "Digit1", "1", true, false, false, {}},
        {"Ctrl+Enter is still Enter", "Enter", "Enter", true, false, true, {13}},
        // The system's shortcuts and keys DOS never sees.
        {"Meta+C", "KeyC", "c", false, true, false, {}},
        {"Shift alone", "ShiftLeft", "Shift", false, false, false, {}},
        {"F11", "F11", "F11", false, false, false, {}},
        {"a dead key", "BracketLeft", "Dead", false, false, false, {}},
        {"a composed two-character key", "KeyX", "xy", false, false, false, {}},
    };
    for (const caso_pagina& c : casos) {
        std::deque<unsigned char> cola{42}; // a key already waiting stays first
        EXPECT_EQ(maquina::traduce_tecla_pagina(c.codigo, c.tecla, c.control, c.meta, cola),
                  c.nuestra)
            << c.nombre;
        codigos esperados{42};
        esperados.insert(esperados.end(), c.esperados.begin(), c.esperados.end());
        EXPECT_EQ(codigos(cola.begin(), cola.end()), esperados) << c.nombre;
    }
}

TEST(teclas_pagina, la_tabla_es_una_para_la_ventana_y_la_pagina) {
    // Every key of the table is found both by its USB usage and by its browser name, as the
    // same entry; keys outside the table by neither.
    const unsigned usos[] = {0x29, 0x28, 0x58, 0x2A, 0x2B, 0x52, 0x51, 0x50, 0x4F, 0x4A,
                             0x4D, 0x4B, 0x4E, 0x49, 0x4C, 0x3A, 0x43, 0x60, 0x63};
    for (unsigned uso : usos) {
        const maquina::tecla_dos* t = maquina::tecla_de_uso(uso);
        ASSERT_NE(t, nullptr) << uso;
        EXPECT_EQ(maquina::tecla_de_nombre(t->nombre), t) << t->nombre;
    }
    EXPECT_EQ(maquina::tecla_de_uso(0x04), nullptr); // the letter A
    EXPECT_EQ(maquina::tecla_de_nombre("KeyA"), nullptr);
    EXPECT_EQ(maquina::tecla_de_nombre(""), nullptr);
}

} // namespace
