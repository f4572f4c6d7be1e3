// The SDL window backend: its key translation (called directly), and the real backend run
// under a private Xvfb server with a small program of the machine's own (ventana_sdl).
#include "platform/sdl/superficie.h"
#include "platform/sdl/teclado.h"

#include "platform/backend.h"
#include "platform/prueba.h"
#include "tests/ventana_sdl.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

// After gtest: Xlib's macros (None, Bool, ...) would break its templates.
#include "tests/proceso_x.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

using prueba_x::proceso;
using prueba_x::servidor_x;

using maquina::sdl::efecto_tecla;
using codigos = std::vector<unsigned char>;

codigos en_vector(const std::deque<unsigned char>& d) {
    return codigos(d.begin(), d.end());
}

// ---------------------------------------------------------------- key translation

struct caso_tecla {
    const char* nombre;
    SDL_Scancode tecla;
    Uint16 modificadores;
    efecto_tecla efecto;
    codigos esperados;
    SDL_Keycode simbolo = SDLK_UNKNOWN; // what the layout makes of the key
};

TEST(teclado_sdl, teclas_sin_texto_dan_sus_codigos_dos) {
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
    for (const caso_tecla& c : casos) {
        std::deque<unsigned char> cola{42}; // a key already waiting stays first
        EXPECT_EQ(maquina::sdl::traduce_tecla(c.tecla, c.simbolo, c.modificadores, cola), c.efecto)
            << c.nombre;
        codigos esperados{42};
        esperados.insert(esperados.end(), c.esperados.begin(), c.esperados.end());
        EXPECT_EQ(en_vector(cola), esperados) << c.nombre;
    }
}

struct caso_texto {
    const char* nombre;
    const char* utf8;
    codigos esperados;
};

TEST(teclado_sdl, texto_pasa_a_la_pagina_437) {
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
        std::deque<unsigned char> cola;
        maquina::sdl::traduce_texto(c.utf8, cola);
        EXPECT_EQ(en_vector(cola), c.esperados) << c.nombre;
    }
}

TEST(teclado_sdl, cada_codigo_alto_tiene_un_caracter_propio) {
    // Encode every Unicode character below U+2600 and keep the code each one maps to: every
    // code 128..255 must be reached exactly once, or the table has a gap or a duplicate.
    std::vector<int> veces(256, 0);
    for (char32_t c = 0; c < 0x2600; ++c) {
        int codigo = maquina::sdl::cp437_de_unicode(c);
        if (codigo >= 0) ++veces[static_cast<std::size_t>(codigo)];
    }
    for (int codigo = 0; codigo < 256; ++codigo) {
        int esperado = (codigo >= 32 && codigo < 127) || codigo >= 128 ? 1 : 0;
        EXPECT_EQ(veces[static_cast<std::size_t>(codigo)], esperado) << "code " << codigo;
    }
}

// ---------------------------------------------------------------- the picture in the surface

TEST(superficie_sdl, la_imagen_va_centrada_a_la_mayor_escala_entera) {
    struct caso {
        int w, h, ancho, alto, escala, x, y;
    };
    const caso casos[] = {
        {640, 480, 640, 480, 1, 0, 0},       {1280, 960, 640, 480, 2, 0, 0},
        {1500, 1100, 640, 480, 2, 110, 70},  {1920, 1080, 640, 480, 2, 320, 60},
        {1919, 1440, 640, 480, 2, 319, 240}, {1920, 1440, 640, 480, 3, 0, 0},
        {1280, 960, 640, 400, 2, 0, 80},     {600, 400, 640, 480, 1, -20, -40},
    };
    for (const caso& c : casos) {
        const maquina::sdl::colocacion r = maquina::sdl::coloca(c.w, c.h, c.ancho, c.alto);
        EXPECT_EQ(r.escala, c.escala) << c.w << " x " << c.h;
        EXPECT_EQ(r.x, c.x) << c.w << " x " << c.h;
        EXPECT_EQ(r.y, c.y) << c.w << " x " << c.h;
    }
    EXPECT_EQ(maquina::sdl::escala_que_cabe(1920, 1040), 2);
    EXPECT_EQ(maquina::sdl::escala_que_cabe(1919, 1440), 2);
    EXPECT_EQ(maquina::sdl::escala_que_cabe(600, 400), 1);
}

