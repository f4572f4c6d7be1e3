// The machine's web backend (web.h): the canvas, the browser's input, the clock, the speaker.
#include "platform/backends/web/web.h"

#include "platform/core/backend.h"
#include "platform/core/maquina.h"
#include "platform/core/salida.h"
#include "platform/bios/dos.h"
#include "platform/bios/teclas.h"
#include "platform/disk/disco.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <sys/stat.h>

#include <csignal>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

// The page's side (pagina.js): the canvas and the arrow, the speaker, the window's title.
EM_JS(void, pagina_tamano, (int ancho, int alto), { quorrel_tamano(ancho, alto); });
EM_JS(void, pagina_pinta, (const std::uint8_t* rgba, int bytes, const int* zonas, int n), {
    quorrel_pinta(HEAPU8.subarray(rgba, rgba + bytes),
                  HEAP32.subarray(zonas >> 2, (zonas >> 2) + n * 4));
});
EM_JS(void, pagina_flecha, (const std::uint8_t* rgba, int ancho, int alto),
      { quorrel_dibuja_flecha(HEAPU8.subarray(rgba, rgba + ancho * alto * 4), ancho, alto); });
EM_JS(void, pagina_puntero, (int visible, int x, int y), { quorrel_puntero(visible, x, y); });
EM_JS(void, pagina_tono, (unsigned hercios), { quorrel_tono(hercios); });
EM_JS(void, pagina_titulo, (const char* titulo), { quorrel_titulo(UTF8ToString(titulo)); });
EM_JS(void, pagina_despierta, (), { quorrel_despierta(); });
// The host path of the stage last dropped on the canvas, into `ruta`; its length in bytes.
EM_JS(int, pagina_soltado, (char* ruta, int largo), {
    stringToUTF8(quorrel.soltado, ruta, largo);
    return lengthBytesUTF8(quorrel.soltado);
});
// The browser's clipboard. Reading it waits for the browser, which may first ask the user's
// leave; its length in UTF-8 comes back, then the text itself in a second call.
EM_JS(int, pagina_lee_portapapeles, (), {
    return Asyncify.handleSleep(function(sigue) {
        quorrel_lee_portapapeles(function() {
            callUserCallback(function() { sigue(lengthBytesUTF8(quorrel.portapapeles)); });
        });
    });
});
EM_JS(void, pagina_copia_portapapeles, (char* destino, int largo),
      { stringToUTF8(quorrel.portapapeles, destino, largo + 1); });
EM_JS(void, pagina_pon_portapapeles, (const char* texto),
      { quorrel_pon_portapapeles(UTF8ToString(texto)); });
// The one place the program waits: the browser runs meanwhile, and input wakes it early. The
// program resumes as a callback of the runtime's own, so that when it then ends (main
// returns) the runtime sees it and ends too.
EM_JS(void, pagina_duerme, (unsigned milisegundos), {
    Asyncify.handleSleep(function(sigue) {
        quorrel_duerme(
            milisegundos, function() { callUserCallback(sigue); });
    });
});

