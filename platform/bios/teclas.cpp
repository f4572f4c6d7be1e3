// The DOS keyboard for every backend: the table of keys that carry no text, typed text to
// code page 437, and the page's key events in those terms.
#include "platform/bios/teclas.h"

#include "platform/bios/dos.h"

#include <cstring>
#include <iterator>

namespace maquina {

namespace {

namespace tecla = dos::tecla;

constexpr unsigned USO_INTRO = 0x28, USO_INTRO_TECLADO_NUMERICO = 0x58;

constexpr tecla_dos tabla_teclas[] = {
    {0x29, "Escape", tecla::ESC, false, false},
    {0x28, "Enter", tecla::INTRO, false, false},
    {0x58, "NumpadEnter", tecla::INTRO, false, false},
    {0x2A, "Backspace", tecla::RETROCESO, false, false},
    {0x2B, "Tab", tecla::TABULADOR, false, false},
    {0x52, "ArrowUp", tecla::ARRIBA, true, false},
    {0x51, "ArrowDown", tecla::ABAJO, true, false},
    {0x50, "ArrowLeft", tecla::IZQUIERDA, true, false},
    {0x4F, "ArrowRight", tecla::DERECHA, true, false},
    {0x4A, "Home", tecla::INICIO, true, false},
    {0x4D, "End", tecla::FIN, true, false},
    {0x4B, "PageUp", tecla::RE_PAG, true, false},
    {0x4E, "PageDown", tecla::AV_PAG, true, false},
    {0x49, "Insert", tecla::INSERTAR, true, false},
    {0x4C, "Delete", tecla::SUPRIMIR, true, false},
    {0x3A, "F1", tecla::F1, true, false},
    {0x3B, "F2", tecla::F1 + 1, true, false},
    {0x3C, "F3", tecla::F1 + 2, true, false},
    {0x3D, "F4", tecla::F1 + 3, true, false},
    {0x3E, "F5", tecla::F1 + 4, true, false},
    {0x3F, "F6", tecla::F1 + 5, true, false},
    {0x40, "F7", tecla::F1 + 6, true, false},
    {0x41, "F8", tecla::F1 + 7, true, false},
    {0x42, "F9", tecla::F1 + 8, true, false},
    {0x43, "F10", tecla::F1 + 9, true, false},
    {0x60, "Numpad8", tecla::ARRIBA, true, true},
    {0x5A, "Numpad2", tecla::ABAJO, true, true},
    {0x5C, "Numpad4", tecla::IZQUIERDA, true, true},
    {0x5E, "Numpad6", tecla::DERECHA, true, true},
    {0x5F, "Numpad7", tecla::INICIO, true, true},
    {0x59, "Numpad1", tecla::FIN, true, true},
    {0x61, "Numpad9", tecla::RE_PAG, true, true},
    {0x5B, "Numpad3", tecla::AV_PAG, true, true},
    {0x62, "Numpad0", tecla::INSERTAR, true, true},
    {0x63, "NumpadDecimal", tecla::SUPRIMIR, true, true},
};

// Unicode of code page 437's codes 128 to 255, in code order.
constexpr char16_t cp437_alto[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, // 128
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, // 136
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, // 144
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, // 152
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, // 160
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, // 168
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, // 176
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, // 184
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, // 192
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, // 200
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, // 208
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, // 216
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, // 224
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, // 232
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, // 240
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0, // 248
};

// Decodes one UTF-8 character at `p`, moving past it; -1 for a malformed sequence, of which
// only the bytes read so far are skipped.
long siguiente_unicode(const unsigned char*& p) {
    unsigned char b = *p++;
    if (b < 0x80) return b;
    int resto;
    long c;
    if ((b & 0xE0) == 0xC0) {
        resto = 1;
        c = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
        resto = 2;
        c = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
        resto = 3;
        c = b & 0x07;
    } else {
        return -1;
    }
    for (int i = 0; i < resto; ++i) {
        if ((*p & 0xC0) != 0x80) return -1; // a terminator is not a continuation byte: stops here
        c = (c << 6) | (*p++ & 0x3F);
    }
    // Overlong forms are malformed too.
    constexpr long menor[] = {0, 0x80, 0x800, 0x10000};
    return c < menor[resto] ? -1 : c;
}

} // namespace

const tecla_dos* tecla_de_uso(unsigned uso) {
    for (const tecla_dos& t : tabla_teclas)
        if (t.uso == uso) return &t;
    return nullptr;
}

const tecla_dos* tecla_de_nombre(const char* nombre) {
    for (const tecla_dos& t : tabla_teclas)
        if (std::strcmp(t.nombre, nombre) == 0) return &t;
    return nullptr;
}

void entrega_tecla(const tecla_dos& t, std::deque<unsigned char>& teclas) {
    if (t.extendida) teclas.push_back(0);
    teclas.push_back(t.codigo);
}

unsigned char codigo_de_control(char32_t letra) {
    return static_cast<unsigned char>((letra | 0x20) - 'a' + 1);
}

int cp437_de_unicode(char32_t caracter) {
    if (caracter >= 0x20 && caracter < 0x7F) return static_cast<int>(caracter);
    for (std::size_t i = 0; i < std::size(cp437_alto); ++i) {
        if (cp437_alto[i] == caracter) return static_cast<int>(128 + i);
    }
    return -1;
}

void traduce_texto(const char* utf8, std::deque<unsigned char>& teclas) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8);
    while (*p != 0) {
        long c = siguiente_unicode(p);
        if (c < 0) continue;
        int codigo = cp437_de_unicode(static_cast<char32_t>(c));
        if (codigo >= 0) teclas.push_back(static_cast<unsigned char>(codigo));
    }
}