// A frame of the 16 colours in a pattern no two neighbours share.
struct fotograma_de_prueba {
    std::vector<std::uint8_t> numeros = std::vector<std::uint8_t>(640 * 480);
    maquina::fotograma f{};
    fotograma_de_prueba() {
        static const std::uint32_t colores[16] = {
            0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
            0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                numeros[static_cast<std::size_t>(y * 640 + x)] =
                    static_cast<std::uint8_t>((x * 3 + y * 5 + x * y) % 16);
        f.numeros = numeros.data();
        std::copy(colores, colores + 16, f.colores);
        f.ancho = 640;
        f.alto = 480;
    }
    std::uint32_t rgb(int x, int y) const {
        return f.colores[numeros[static_cast<std::size_t>(y) * 640 + x]];
    }
};

Uint32 pixel_de(SDL_Surface* s, int x, int y) {
    const auto* p = static_cast<const Uint8*>(s->pixels) + static_cast<std::size_t>(y) * s->pitch +
                    x * s->format->BytesPerPixel;
    Uint32 v = 0;
    std::memcpy(&v, p, s->format->BytesPerPixel);
    return v;
}

TEST(superficie_sdl, una_zona_se_pinta_en_bloques_exactos_y_nada_fuera_de_ella) {
    const fotograma_de_prueba prueba;
    const maquina::fotograma& f = prueba.f;
    const maquina::zona z{5, 7, 21, 10}; // odd on both sides: pixels in pairs leave one over
    for (Uint32 formato : {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_RGB565,
                           SDL_PIXELFORMAT_RGB24}) {
        for (int e = 1; e <= 5; ++e) {
            SDL_Surface* s =
                SDL_CreateRGBSurfaceWithFormat(0, 640 * e + 6, 480 * e + 4, 32, formato);
            ASSERT_NE(s, nullptr) << SDL_GetError();
            const Uint32 fondo = SDL_MapRGB(s->format, 1, 2, 3);
            SDL_FillRect(s, nullptr, fondo);
            const maquina::sdl::colocacion c = maquina::sdl::coloca(s->w, s->h, 640, 480);
            ASSERT_EQ(c.escala, e);
            const SDL_Rect r = maquina::sdl::pinta_zona(s, c, f, z);
            EXPECT_EQ(r.x, 3 + 5 * e);
            EXPECT_EQ(r.y, 2 + 7 * e);
            EXPECT_EQ(r.w, 21 * e);
            EXPECT_EQ(r.h, 10 * e);
            int malos = 0;
            for (int y = 0; y < s->h; ++y)
                for (int x = 0; x < s->w; ++x) {
                    const bool dentro = x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h;
                    Uint32 esperado = fondo;
                    if (dentro) { // outside the picture there is no pixel of it to read
                        const std::uint32_t o = prueba.rgb((x - c.x) / e, (y - c.y) / e);
                        esperado = SDL_MapRGB(s->format, o >> 16, (o >> 8) & 255, o & 255);
                    }
                    malos += pixel_de(s, x, y) != esperado;
                }
            EXPECT_EQ(malos, 0) << SDL_GetPixelFormatName(formato) << " scale " << e;
            SDL_FreeSurface(s);
        }
    }
}

// A fade changes the 16 colours from frame to frame over the same surface and scale: every
// zone painted shows the colours of its own frame.
TEST(superficie_sdl, cada_zona_se_pinta_con_los_colores_de_su_fotograma) {
    fotograma_de_prueba prueba;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 1280, 960, 32, SDL_PIXELFORMAT_RGB888);
    ASSERT_NE(s, nullptr);
    const maquina::sdl::colocacion c = maquina::sdl::coloca(s->w, s->h, 640, 480);
    for (std::uint32_t paso = 0; paso < 3; ++paso) {
        for (std::uint32_t& color : prueba.f.colores)
            color = (color + 0x030201) & 0xFFFFFF;
        maquina::sdl::pinta_zona(s, c, prueba.f, maquina::zona{0, 0, 640, 480});
        int malos = 0;
        for (int y = 0; y < 480; y += 7)
            for (int x = 0; x < 640; x += 5)
                malos += pixel_de(s, 2 * x + 1, 2 * y + 1) != prueba.rgb(x, y);
        EXPECT_EQ(malos, 0) << "frame " << paso;
    }
    SDL_FreeSurface(s);
}

TEST(superficie_sdl, una_superficie_menor_que_la_imagen_muestra_su_centro) {
    const fotograma_de_prueba prueba;
    const maquina::fotograma& f = prueba.f;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 600, 400, 32, SDL_PIXELFORMAT_RGB888);
    ASSERT_NE(s, nullptr);
    const maquina::sdl::colocacion c = maquina::sdl::coloca(s->w, s->h, 640, 480);
    const SDL_Rect r = maquina::sdl::pinta_zona(s, c, f, maquina::zona{0, 0, 640, 480});
    EXPECT_EQ(r.x, 0);
    EXPECT_EQ(r.y, 0);
    EXPECT_EQ(r.w, 600);
    EXPECT_EQ(r.h, 400);
    EXPECT_EQ(pixel_de(s, 0, 0), prueba.rgb(20, 40));
    EXPECT_EQ(pixel_de(s, 599, 399), prueba.rgb(619, 439));
    SDL_FreeSurface(s);
}

TEST(superficie_sdl, el_puntero_cuenta_en_pixeles_de_pantalla) {
    struct caso {
        int alto; // of the frame
        long px, py;
        int x, y;
    };
    const maquina::sdl::colocacion c{2, 10, 20};
    const caso casos[] = {
        {480, 10, 20, 0, 0},
        {480, 9, 19, 0, 0},
        {480, 11, 21, 0, 0},
        {480, 12, 22, 1, 1},
        {480, 1289, 979, 639, 479},
        {480, 3000, 3000, 639, 479},
        {480, -5, 500, 0, 240},
        // Text mode: 400 frame rows stand for the 480 screen rows.
        {400, 10, 20 + 400, 0, 240},
        {400, 10, 20 + 799, 0, 479},
    };
    for (const caso& k : casos) {
        int x = -1, y = -1;
        maquina::sdl::al_puntero(c, 640, k.alto, k.px, k.py, x, y);
        EXPECT_EQ(x, k.x) << k.px << ", " << k.py;
        EXPECT_EQ(y, k.y) << k.px << ", " << k.py;
    }
}

// ---------------------------------------------------------------- child processes
int cuenta_lineas(const std::string& s) {
    int n = 0;
    for (char c : s)
        n += c == '\n';
    return n;
}

// ---------------------------------------------------------------- failures before a window

struct caso_fallo {
    const char* nombre;
    std::vector<std::string> poner;
    const char* menciona;
    int limite_ms = 10000; // the program must have ended by then
};

