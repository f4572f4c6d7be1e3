// The keys in DOS terms: the window's SDL keys and text (called directly), and the page's
// browser code and key of each event through the machine's one key table.
#include "platform/bios/teclas.h"
#include "platform/backends/sdl/teclado.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

namespace {

using maquina::sdl::efecto_tecla;
using codigos = std::vector<unsigned char>;

// A deque and a vector have no comparison operator between them, so the queue is copied, front
// first, into the type the expected rows use. An empty queue gives an empty vector.
codigos en_vector(const std::deque<unsigned char>& d) {
    return codigos(d.begin(), d.end());
}

// One key press for traduce_tecla: what goes in, the effect it must return and the bytes it must
// add to the queue. The symbol stands last and has a default, so rows for keys whose layout symbol
// plays no part can leave it out.
struct caso_tecla {
    const char* nombre;
    SDL_Scancode tecla;
    Uint16 modificadores;
    efecto_tecla efecto;
    // Bytes expected behind the one already waiting. A key without a character of its own takes
    // two, a 0 and then its scan code, so the up arrow is {0, 72}. The list is empty whenever the
    // effect is not entregada.
    codigos esperados;
    SDL_Keycode simbolo = SDLK_UNKNOWN; // what the layout makes of the key
};

// The rows work in contrasting pairs. KP_8 gives {0, 72} without KMOD_NUM and nothing with it. For
// Ctrl with a letter, the code is the letter's place in the alphabet, so Z gives 26 and Y gives
// 25. The row with W's scancode and the symbol SDLK_z still expects 26, which shows that the
// symbol decides and not the position of the key. Adding the right Alt to Ctrl+Z turns the result
// into ninguno.
TEST(TecladoSdl, KeysWithoutTextGiveTheirDosCodes) {
    // Function keys F1 to F10 count up from 59, so F5 is 63 and F10 is 68. F11 falls outside that
    // run and expects nothing.
    const caso_tecla casos[] = {
        {"Esc", SDL_SCANCODE_ESCAPE, KMOD_NONE, efecto_tecla::entregada, {27}},
        {"Enter", SDL_SCANCODE_RETURN, KMOD_NONE, efecto_tecla::entregada, {13}},
        {"keypad Enter", SDL_SCANCODE_KP_ENTER, KMOD_NUM, efecto_tecla::entregada, {13}},
        {"Shift+Enter", SDL_SCANCODE_RETURN, KMOD_LSHIFT, efecto_tecla::entregada, {13}},
        {"Backspace", SDL_SCANCODE_BACKSPACE, KMOD_NONE, efecto_tecla::entregada, {8}},
        {"Tab", SDL_SCANCODE_TAB, KMOD_NONE, efecto_tecla::entregada, {9}},
        {"up", SDL_SCANCODE_UP, KMOD_NONE, efecto_tecla::entregada, {0, 72}},
        {"down", SDL_SCANCODE_DOWN, KMOD_NONE, efecto_tecla::entregada, {0, 80}},
        {"left", SDL_SCANCODE_LEFT, KMOD_NONE, efecto_tecla::entregada, {0, 75}},
        {"right", SDL_SCANCODE_RIGHT, KMOD_NUM, efecto_tecla::entregada, {0, 77}},
        {"Home", SDL_SCANCODE_HOME, KMOD_NONE, efecto_tecla::entregada, {0, 71}},
        {"End", SDL_SCANCODE_END, KMOD_NONE, efecto_tecla::entregada, {0, 79}},
        {"PgUp", SDL_SCANCODE_PAGEUP, KMOD_NONE, efecto_tecla::entregada, {0, 73}},
        {"PgDn", SDL_SCANCODE_PAGEDOWN, KMOD_NONE, efecto_tecla::entregada, {0, 81}},
        {"Ins", SDL_SCANCODE_INSERT, KMOD_NONE, efecto_tecla::entregada, {0, 82}},
        {"Del", SDL_SCANCODE_DELETE, KMOD_NONE, efecto_tecla::entregada, {0, 83}},
        {"F1", SDL_SCANCODE_F1, KMOD_NONE, efecto_tecla::entregada, {0, 59}},
        {"F2", SDL_SCANCODE_F2, KMOD_NONE, efecto_tecla::entregada, {0, 60}},
        {"F5", SDL_SCANCODE_F5, KMOD_NONE, efecto_tecla::entregada, {0, 63}},
        {"F9", SDL_SCANCODE_F9, KMOD_NONE, efecto_tecla::entregada, {0, 67}},
        {"F10", SDL_SCANCODE_F10, KMOD_NONE, efecto_tecla::entregada, {0, 68}},
        {"keypad 8, Num Lock off", SDL_SCANCODE_KP_8, KMOD_NONE, efecto_tecla::entregada, {0, 72}},
        {"keypad 3, Num Lock off", SDL_SCANCODE_KP_3, KMOD_NONE, efecto_tecla::entregada, {0, 81}},
        {"keypad ., Num Lock off",
         SDL_SCANCODE_KP_PERIOD,
         KMOD_NONE,
         efecto_tecla::entregada,
         {0, 83}},
        // With Num Lock on the keypad types digits: they come as text, not here.
        {"keypad 8, Num Lock on", SDL_SCANCODE_KP_8, KMOD_NUM, efecto_tecla::ninguno, {}},
        {"Alt+Enter", SDL_SCANCODE_RETURN, KMOD_LALT, efecto_tecla::pantalla_completa, {}},
        {"AltGr+keypad Enter",
         SDL_SCANCODE_KP_ENTER,
         KMOD_RALT,
         efecto_tecla::pantalla_completa,
         {}},
        // Printable keys come as text, in the user's layout.
        {"letter A", SDL_SCANCODE_A, KMOD_NONE, efecto_tecla::ninguno, {}, SDLK_a},
        // Ctrl with a letter gives its control code, by the letter of the user's layout.
        {"Ctrl+Z", SDL_SCANCODE_Z, KMOD_LCTRL, efecto_tecla::entregada, {26}, SDLK_z},
        {"Ctrl+Y", SDL_SCANCODE_Y, KMOD_RCTRL, efecto_tecla::entregada, {25}, SDLK_y},
        {"Ctrl+A", SDL_SCANCODE_A, KMOD_LCTRL, efecto_tecla::entregada, {1}, SDLK_a},
        {"Ctrl+Shift+Z",
         SDL_SCANCODE_Z,
         KMOD_LCTRL | KMOD_LSHIFT,
         efecto_tecla::entregada,
         {26},
         SDLK_z},
        {"Ctrl+Z where the layout puts Z on W's key",
         SDL_SCANCODE_W,
         KMOD_LCTRL,
         efecto_tecla::entregada,
         {26},
         SDLK_z},
        {"Ctrl with AltGr types no control code",
         SDL_SCANCODE_Z,
         KMOD_LCTRL | KMOD_RALT,
         efecto_tecla::ninguno,
         {},
         SDLK_z},
        {"Ctrl+1", SDL_SCANCODE_1, KMOD_LCTRL, efecto_tecla::ninguno, {}, SDLK_1},
        {"Ctrl+Esc is still Esc",
         SDL_SCANCODE_ESCAPE,
         KMOD_LCTRL,
         efecto_tecla::entregada,
         {27},
         SDLK_ESCAPE},
        {"space", SDL_SCANCODE_SPACE, KMOD_NONE, efecto_tecla::ninguno, {}},
        {"F11", SDL_SCANCODE_F11, KMOD_NONE, efecto_tecla::ninguno, {}},
        {"Shift alone", SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, efecto_tecla::ninguno, {}},
    };
    // Each row gets a fresh queue, so bytes left by one key cannot reach the next row. The checks
    // are EXPECT and not ASSERT, so one failing key still lets the rest of the table run.
    for (const caso_tecla& c : casos) {
        std::deque<unsigned char> cola{42}; // a key already waiting stays first
        // This call also fills the queue, so it has to come before the comparison of the contents
        // below.
        EXPECT_EQ(maquina::sdl::traduce_tecla(c.tecla, c.simbolo, c.modificadores, cola), c.efecto)
            << c.nombre;
        // The expected queue begins with the same 42, so the check fails if the call clears the
        // queue, puts its bytes in front or adds bytes for a key it does not deliver. For the up
        // arrow the whole queue must be 42, 0, 72; for F11 it must be 42 alone.
        codigos esperados{42};
        esperados.insert(esperados.end(), c.esperados.begin(), c.esperados.end());
        EXPECT_EQ(en_vector(cola), esperados) << c.nombre;
    }
}

struct caso_texto {
    const char* nombre;
    // The bytes are written as hex escapes, so the tests do not depend on the encoding of the
    // source. A hex escape runs on through every hex digit after it, which is why the euro row
    // splits its literal before the b: joined, the b would become part of the escape.
    const char* utf8;
    codigos esperados;
};

// Besides plain conversions, the rows fix how bad input is skipped. In C3 followed by an open
// parenthesis, the parenthesis is no continuation byte, so only C3 is lost and {'('} remains. C0
// AF would decode to a slash if overlong forms were accepted, but must give nothing. A character
// without a code is dropped and its neighbours stay.
TEST(TecladoSdl, TextIsTurnedIntoCodePage437) {
    const caso_texto casos[] = {
        {"letters", "aZ", {'a', 'Z'}},
        {"space and tilde", " ~", {' ', '~'}},
        {"n with tilde", "\xC3\xB1", {164}},
        {"N with tilde", "\xC3\x91", {165}},
        {"one half", "\xC2\xBD", {171}},
        {"e acute, C cedilla", "\xC3\xA9\xC3\x87", {130, 128}},
        {"inverted question mark", "\xC2\xBF", {168}},
        {"sharp s", "\xC3\x9F", {225}},
        {"degree, plus-minus", "\xC2\xB0\xC2\xB1", {248, 241}},
        {"full block", "\xE2\x96\x88", {219}},
        {"peseta sign", "\xE2\x82\xA7", {158}},
        {"euro sign is dropped",
         "a\xE2\x82\xAC"
         "b",
         {'a', 'b'}},
        {"a four-byte character is dropped", "\xF0\x9F\x98\x80!", {'!'}},
        {"delete is dropped", "\x7F", {}},
        {"a cut sequence drops only itself", "\xC3(", {'('}},
        {"a stray continuation byte", "\x80x", {'x'}},
        {"an overlong slash", "\xC0\xAF", {}},
        {"a lead byte at the end", "z\xE2", {'z'}},
    };
    for (const caso_texto& c : casos) {
        // The queue starts empty here, unlike in the key tests, so the expected bytes are its
        // whole contents.
        std::deque<unsigned char> cola;
        maquina::sdl::traduce_texto(c.utf8, cola);
        EXPECT_EQ(en_vector(cola), c.esperados) << c.nombre;
    }
}

TEST(TecladoSdl, EveryHighCodeHasACharacterOfItsOwn) {
    // Encode every Unicode character below U+2600 and keep the code each one maps to: every
    // code 128..255 must be reached exactly once, or the table has a gap or a duplicate.
    std::vector<int> veces(256, 0);
    // The upper bound is enough because the characters of codes 128 to 255 all lie below U+2600;
    // the last of them, the black square, is U+25A0.
    for (char32_t c = 0; c < 0x2600; ++c) {
        int codigo = maquina::sdl::cp437_de_unicode(c);
        // A negative result means the character has no code and is not counted. Any other result
        // is used directly as an index into the 256 counters, so it must lie between 0 and 255.
        if (codigo >= 0) ++veces[static_cast<std::size_t>(codigo)];
    }
    for (int codigo = 0; codigo < 256; ++codigo) {
        // Codes 32 to 126 and 128 to 255 expect one character each; 0 to 31 and 127 expect none.
        // Code 127 gives 0 here, in step with the text row where delete is dropped.
        int esperado = (codigo >= 32 && codigo < 127) || codigo >= 128 ? 1 : 0;
        EXPECT_EQ(veces[static_cast<std::size_t>(codigo)], esperado) << "code " << codigo;
    }
}

// ---------------------------------------------------------------- the page

struct caso_pagina {
    const char* nombre;
    // Names the physical key, whatever the layout. The German row pairs KeyZ with the key y and
    // expects 25, so the letter must be taken from the key below and not from this code.
    const char* codigo; // KeyboardEvent.code
    const char* tecla;  // KeyboardEvent.key
    // Shift has no field because it shows only through the key, as in "A" against "a".
    bool control, meta;
    // True does not promise any bytes: the euro sign is taken and yet adds nothing. Where it is
    // false, the expected list is empty.
    bool nuestra; // the program takes it: the browser's action is held back
    codigos esperados;
};

// On the keypad the code stays the same and the key tells the two states apart: Numpad8 with "8"
// gives the digit, and with "ArrowUp" gives {0, 72}. Names such as "Dead" or the two-character
// "xy" must not be taken for text, so they are refused and queue nothing.
TEST(TeclasPagina, EveryKeyAsDosReadsIt) {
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
        {"Home", "Home", "Home", false, false, true, {0, 71}},
        {"End", "End", "End", false, false, true, {0, 79}},
        {"PgUp", "PageUp", "PageUp", false, false, true, {0, 73}},
        {"PgDn", "PageDown", "PageDown", false, false, true, {0, 81}},
        {"Ins", "Insert", "Insert", false, false, true, {0, 82}},
        {"Del", "Delete", "Delete", false, false, true, {0, 83}},
        {"F1", "F1", "F1", false, false, true, {0, 59}},
        {"F2", "F2", "F2", false, false, true, {0, 60}},
        {"F5", "F5", "F5", false, false, true, {0, 63}},
        {"F9", "F9", "F9", false, false, true, {0, 67}},
        {"F10", "F10", "F10", false, false, true, {0, 68}},
        // The keypad: a digit with Num Lock on, a moving key with it off.
        {"keypad 8, Num Lock on", "Numpad8", "8", false, false, true, {'8'}},
        {"keypad 8, Num Lock off", "Numpad8", "ArrowUp", false, false, true, {0, 72}},
        {"keypad 2, Num Lock off", "Numpad2", "ArrowDown", false, false, true, {0, 80}},
        {"keypad 4, Num Lock off", "Numpad4", "ArrowLeft", false, false, true, {0, 75}},
        {"keypad 6, Num Lock off", "Numpad6", "ArrowRight", false, false, true, {0, 77}},
        {"keypad 7, Num Lock off", "Numpad7", "Home", false, false, true, {0, 71}},
        {"keypad 1, Num Lock off", "Numpad1", "End", false, false, true, {0, 79}},
        {"keypad 9, Num Lock off", "Numpad9", "PageUp", false, false, true, {0, 73}},
        {"keypad 3, Num Lock off", "Numpad3", "PageDown", false, false, true, {0, 81}},
        {"keypad 0, Num Lock off", "Numpad0", "Insert", false, false, true, {0, 82}},
        {"keypad ., Num Lock off", "NumpadDecimal", "Delete", false, false, true, {0, 83}},
        {"keypad 2, Num Lock on", "Numpad2", "2", false, false, true, {'2'}},
        {"keypad 4, Num Lock on", "Numpad4", "4", false, false, true, {'4'}},
        {"keypad 6, Num Lock on", "Numpad6", "6", false, false, true, {'6'}},
        {"keypad 7, Num Lock on", "Numpad7", "7", false, false, true, {'7'}},
        {"keypad 1, Num Lock on", "Numpad1", "1", false, false, true, {'1'}},
        {"keypad 9, Num Lock on", "Numpad9", "9", false, false, true, {'9'}},
        {"keypad 3, Num Lock on", "Numpad3", "3", false, false, true, {'3'}},
        {"keypad 0, Num Lock on", "Numpad0", "0", false, false, true, {'0'}},
        {"keypad ., Num Lock on", "NumpadDecimal", ".", false, false, true, {'.'}},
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
        // The call runs before the queue is examined, and its result is checked apart from the
        // bytes, since a key can be taken without adding any.
        EXPECT_EQ(maquina::traduce_tecla_pagina(c.codigo, c.tecla, c.control, c.meta, cola),
                  c.nuestra)
            << c.nombre;
        // A refused key must leave exactly this one byte, so Meta+C may not let a stray c through.
        codigos esperados{42};
        esperados.insert(esperados.end(), c.esperados.begin(), c.esperados.end());
        EXPECT_EQ(codigos(cola.begin(), cola.end()), esperados) << c.nombre;
    }
}