namespace maquina {

namespace {

constexpr int ANCHO = 640, ALTO = 480; // the logical screen the pointer always reports in
constexpr const char* LIENZO = "#pantalla";

// Input that has arrived since the machine last collected it.
struct llegada {
    bool cambio = false;
    bool movido = false;
    int x = ANCHO / 2, y = ALTO / 2;
    unsigned botones = 0, pulsados = 0;
    int rueda = 0;
    unsigned mayusculas = 0;
    std::deque<unsigned char> teclas;
    std::string soltado;
};
llegada llegado;
bool abierto = false;
int alto_pagina = 0; // the canvas's height as last given to the page (0: nothing shown yet)

void avisa_llegada() {
    llegado.cambio = true;
    pagina_despierta();
}

// Event coordinates are CSS pixels of the canvas, which the page shows scaled.
void mueve(const EmscriptenMouseEvent& ev) {
    double w = 0, h = 0;
    emscripten_get_element_css_size(LIENZO, &w, &h);
    if (w <= 0 || h <= 0) return;
    llegado.x = static_cast<int>(static_cast<double>(ev.targetX) * ANCHO / w);
    llegado.y = static_cast<int>(static_cast<double>(ev.targetY) * ALTO / h);
    llegado.movido = true;
}

unsigned bit_boton(unsigned short boton) {
    switch (boton) {
    case 0:
        return 1;
    case 2:
        return 2;
    case 1:
        return 4;
    default:
        return 0;
    }
}

// The shift keys as the BIOS keeps them, from any event that carries them.
void toma_mayusculas(bool shift, bool control, bool alt) {
    llegado.mayusculas = (shift ? dos::mayusculas::SHIFT_IZQUIERDA : 0) |
                         (control ? dos::mayusculas::CTRL : 0) | (alt ? dos::mayusculas::ALT : 0);
}

EM_BOOL al_mover(int, const EmscriptenMouseEvent* ev, void*) {
    mueve(*ev);
    toma_mayusculas(ev->shiftKey, ev->ctrlKey, ev->altKey);
    avisa_llegada();
    return EM_TRUE;
}

EM_BOOL al_pulsar(int, const EmscriptenMouseEvent* ev, void*) {
    mueve(*ev);
    toma_mayusculas(ev->shiftKey, ev->ctrlKey, ev->altKey);
    llegado.botones |= bit_boton(ev->button);
    llegado.pulsados |= bit_boton(ev->button);
    avisa_llegada();
    return EM_FALSE; // the page still focuses the canvas and starts the sound on it
}

// Taken on the whole window: a button let go off the canvas is let go all the same.
EM_BOOL al_soltar(int, const EmscriptenMouseEvent* ev, void*) {
    const unsigned bit = bit_boton(ev->button);
    if ((llegado.botones & bit) == 0) return EM_FALSE;
    llegado.botones &= ~bit;
    avisa_llegada();
    return EM_FALSE;
}

// A wheel step is about a hundred pixels of scrolling (three lines); towards the user is a
// positive deltaY. The page does not scroll under the canvas.
EM_BOOL al_rodar(int, const EmscriptenWheelEvent* ev, void*) {
    static double resto = 0;
    const double unidad = ev->deltaMode == DOM_DELTA_PIXEL  ? 100
                          : ev->deltaMode == DOM_DELTA_LINE ? 3
                                                            : 1;
    resto -= ev->deltaY / unidad;
    const int pasos = resto >= 1 || resto <= -1 ? static_cast<int>(resto) : 0;
    resto -= pasos;
    if (pasos != 0) {
        llegado.rueda += pasos;
        avisa_llegada();
    }
    return EM_TRUE;
}

// Shift and Ctrl held or let go alone change nothing the program reads but the BIOS flags.
EM_BOOL al_soltar_tecla(int, const EmscriptenKeyboardEvent* ev, void*) {
    toma_mayusculas(ev->shiftKey, ev->ctrlKey, ev->altKey);
    return EM_FALSE;
}

EM_BOOL al_teclear(int, const EmscriptenKeyboardEvent* ev, void*) {
    toma_mayusculas(ev->shiftKey, ev->ctrlKey, ev->altKey);
    const std::size_t antes = llegado.teclas.size();
    const bool nuestra = traduce_tecla_pagina(ev->code, ev->key, ev->ctrlKey && !ev->altKey,
                                              ev->metaKey, llegado.teclas);
    if (llegado.teclas.size() != antes) avisa_llegada();
    return nuestra ? EM_TRUE : EM_FALSE;
}

// The button-up may go to another window: no button stays held for ever.
EM_BOOL al_perder_foco(int, const EmscriptenFocusEvent*, void*) {
    if (llegado.botones != 0) {
        llegado.botones = 0;
        avisa_llegada();
    }
    return EM_FALSE;
}

void dibuja_flecha() {
    std::vector<std::uint8_t> rgba(ANCHO_FLECHA * ALTO_FLECHA * 4, 0);
    for (int y = 0; y < ALTO_FLECHA; ++y)
        for (int x = 0; x < ANCHO_FLECHA; ++x) {
            const char c = dibujo_flecha[y][x];
            if (c == ' ') continue;
            std::uint8_t* p = &rgba[static_cast<std::size_t>(y * ANCHO_FLECHA + x) * 4];
            p[0] = p[1] = p[2] = c == 'o' ? 255 : 0;
            p[3] = 255;
        }
    pagina_flecha(rgba.data(), ANCHO_FLECHA, ALTO_FLECHA);
}

bool abre(std::string&) {
    // Emscripten's file system starts with every permission masked off, so new files would
    // come back after a reload readable and writable by no one: a usual Unix mask instead.
    ::umask(022); // behaviour: pagina-permisos
    llegado = llegada{};
    alto_pagina = 0;
    emscripten_set_mousemove_callback(LIENZO, nullptr, EM_FALSE, al_mover);
    emscripten_set_mousedown_callback(LIENZO, nullptr, EM_FALSE, al_pulsar);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, al_soltar);
    emscripten_set_keydown_callback(LIENZO, nullptr, EM_FALSE, al_teclear);
    emscripten_set_keyup_callback(LIENZO, nullptr, EM_FALSE, al_soltar_tecla);
    emscripten_set_wheel_callback(LIENZO, nullptr, EM_FALSE, al_rodar);
    emscripten_set_blur_callback(LIENZO, nullptr, EM_FALSE, al_perder_foco);
    dibuja_flecha();
    pagina_titulo(TITULO_INICIAL);
    abierto = true;
    return true;
}

void cierra() {
    if (!abierto) return;
    abierto = false;
    pagina_tono(0);
    pagina_puntero(0, 0, 0);
    emscripten_html5_remove_all_event_listeners();
}

bool recoge(lectura, entrada& e) {
    if (!llegado.cambio) return false;
    if (llegado.movido) {
        e.x = llegado.x;
        e.y = llegado.y;
    }
    e.botones = llegado.botones;
    e.pulsados |= llegado.pulsados;
    e.rueda += llegado.rueda;
    e.mayusculas = llegado.mayusculas;
    while (!llegado.teclas.empty()) {
        e.teclas.push_back(llegado.teclas.front());
        llegado.teclas.pop_front();
    }
    if (!llegado.soltado.empty()) e.soltado = std::move(llegado.soltado);
    llegado.soltado.clear();
    llegado.cambio = llegado.movido = false;
    llegado.pulsados = 0;
    llegado.rueda = 0;
    return true;
}

void espera(unsigned milisegundos) {
    if (llegado.cambio) return;
    pagina_duerme(milisegundos);
}

std::string lee_portapapeles() {
    const int largo = pagina_lee_portapapeles();
    std::string texto(static_cast<std::size_t>(largo), '\0');
    pagina_copia_portapapeles(texto.data(), largo); // its end: the string's own '\0'
    return texto;
}

void pon_portapapeles(const std::string& texto) {
    pagina_pon_portapapeles(texto.c_str());
}

std::uint64_t reloj_pagina() {
    return static_cast<std::uint64_t>(emscripten_get_now() * 1000.0);
}

// Only what the machine lists as changed goes to the canvas, the arrow's old and new places
// included (there the picture comes again from under the arrow's own canvas: a few pixels).
void presenta(const fotograma& f) {
    if (f.numeros == nullptr || f.ancho != ANCHO || f.alto < 1 || f.alto > ALTO) return;
    // The canvas holds the frame at its own size: 640 x 480, or 640 x 400 in text mode. The
    // machine lists the whole picture in the first frame and after a change of size.
    if (f.alto != alto_pagina) {
        pagina_tamano(f.ancho, f.alto);
        alto_pagina = f.alto;
    }
    // Each colour as the canvas's four bytes, red first, opaque.
    std::uint8_t rgba_de[16][4];
    for (int c = 0; c < 16; ++c) {
        const std::uint32_t v = f.colores[c];
        rgba_de[c][0] = static_cast<std::uint8_t>(v >> 16);
        rgba_de[c][1] = static_cast<std::uint8_t>(v >> 8);
        rgba_de[c][2] = static_cast<std::uint8_t>(v);
        rgba_de[c][3] = 255;
    }
    static std::vector<std::uint8_t> rgba;
    static std::vector<int> zonas;
    rgba.clear();
    zonas.clear();
    for (int i = 0; i < f.n_cambios; ++i) {
        const zona& z = f.cambios[i];
        zonas.insert(zonas.end(), {z.x, z.y, z.ancho, z.alto});
        std::size_t o = rgba.size();
        rgba.resize(o + static_cast<std::size_t>(z.ancho) * z.alto * 4);
        for (int y = z.y; y < z.y + z.alto; ++y) {
            const std::uint8_t* fila = f.numeros + static_cast<std::size_t>(y) * f.ancho;
            for (int x = z.x; x < z.x + z.ancho; ++x, o += 4)
                std::memcpy(&rgba[o], rgba_de[fila[x] & 15], 4);
        }
    }
    if (f.n_cambios > 0)
        pagina_pinta(rgba.data(), static_cast<int>(rgba.size()), zonas.data(), f.n_cambios);
    // The pointer reports 640 x 480 in every mode; the frame may be shorter (text mode).
    pagina_puntero(f.puntero ? 1 : 0, f.puntero_x, f.puntero_y * f.alto / ALTO);
}

} // namespace