TEST(ventana_sdl, sin_ventana_posible_una_linea_y_estado_2) {
    const caso_fallo casos[] = {
        {"scale 0", {"QUORREL_SCALE=0"}, "QUORREL_SCALE"},
        {"negative scale", {"QUORREL_SCALE=-2"}, "QUORREL_SCALE"},
        {"scale with letters", {"QUORREL_SCALE=2x"}, "QUORREL_SCALE"},
        {"scale with a space", {"QUORREL_SCALE= 2"}, "QUORREL_SCALE"},
        {"huge scale", {"QUORREL_SCALE=99999999999999999999"}, "QUORREL_SCALE"},
        {"no display", {"SDL_VIDEODRIVER=x11"}, "QUORREL_VIDEO"},
        // Left to itself SDL would fall back on a driver that shows nothing, for ever.
        {"no display, no driver named", {}, "QUORREL_VIDEO", 1000},
    };
    for (const caso_fallo& c : casos) {
        proceso p;
        std::vector<std::string> poner = c.poner;
        poner.push_back("QUORREL_VIDEO=sdl");
        ASSERT_TRUE(p.arranca({VENTANA_SDL_BIN},
                              {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "XDG_RUNTIME_DIR"},
                              poner))
            << c.nombre;
        EXPECT_EQ(p.termina(c.limite_ms), 2) << c.nombre;
        EXPECT_EQ(cuenta_lineas(p.errores_leidos), 1) << c.nombre << ": " << p.errores_leidos;
        EXPECT_NE(p.errores_leidos.find(c.menciona), std::string::npos)
            << c.nombre << ": " << p.errores_leidos;
        EXPECT_EQ(p.leido.find("listo"), std::string::npos) << c.nombre;
    }
}

TEST(ventana_sdl, un_driver_que_no_muestra_nada_sirve_si_se_nombra) {
    for (const char* driver : {"offscreen", "dummy"}) {
        proceso p;
        ASSERT_TRUE(p.arranca({VENTANA_SDL_BIN}, {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"},
                              {"QUORREL_VIDEO=sdl", "SDL_AUDIODRIVER=dummy",
                               std::string("SDL_VIDEODRIVER=") + driver}));
        EXPECT_NE(p.espera_linea("listo", 10000), "") << driver << ": " << p.errores_leidos;
        kill(p.pid, SIGTERM);
        p.termina(5000);
    }
}

// ---------------------------------------------------------------- the real window under Xvfb

// What the window shows, as 0xRRGGBB.
struct captura {
    int ancho = 0, alto = 0;
    std::vector<std::uint32_t> pixeles;
    std::uint32_t en(int x, int y) const {
        return pixeles[static_cast<std::size_t>(y * ancho + x)];
    }
};

unsigned componente(unsigned long pixel, unsigned long mascara) {
    if (mascara == 0) return 0;
    int desplazamiento = 0;
    while (((mascara >> desplazamiento) & 1) == 0)
        ++desplazamiento;
    unsigned long v = (pixel & mascara) >> desplazamiento, maximo = mascara >> desplazamiento;
    return static_cast<unsigned>(v * 255 / maximo);
}

captura captura_ventana(Display* d, Window w) {
    captura c;
    XWindowAttributes a;
    if (XGetWindowAttributes(d, w, &a) == 0) return c;
    XImage* img = XGetImage(d, w, 0, 0, static_cast<unsigned>(a.width),
                            static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
    if (img == nullptr) return c;
    c.ancho = a.width;
    c.alto = a.height;
    c.pixeles.resize(static_cast<std::size_t>(c.ancho * c.alto));
    for (int y = 0; y < c.alto; ++y) {
        for (int x = 0; x < c.ancho; ++x) {
            unsigned long p = XGetPixel(img, x, y);
            c.pixeles[static_cast<std::size_t>(y * c.ancho + x)] =
                componente(p, img->red_mask) << 16 | componente(p, img->green_mask) << 8 |
                componente(p, img->blue_mask);
        }
    }
    XDestroyImage(img);
    return c;
}

// The test program's picture as the headless machine draws it: 640 x 480, 0xRRGGBB.
const std::vector<std::uint32_t>& imagen_de_prueba() {
    static const std::vector<std::uint32_t> imagen = [] {
        prueba::arranca("");
        ventana_prueba::dibuja();
        int ancho = 0, alto = 0;
        return prueba::imagen(ancho, alto);
    }();
    return imagen;
}

// What a window of ancho x alto must show: the test picture at `escala` with its top left at
// (x, y), black around it, the arrow's tip at screen pixel (px, py).
struct esperada {
    int ancho, alto, escala, x, y, px, py;

    std::uint32_t en(int wx, int wy) const {
        if (wx < x || wy < y || wx >= x + 640 * escala || wy >= y + 480 * escala) return 0;
        const int sx = (wx - x) / escala, sy = (wy - y) / escala;
        const int ax = sx - px, ay = sy - py;
        if (ax >= 0 && ay >= 0 && ax < maquina::ANCHO_FLECHA && ay < maquina::ALTO_FLECHA) {
            const char p = maquina::dibujo_flecha[ay][ax];
            if (p != ' ') return p == 'X' ? 0x000000 : 0xFFFFFF;
        }
        return imagen_de_prueba()[static_cast<std::size_t>(sy * 640 + sx)];
    }

    // The first pixel where c differs, "" when none does.
    std::string diferencia(const captura& c) const {
        if (c.ancho != ancho || c.alto != alto)
            return "window " + std::to_string(c.ancho) + " x " + std::to_string(c.alto) +
                   ", expected " + std::to_string(ancho) + " x " + std::to_string(alto);
        for (int wy = 0; wy < alto; ++wy)
            for (int wx = 0; wx < ancho; ++wx)
                if (c.en(wx, wy) != en(wx, wy)) {
                    char texto[128];
                    std::snprintf(texto, sizeof texto,
                                  "window pixel (%d, %d) is %06X, expected %06X", wx, wy,
                                  c.en(wx, wy), en(wx, wy));
                    return texto;
                }
        return "";
    }
};

// The window and the program in it, once it said it is ready.
// What a window manager sends when the user closes the window.
void pide_cierre(Display* d, Window w) {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, w, False, NoEventMask, &ev);
    XSync(d, False);
}

struct ventana_en_marcha {
    servidor_x x;
    proceso programa;
    Window w = 0;
    int escala = 0;

    // `sonido_del_sistema`: SDL looks for the sound device as it would for a user (none in a
    // container), instead of its silent dummy device.
    void abre(int ancho_pantalla, int alto_pantalla, const char* escala_pedida,
              bool sonido_del_sistema = false) {
        ASSERT_TRUE(x.arranca(ancho_pantalla, alto_pantalla)) << "Xvfb did not start";
        std::vector<std::string> poner = {"DISPLAY=" + x.nombre, "QUORREL_VIDEO=sdl"};
        if (!sonido_del_sistema) poner.push_back("SDL_AUDIODRIVER=dummy");
        if (escala_pedida != nullptr)
            poner.push_back(std::string("QUORREL_SCALE=") + escala_pedida);
        ASSERT_TRUE(programa.arranca(
            {VENTANA_SDL_BIN},
            {"QUORREL_SCALE", "WAYLAND_DISPLAY", "SDL_AUDIODRIVER", "SDL_VIDEODRIVER"}, poner));
        ASSERT_NE(programa.espera_linea("listo", 10000), "") << programa.errores_leidos;
        // Its first mouse read is always reported: take it, so each move meets its own report.
        ASSERT_NE(programa.espera_linea("raton", 5000), "") << programa.errores_leidos;
        w = x.espera_ventana("Quorrel Editor 1.0", 10000);
        ASSERT_NE(w, 0u) << "no window titled Quorrel Editor 1.0";
        XWindowAttributes a;
        ASSERT_NE(XGetWindowAttributes(x.d, w, &a), 0);
        escala = a.width / 640;
    }

    // Moves the real pointer to window pixel (wx, wy) and waits for the program's report.
    std::string mueve(int wx, int wy) {
        XWarpPointer(x.d, None, w, 0, 0, 0, 0, wx, wy);
        XSync(x.d, False);
        return programa.espera_linea("raton", 5000);
    }

    // Waits at most `ms` for the window's pixel (wx, wy) to show `color`.
    captura espera_color(int wx, int wy, std::uint32_t color, int ms) {
        auto fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        captura c = captura_ventana(x.d, w);
        while ((c.ancho <= wx || c.en(wx, wy) != color) && std::chrono::steady_clock::now() < fin) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            c = captura_ventana(x.d, w);
        }
        return c;
    }

    // Waits at most `ms` for the window to show `e` exactly; "" then, else the last difference.
    std::string espera_imagen(const esperada& e, int ms) {
        auto fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        std::string diferencia = e.diferencia(captura_ventana(x.d, w));
        while (!diferencia.empty() && std::chrono::steady_clock::now() < fin) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            diferencia = e.diferencia(captura_ventana(x.d, w));
        }
        return diferencia;
    }

    // A key pressed and let go, with `con` (a modifier key) held around it when given.
    void tecla(KeySym simbolo, KeySym con = NoSymbol) {
        const KeyCode m = con == NoSymbol ? 0 : XKeysymToKeycode(x.d, con);
        KeyCode k = XKeysymToKeycode(x.d, simbolo);
        if (m != 0) XTestFakeKeyEvent(x.d, m, True, 0);
        XTestFakeKeyEvent(x.d, k, True, 0);
        XTestFakeKeyEvent(x.d, k, False, 0);
        if (m != 0) XTestFakeKeyEvent(x.d, m, False, 0);
        XSync(x.d, False);
    }

    void cierra_ventana() { pide_cierre(x.d, w); }
};