TEST(TeclasPagina, TheWindowAndThePageShareOneTable) {
    // Every key of the table is found both by its USB usage and by its browser name, as the
    // same entry; keys outside the table by neither.
    const unsigned usos[] = {0x29, 0x28, 0x58, 0x2A, 0x2B, 0x52, 0x51, 0x50, 0x4F, 0x4A,
                             0x4D, 0x4B, 0x4E, 0x49, 0x4C, 0x3A, 0x43, 0x60, 0x63};
    // These are usages of the USB keyboard page, whose numbers SDL's scancodes share: 0x29 is Esc,
    // 0x3A is F1 and 0x60 is keypad 8. A key added to the table needs its usage added here to be
    // covered.
    for (unsigned uso : usos) {
        const maquina::tecla_dos* t = maquina::tecla_de_uso(uso);
        // ASSERT stops the test on a null entry, because the next line reads its name.
        ASSERT_NE(t, nullptr) << uso;
        // The pointers are compared, so an equal copy in a second table would fail. So would two
        // entries with one name, since a search by name can return only one of them.
        EXPECT_EQ(maquina::tecla_de_nombre(t->nombre), t) << t->nombre;
    }
    // Letters stay out of the table because their codes depend on the layout. Both lookups answer
    // null for what they do not find, so callers must test the result before using it.
    EXPECT_EQ(maquina::tecla_de_uso(0x04), nullptr); // the letter A
    EXPECT_EQ(maquina::tecla_de_nombre("KeyA"), nullptr);
    EXPECT_EQ(maquina::tecla_de_nombre(""), nullptr);
}

} // namespace