const backend& backend_web() { // behaviour: pagina-tiempo-real
    static const backend b{"web",
                           nullptr,
                           false,
                           abre,
                           cierra,
                           recoge,
                           espera,
                           reloj_pagina,
                           hora_local,
                           presenta,
                           pagina_tono,
                           pagina_titulo,
                           lee_portapapeles,
                           pon_portapapeles};
    return b;
}

} // namespace maquina

// The page is being left (closed, reloaded, gone elsewhere): as for SIGTERM on the host, the
// program ends at its next input read, through exit, so the rescue copy is written first.
extern "C" EMSCRIPTEN_KEEPALIVE void quorrel_deja_pagina() {
    std::raise(SIGTERM);
}

// The page has put uploaded stages on drive C: (pagina.js, quorrel_sube), which the machine's
// own calls did not see.
extern "C" EMSCRIPTEN_KEEPALIVE void quorrel_subidas() {
    dos::olvida_listado(); // behaviour: pagina-subidas
}

// The page is hidden (another tab, the window minimised), and the browser may discard it
// without a pagehide: what is unsaved is kept now, and the program goes on.
extern "C" EMSCRIPTEN_KEEPALIVE void quorrel_oculta_pagina() {
    salida::conserva(); // behaviour: pagina-oculta
}

// The page has put a dropped stage on drive C: (pagina.js, quorrel_suelta).
extern "C" EMSCRIPTEN_KEEPALIVE void quorrel_soltado() {
    using namespace maquina;
    char ruta[4096];
    const int largo = pagina_soltado(ruta, sizeof ruta);
    if (largo <= 0 || largo >= static_cast<int>(sizeof ruta)) return;
    llegado.soltado = ruta;
    avisa_llegada();
}