struct caso_escala {
    const char* nombre;
    int ancho_pantalla, alto_pantalla;
    const char* escala_pedida; // null: QUORREL_SCALE unset
    int escala;
    bool avisa; // one line on standard error says the asked scale does not fit
};

TEST(ventana_sdl, la_ventana_toma_la_escala_pedida_o_la_mayor_que_cabe) {
    const caso_escala casos[] = {
        {"fits twice", 1600, 1200, nullptr, 2, false},
        {"fits once only", 1200, 1000, nullptr, 1, false},
        {"fits three times", 2000, 1500, nullptr, 3, false},
        {"asked for 1", 1600, 1200, "1", 1, false},
        {"asked for 3, fits twice", 1600, 1200, "3", 2, true},
        {"asked for 2, fits once only", 1200, 1000, "2", 1, true},
    };
    for (const caso_escala& c : casos) {
        ventana_en_marcha v;
        v.abre(c.ancho_pantalla, c.alto_pantalla, c.escala_pedida);
        if (HasFatalFailure()) return;
        XWindowAttributes a;
        ASSERT_NE(XGetWindowAttributes(v.x.d, v.w, &a), 0);
        EXPECT_EQ(a.width, 640 * c.escala) << c.nombre;
        EXPECT_EQ(a.height, 480 * c.escala) << c.nombre;
        v.cierra_ventana();
        EXPECT_EQ(v.programa.termina(5000), 0)
            << c.nombre << ": closing the window ends the program with 0";
        EXPECT_EQ(cuenta_lineas(v.programa.errores_leidos), c.avisa ? 1 : 0)
            << c.nombre << ": " << v.programa.errores_leidos;
        if (c.avisa) {
            EXPECT_NE(v.programa.errores_leidos.find("QUORREL_SCALE"), std::string::npos)
                << c.nombre;
        }
    }
}

