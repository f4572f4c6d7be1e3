// The test program (ventana_sdl) in a real window on a private Xvfb server, for the window
// tests: started, looked at through Xlib and driven through XTest.
#pragma once

#include "platform/core/backend.h"
#include "platform/backends/headless/sin_ventana.h"
#include "tests/window/ventana_sdl.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

// After gtest: Xlib's macros (None, Bool, ...) would break its templates.
#include "tests/proceso_x.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace en_ventana {

// What the window shows, as 0xRRGGBB.
struct captura {
    int ancho = 0, alto = 0;
    std::vector<std::uint32_t> pixeles;
    std::uint32_t en(int x, int y) const {
        return pixeles[static_cast<std::size_t>(y * ancho + x)];
    }
};

inline unsigned componente(unsigned long pixel, unsigned long mascara) {
    if (mascara == 0) return 0;
    int desplazamiento = 0;
    while (((mascara >> desplazamiento) & 1) == 0)
        ++desplazamiento;
    unsigned long v = (pixel & mascara) >> desplazamiento, maximo = mascara >> desplazamiento;
    return static_cast<unsigned>(v * 255 / maximo);
}

inline captura captura_ventana(Display* d, Window w) {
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
inline const std::vector<std::uint32_t>& imagen_de_prueba() {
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

// What a window manager sends when the user closes the window.
inline void pide_cierre(Display* d, Window w) {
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

// The window and the program in it, once it said it is ready.
struct ventana_en_marcha {
    prueba_x::servidor_x x;
    prueba_x::proceso programa;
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

} // namespace en_ventana