efecto_tecla traduce_tecla_ventana(unsigned uso, char32_t simbolo, bool alt, bool control,
                                   bool bloq_num, std::deque<unsigned char>& teclas) {
    const bool intro = uso == USO_INTRO || uso == USO_INTRO_TECLADO_NUMERICO;
    if (intro && alt) return efecto_tecla::pantalla_completa;
    // By the letter the layout gives the key, not its place; with Alt too it may be AltGr,
    // which types characters of its own.
    if (control && !alt && simbolo >= 'a' && simbolo <= 'z') {
        teclas.push_back(codigo_de_control(simbolo));
        return efecto_tecla::entregada;
    }
    const tecla_dos* t = tecla_de_uso(uso);
    if (t == nullptr) return efecto_tecla::ninguno;
    if (t->sin_bloq_num && bloq_num) return efecto_tecla::ninguno;
    entrega_tecla(*t, teclas);
    return efecto_tecla::entregada;
}

bool traduce_tecla_pagina(const char* nombre, const char* texto, bool control, bool meta,
                          std::deque<unsigned char>& teclas) {
    // The browser names a key that types one character by that character; other keys by a
    // word ("Enter", "Shift", "ArrowUp"...).
    const unsigned char* p = reinterpret_cast<const unsigned char*>(texto);
    const long caracter = *p != 0 ? siguiente_unicode(p) : -1;
    const bool un_caracter = caracter >= 0 && *p == 0;
    const tecla_dos* t = tecla_de_nombre(nombre);
    // With Num Lock on, the keypad types its digit: that comes as the key's character.
    if (t != nullptr && !(t->sin_bloq_num && un_caracter)) {
        entrega_tecla(*t, teclas);
        return true;
    }
    if (meta || !un_caracter) return false; // the system's shortcuts stay the system's
    // By the letter the layout gives the key, not its place.
    const bool letra = (caracter >= 'a' && caracter <= 'z') || (caracter >= 'A' && caracter <= 'Z');
    if (control) {
        if (!letra) return false;
        teclas.push_back(codigo_de_control(static_cast<char32_t>(caracter)));
        return true;
    }
    const int codigo = cp437_de_unicode(static_cast<char32_t>(caracter));
    if (codigo >= 0) teclas.push_back(static_cast<unsigned char>(codigo));
    return true;
}

} // namespace maquina