// Colours 1, 4, 14, 15, 2, 7 and 0 as the standard VGA palette shows them.
constexpr std::uint32_t AZUL = 0x0000AA, ROJO = 0xAA0000, AMARILLO = 0xFFFF55, BLANCO = 0xFFFFFF,
                        VERDE = 0x00AA00, GRIS = 0xAAAAAA, NEGRO = 0x000000;

TEST(ventana_sdl, la_ventana_muestra_la_pantalla_a_escala_con_la_flecha) {
    ventana_en_marcha v;
    v.abre(1600, 1200, "2");
    if (HasFatalFailure()) return;
    // The pointer onto the grey bar, so the arrow shows over it.
    EXPECT_EQ(v.mueve(2 * 100, 2 * 300), "raton 100 300 0");
    // The report comes from the mouse read; the frame with the arrow follows it.
    captura c = v.espera_color(2 * 101, 2 * 302, BLANCO, 5000);
    ASSERT_EQ(c.ancho, 1280);
    ASSERT_EQ(c.alto, 960);
    struct punto {
        int x, y; // screen pixel
        std::uint32_t color;
    };
    const punto puntos[] = {
        {10, 10, AZUL},
        {159, 119, AZUL},
        {160, 0, ROJO},
        {319, 60, ROJO},
        {320, 60, AMARILLO},
        {479, 119, AMARILLO},
        {480, 0, BLANCO},
        {639, 119, BLANCO},
        {0, 120, NEGRO},
        {600, 300, NEGRO},
        {0, 360, VERDE},
        {639, 479, VERDE},
        {80, 280, GRIS},
        {200, 340, GRIS},
        {201, 340, NEGRO},
        {150, 290, GRIS},
        // The arrow: its tip is black outline, inside it is white, beside it the bar shows.
        {100, 300, NEGRO},
        {101, 302, BLANCO},
        {103, 306, BLANCO},
        {108, 302, GRIS},
    };
    for (const punto& p : puntos) {
        // Every window pixel of the screen pixel's 2 x 2 block: nearest-neighbour, no blur.
        for (int dy = 0; dy < 2; ++dy) {
            for (int dx = 0; dx < 2; ++dx) {
                EXPECT_EQ(c.en(2 * p.x + dx, 2 * p.y + dy), p.color)
                    << "screen pixel (" << p.x << ", " << p.y << ") window (" << 2 * p.x + dx
                    << ", " << 2 * p.y + dy << ")";
            }
        }
    }
    // The text was drawn in white somewhere in its line.
    int blancos = 0;
    for (int y = 2 * 195; y < 2 * 215; ++y)
        for (int x = 2 * 10; x < 2 * 80; ++x)
            blancos += c.en(x, y) == BLANCO;
    EXPECT_GT(blancos, 20);

    // The arrow follows the pointer: gone from where it was.
    EXPECT_EQ(v.mueve(2 * 500, 2 * 400), "raton 500 400 0");
    c = v.espera_color(2 * 101, 2 * 302, GRIS, 5000);
    EXPECT_EQ(c.en(2 * 101, 2 * 302), GRIS);
    EXPECT_EQ(c.en(2 * 100, 2 * 300), GRIS);
    EXPECT_EQ(c.en(2 * 501, 2 * 402), BLANCO);
    v.tecla(XK_Escape);
    EXPECT_EQ(v.programa.espera_linea("tecla", 5000), "tecla 27");
    EXPECT_EQ(v.programa.termina(5000), 0);
}

TEST(ventana_sdl, el_puntero_cuenta_en_pixeles_de_pantalla_a_cualquier_escala) {
    ventana_en_marcha v;
    v.abre(2000, 1500, "3");
    if (HasFatalFailure()) return;
    struct caso {
        int wx, wy;
        const char* informe;
    };
    const caso casos[] = {
        {0, 0, "raton 0 0 0"},
        {3 * 101 + 2, 3 * 57, "raton 101 57 0"},
        {3 * 639 + 2, 3 * 479 + 2, "raton 639 479 0"},
        {3 * 320 + 1, 3 * 240 + 1, "raton 320 240 0"},
    };
    for (const caso& c : casos)
        EXPECT_EQ(v.mueve(c.wx, c.wy), c.informe) << c.wx << ", " << c.wy;
    v.cierra_ventana();
    EXPECT_EQ(v.programa.termina(5000), 0);
}

TEST(ventana_sdl, botones_y_teclas_llegan_como_en_dos) {
    ventana_en_marcha v;
    v.abre(1600, 1200, "2");
    if (HasFatalFailure()) return;
    EXPECT_EQ(v.mueve(2 * 200, 2 * 150), "raton 200 150 0");
    struct caso {
        unsigned boton_x;
        const char* abajo;
    };
    // Pressed and let go at once: the next read still sees the button down, then up again.
    const caso botones[] = {{1, "raton 200 150 1"}, {3, "raton 200 150 2"}, {2, "raton 200 150 4"}};
    for (const caso& b : botones) {
        XTestFakeButtonEvent(v.x.d, b.boton_x, True, 0);
        XTestFakeButtonEvent(v.x.d, b.boton_x, False, 0);
        XSync(v.x.d, False);
        EXPECT_EQ(v.programa.espera_linea("raton", 5000), b.abajo);
        EXPECT_EQ(v.programa.espera_linea("raton", 5000), "raton 200 150 0");
    }
    struct caso_tecla_x {
        KeySym simbolo;
        std::vector<std::string> informes;
        KeySym con = NoSymbol;
    };
    // A control code comes alone: a letter typed with it would be the next report.
    const caso_tecla_x teclas[] = {
        {XK_z, {"tecla 26"}, XK_Control_L},
        {XK_y, {"tecla 25"}, XK_Control_R},
        {XK_a, {"tecla 97"}},
        {XK_Return, {"tecla 13"}},
        {XK_BackSpace, {"tecla 8"}},
        {XK_Up, {"tecla 0", "tecla 72"}},
        {XK_F1, {"tecla 0", "tecla 59"}},
        {XK_Delete, {"tecla 0", "tecla 83"}},
    };
    for (const caso_tecla_x& t : teclas) {
        v.tecla(t.simbolo, t.con);
        for (const std::string& informe : t.informes)
            EXPECT_EQ(v.programa.espera_linea("tecla", 5000), informe);
    }
    v.tecla(XK_Escape);
    EXPECT_EQ(v.programa.espera_linea("tecla", 5000), "tecla 27");
    EXPECT_EQ(v.programa.termina(5000), 0);
}

TEST(ventana_sdl, en_modo_texto_la_imagen_va_centrada_y_el_puntero_sigue_en_640_por_480) {
    ventana_en_marcha v;
    v.abre(1600, 1200, "2");
    if (HasFatalFailure()) return;
    v.tecla(XK_t);
    ASSERT_EQ(v.programa.espera_linea("modo texto", 5000), "modo texto");
    // The pointer maps onto the picture shown: wait until the text screen is on it.
    v.espera_color(8, 80 + 16, GRIS, 5000);
    // 640 x 400 at scale 2 is 1280 x 800: 80 window rows of border above and below.
    struct caso {
        int wx, wy;
        const char* informe;
    };
    const caso casos[] = {
        // Each report differs from the one before: the program reports changes only.
        {0, 80, "raton 0 0 0"},         {1279, 879, "raton 639 479 0"},
        {0, 40, "raton 0 0 0"},         // above the picture: clamped to its top
        {1279, 950, "raton 639 479 0"}, // below it: clamped to its bottom
        {640, 480, "raton 320 240 0"},
    };
    for (const caso& c : casos)
        EXPECT_EQ(v.mueve(c.wx, c.wy), c.informe) << c.wx << ", " << c.wy;
    // The arrow at screen (320, 240) sits at text-frame row 200, window row 80 + 400.
    captura c = v.espera_color(640 + 3, 480 + 6, BLANCO, 5000);
    EXPECT_EQ(c.en(640 + 3, 480 + 6), BLANCO);
    // The four full blocks in light grey in the first cells, the border above them black, the
    // rest of the cleared text screen black.
    for (int celda = 0; celda < 4; ++celda)
        EXPECT_EQ(c.en(celda * 16 + 8, 80 + 16), GRIS) << "cell " << celda;
    EXPECT_EQ(c.en(8, 79), NEGRO);
    EXPECT_EQ(c.en(4 * 16 + 8, 80 + 16), NEGRO);
    EXPECT_EQ(c.en(1200, 700), NEGRO);
    v.cierra_ventana();
    EXPECT_EQ(v.programa.termina(5000), 0);
}

// ---------------------------------------------------------------- the editor in the window

// The editor itself in the window: the title shows the unsaved mark, and closing the window
// while the open dialog is up keeps the painting in the rescue copy and leaves no dump.
TEST(ventana_sdl, cerrar_la_ventana_con_el_dialogo_abierto_guarda_el_rescate_y_no_deja_volcado) {
    namespace fs = std::filesystem;
    const fs::path carpeta =
        fs::temp_directory_path() / ("quoredit_sdl_" + std::to_string(getpid()));
    fs::remove_all(carpeta);
    fs::create_directories(carpeta);
    for (const auto& e : fs::directory_iterator(QUORREL_PICTURES))
        if (e.is_regular_file()) fs::copy_file(e.path(), carpeta / e.path().filename());

    servidor_x x;
    ASSERT_TRUE(x.arranca(1024, 768)) << "Xvfb did not start";
    proceso programa;
    ASSERT_TRUE(
        programa.arranca({QUOREDIT_BIN}, {"QUORREL_SCALE", "WAYLAND_DISPLAY"},
                         {"DISPLAY=" + x.nombre, "QUORREL_VIDEO=sdl", "SDL_AUDIODRIVER=dummy",
                          "QUORREL_SCALE=1", "QUORREL_C=" + carpeta.string()}));
    Window w = x.espera_ventana("Quorrel Editor 1.0", 10000);
    ASSERT_NE(w, 0u) << programa.errores_leidos;
    auto clic = [&](int px, int py) {
        XWarpPointer(x.d, None, w, 0, 0, 0, 0, px, py);
        XSync(x.d, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        XTestFakeButtonEvent(x.d, 1, True, 0);
        XTestFakeButtonEvent(x.d, 1, False, 0);
        XSync(x.d, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(300)); // the press animation
    };
    // A press during the press animation is dropped on purpose: on a busy machine a click may
    // come too soon, so each step is tried again until it shows.
    Window marcada = 0;
    for (int intento = 0; intento < 5 && marcada == 0; ++intento) {
        clic(36, 456); // leaves
        clic(18, 18);  // the top left cell
        marcada = x.espera_ventana("*Quorrel Editor 1.0", 2000);
    }
    ASSERT_NE(marcada, 0u) << "the title should mark the unsaved painting";
    w = marcada;
    bool volcado = false;
    for (int intento = 0; intento < 5 && !volcado; ++intento) {
        clic(476, 456); // the open tool
        for (int i = 0; i < 200 && !volcado; ++i) {
            volcado = fs::exists(carpeta / "ABRIR.TMP");
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ASSERT_TRUE(volcado) << "the open dialog should be up, with its dump";
    pide_cierre(x.d, w);
    EXPECT_EQ(programa.termina(10000), 0);

    EXPECT_FALSE(fs::exists(carpeta / "ABRIR.TMP"));
    std::ifstream f(carpeta / "ETAPA_.RES", std::ios::binary);
    const std::string copia((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::string esperado(520, '\0');
    esperado[0] = 1; // leaves in the top left cell
    EXPECT_EQ(copia, esperado);
    EXPECT_NE(programa.errores_leidos.find("the unsaved painting is kept in"), std::string::npos)
        << programa.errores_leidos;
    fs::remove_all(carpeta);
}

TEST(ventana_sdl, la_imagen_a_escala_1_2_y_3_pixel_por_pixel) {
    struct caso {
        int escala, ancho_pantalla, alto_pantalla;
    };
    for (const caso& c : {caso{1, 1600, 1200}, caso{2, 1600, 1200}, caso{3, 2000, 1500}}) {
        ventana_en_marcha v;
        v.abre(c.ancho_pantalla, c.alto_pantalla, std::to_string(c.escala).c_str());
        if (HasFatalFailure()) return;
        EXPECT_EQ(v.mueve(c.escala * 100, c.escala * 300), "raton 100 300 0");
        // Only the 16 colours, each screen pixel an exact block, the arrow over the picture.
        EXPECT_EQ(v.espera_imagen({640 * c.escala, 480 * c.escala, c.escala, 0, 0, 100, 300}, 5000),
                  "")
            << "scale " << c.escala;
        // The arrow moved: its old place shows the picture again.
        EXPECT_EQ(v.mueve(c.escala * 300 + c.escala - 1, c.escala * 100), "raton 300 100 0");
        EXPECT_EQ(v.espera_imagen({640 * c.escala, 480 * c.escala, c.escala, 0, 0, 300, 100}, 5000),
                  "")
            << "scale " << c.escala;
        v.cierra_ventana();
        EXPECT_EQ(v.programa.termina(5000), 0);
    }
}

TEST(ventana_sdl, una_ventana_de_otro_tamano_centra_la_imagen_en_negro_y_el_puntero_la_sigue) {
    ventana_en_marcha v;
    v.abre(2000, 1500, "2");
    if (HasFatalFailure()) return;
    struct caso {
        int ancho, alto, escala, x, y;
    };
    const caso casos[] = {
        {1500, 1100, 2, 110, 70}, {1919, 1439, 2, 319, 239}, {1920, 1440, 3, 0, 0},
        {700, 600, 1, 30, 60},    {1300, 961, 2, 10, 0},     {1280, 960, 2, 0, 0},
    };
    int n = 0;
    for (const caso& c : casos) {
        // At the server's top left, so all of it can be captured.
        XMoveResizeWindow(v.x.d, v.w, 0, 0, static_cast<unsigned>(c.ancho),
                          static_cast<unsigned>(c.alto));
        XSync(v.x.d, False);
        // A screen pixel of its own for each case (the program reports changes only), reached
        // from the last window pixel of its block.
        const int px = 100 + 10 * n, py = 300 + 5 * n;
        ++n;
        EXPECT_EQ(v.mueve(c.x + px * c.escala + c.escala - 1, c.y + py * c.escala + c.escala - 1),
                  "raton " + std::to_string(px) + " " + std::to_string(py) + " 0")
            << c.ancho << " x " << c.alto;
        EXPECT_EQ(v.espera_imagen({c.ancho, c.alto, c.escala, c.x, c.y, px, py}, 5000), "")
            << c.ancho << " x " << c.alto;
    }
    v.cierra_ventana();
    EXPECT_EQ(v.programa.termina(5000), 0);
}

TEST(ventana_sdl, pantalla_completa_y_vuelta_sin_gestor_de_ventanas) {
    ventana_en_marcha v;
    v.abre(1600, 1000, "1");
    if (HasFatalFailure()) return;
    struct paso {
        const char* nombre;
        int ancho, alto; // what the window becomes; 0: it keeps its size
        int escala, x, y;
    };
    // Without a window manager nothing makes the window full screen; the test stands in for
    // one in the last two steps, as it would size the window for full screen and back.
    const paso pasos[] = {
        {"full screen, no one resizes", 0, 0, 1, 0, 0},
        {"back, no one resizes", 0, 0, 1, 0, 0},
        {"full screen, sized to the screen", 1600, 1000, 2, 160, 20},
        {"back, sized as before", 640, 480, 1, 0, 0},
    };
    int n = 0;
    for (const paso& p : pasos) {
        v.tecla(XK_Return, XK_Alt_L);
        // Keys come in order: once the program reports this one it has switched. (SDL puts the
        // pointer back where it last saw it when it switches, so a move before that is lost.)
        v.tecla(XK_x);
        ASSERT_EQ(v.programa.espera_linea("tecla", 5000), "tecla 120") << p.nombre;
        if (p.ancho > 0) {
            XMoveResizeWindow(v.x.d, v.w, 0, 0, static_cast<unsigned>(p.ancho),
                              static_cast<unsigned>(p.alto));
            XSync(v.x.d, False);
        }
        XWindowAttributes a;
        ASSERT_NE(XGetWindowAttributes(v.x.d, v.w, &a), 0);
        const int px = 100 + 10 * n, py = 300 + 5 * n;
        ++n;
        EXPECT_EQ(v.mueve(p.x + px * p.escala, p.y + py * p.escala),
                  "raton " + std::to_string(px) + " " + std::to_string(py) + " 0")
            << p.nombre;
        EXPECT_EQ(v.espera_imagen({a.width, a.height, p.escala, p.x, p.y, px, py}, 5000), "")
            << p.nombre;
    }
    v.cierra_ventana();
    EXPECT_EQ(v.programa.termina(5000), 0);
}

TEST(ventana_sdl, no_se_carga_ninguna_biblioteca_gl) {
    ventana_en_marcha v;
    v.abre(1600, 1200, "2");
    if (HasFatalFailure()) return;
    // After a frame with the arrow has been shown, so everything presenting needs is loaded.
    EXPECT_EQ(v.mueve(2 * 100, 2 * 300), "raton 100 300 0");
    v.espera_color(2 * 101, 2 * 302, BLANCO, 5000);
    v.tecla(XK_g);
    std::string cargadas;
    std::string linea;
    while (!(linea = v.programa.espera_linea("gl ", 5000)).empty() &&
           !std::isdigit(static_cast<unsigned char>(linea[3])))
        cargadas += linea + "\n";
    EXPECT_EQ(linea, "gl 0") << cargadas;
    v.tecla(XK_Escape);
    EXPECT_EQ(v.programa.termina(5000), 0);
}

TEST(ventana_sdl, la_ventana_no_baja_de_640_por_480) {
    ventana_en_marcha v;
    v.abre(1600, 1200, "1");
    if (HasFatalFailure()) return;
    // A window manager is told the least size...
    XSizeHints pistas{};
    long dadas = 0;
    ASSERT_NE(XGetWMNormalHints(v.x.d, v.w, &pistas, &dadas), 0);
    EXPECT_NE(pistas.flags & PMinSize, 0);
    EXPECT_EQ(pistas.min_width, 640);
    EXPECT_EQ(pistas.min_height, 480);
    // ...and without one the window takes it back itself, with the whole picture.
    struct caso {
        int ancho, alto, queda_ancho, queda_alto;
    };
    int n = 0;
    for (const caso& c :
         {caso{320, 240, 640, 480}, caso{900, 300, 900, 480}, caso{500, 700, 640, 700}}) {
        XMoveResizeWindow(v.x.d, v.w, 0, 0, static_cast<unsigned>(c.ancho),
                          static_cast<unsigned>(c.alto));
        XSync(v.x.d, False);
        const int px = 100 + 10 * n, py = 300 + 5 * n;
        ++n;
        const int x = (c.queda_ancho - 640) / 2, y = (c.queda_alto - 480) / 2;
        auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        XWindowAttributes a{};
        while (XGetWindowAttributes(v.x.d, v.w, &a) != 0 &&
               (a.width != c.queda_ancho || a.height != c.queda_alto) &&
               std::chrono::steady_clock::now() < fin)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(a.width, c.queda_ancho) << c.ancho << " x " << c.alto;
        EXPECT_EQ(a.height, c.queda_alto) << c.ancho << " x " << c.alto;
        // Reports from while the window was small may come first.
        const std::string esperado =
            "raton " + std::to_string(px) + " " + std::to_string(py) + " 0";
        std::string informe = v.mueve(x + px, y + py);
        while (!informe.empty() && informe != esperado)
            informe = v.programa.espera_linea("raton", 5000);
        EXPECT_EQ(informe, esperado);
        EXPECT_EQ(v.espera_imagen({c.queda_ancho, c.queda_alto, 1, x, y, px, py}, 5000), "")
            << c.ancho << " x " << c.alto;
    }
    v.cierra_ventana();
    EXPECT_EQ(v.programa.termina(5000), 0);
}

// The fade waits for 128 retraces; input that arrives meanwhile must not turn those waits into
// a spin. Spinning took most of a core; sleeping takes a few per cent, so a quarter of the
// wall time tells the two apart with room to spare on a busy machine.
TEST(ventana_sdl, la_espera_del_retrazo_duerme_aunque_lleguen_eventos) {
    ventana_en_marcha v;
    v.abre(1600, 1200, "1");
    if (HasFatalFailure()) return;
    v.tecla(XK_f);
    ASSERT_EQ(v.programa.espera_linea("tecla", 5000), "tecla 102");
    // Pointer moves all through the fade, each one an event in the program's queue.
    for (int i = 0; i < 40; ++i) {
        XWarpPointer(v.x.d, None, v.w, 0, 0, 0, 0, 100 + i * 5, 200 + i * 3);
        XSync(v.x.d, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    const std::string linea = v.programa.espera_linea("fundido", 10000);
    double pared = 0, cpu = 0;
    ASSERT_EQ(std::sscanf(linea.c_str(), "fundido %lf %lf", &pared, &cpu), 2) << linea;
    EXPECT_GT(pared, 128 * 1000.0 / 60 * 0.9) << "128 retraces take about two seconds";
    EXPECT_LT(cpu, pared / 4) << linea;
    v.cierra_ventana();
    EXPECT_EQ(v.programa.termina(5000), 0);
}

TEST(ventana_sdl, sin_dispositivo_de_sonido_una_linea_y_el_tono_no_espera) {
    ventana_en_marcha v;
    v.abre(1600, 1200, "1", true);
    if (HasFatalFailure()) return;
    for (int vez = 0; vez < 3; ++vez) {
        v.tecla(XK_s);
        ASSERT_EQ(v.programa.espera_linea("tecla", 5000), "tecla 115");
        const std::string linea = v.programa.espera_linea("tono", 5000);
        double arranque = 0, total = 0;
        ASSERT_EQ(std::sscanf(linea.c_str(), "tono %lf %lf", &arranque, &total), 2) << linea;
        // Opening the device is left to a thread of its own; the tone keeps its 100 ms.
        EXPECT_LT(arranque, 20) << "starting a tone waited, time " << vez;
        EXPECT_GE(total, 100) << linea;
    }
    v.cierra_ventana();
    EXPECT_EQ(v.programa.termina(5000), 0);
    // None (a container has none) or one quiet line, never the sound library's own chatter.
    EXPECT_LE(cuenta_lineas(v.programa.errores_leidos), 1) << v.programa.errores_leidos;
    EXPECT_EQ(v.programa.errores_leidos.find("ALSA"), std::string::npos)
        << v.programa.errores_leidos;
}

} // namespace
