// The machine's window backend on SDL2: a window showing the screen at an integer scale, the
// mouse and keyboard fed in as DOS sees them, the clock, and the speaker (sonido.cpp).
// Frames go through the window's own surface, scaled here (superficie.cpp): no SDL renderer
// and no GL for a 16-colour picture. Limits: one window; the pointer arrow is drawn here,
// never in the machine's screen memory.
#include "platform/bios/dos.h"
#include "platform/core/backend.h"
#include "platform/backends/sdl/sdl.h"
#include "platform/backends/sdl/sonido.h"
#include "platform/backends/sdl/superficie.h"
#include "platform/backends/sdl/teclado.h"
#include "platform/core/salida.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xproto.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace maquina {

namespace {

using sdl::al_puntero;
using sdl::coloca;
using sdl::colocacion;
using sdl::escala_que_cabe;
using sdl::pinta_flecha;
using sdl::pinta_todo;
using sdl::pinta_zona;

constexpr int ANCHO = 640, ALTO = 480; // the logical screen, and the smallest window

SDL_Window* ventana = nullptr;

// As the program ends, SDL can still send its window an event after the window is gone, and
// Xlib's default answer to that error ends the process with status 1 instead of the program's
// own. That error alone is let pass; every other gets Xlib's default answer. Set before SDL
// starts, so SDL's own handler passes errors on to it and SDL puts it back when it quits.
XErrorHandler manejador_de_xlib = nullptr;
int manejador_x(Display* d, XErrorEvent* e) { // behaviour: cierre-ventana
    if (e->error_code == BadWindow && e->request_code == X_SendEvent) return 0;
    return manejador_de_xlib(d, e);
}

// The last frame, so the window can be drawn again on its own (exposed, resized, full screen):
// the machine keeps its pixels unchanged until the next one.
fotograma ultimo{};
bool hay_fotograma = false;
bool repinta = true; // the surface must be drawn whole before anything is sent
sdl::presentado estado;
// The window's size as the X server has it (0 until known, and on other systems). SDL's own
// idea of it goes wrong without a window manager: after full screen and back SDL takes the
// desktop's size while the window keeps its own.
Window ventana_x = 0;
int ancho_x = 0, alto_x = 0;

// Reads QUORREL_SCALE: 0 when unset (the largest scale that fits), -1 when it is no positive
// whole number.
int escala_pedida() {
    const char* valor = std::getenv("QUORREL_SCALE");
    if (valor == nullptr || *valor == '\0') return 0;
    long n = 0;
    for (const char* p = valor; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9') return -1;
        n = n * 10 + (*p - '0');
        if (n > 64) return -1; // no desktop is 40960 pixels wide
    }
    return n > 0 ? static_cast<int>(n) : -1;
}

// Left to itself SDL ends up on drivers that show nothing (offscreen; dummy, also with evdev
// input), and the program would run unseen for ever: those are used only when SDL_VIDEODRIVER
// names them. Wayland is left out when nothing tells where its server is, since libwayland
// would only print why it cannot connect.
std::string drivers_que_muestran() { // behaviour: ventana-visible
    const bool hay_wayland =
        std::getenv("WAYLAND_DISPLAY") != nullptr || std::getenv("XDG_RUNTIME_DIR") != nullptr;
    std::string lista;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const char* nombre = SDL_GetVideoDriver(i);
        if (SDL_strcasecmp(nombre, "offscreen") == 0 || SDL_strcasecmp(nombre, "dummy") == 0 ||
            SDL_strcasecmp(nombre, "evdev") == 0 ||
            (SDL_strcasecmp(nombre, "wayland") == 0 && !hay_wayland))
            continue;
        if (!lista.empty()) lista += ',';
        lista += nombre;
    }
    return lista;
}

std::uint64_t reloj() {
    static const std::uint64_t frecuencia = SDL_GetPerformanceFrequency();
    std::uint64_t c = SDL_GetPerformanceCounter();
    return c / frecuencia * 1000000 + c % frecuencia * 1000000 / frecuencia;
}

// The window's size in pixels, as it is now.
void tamano_ventana(int& w, int& h) { // behaviour: tamano-real
    if (ancho_x > 0 && alto_x > 0) {
        w = ancho_x;
        h = alto_x;
        return;
    }
    SDL_GetWindowSizeInPixels(ventana, &w, &h);
}

// Shows frame f: only its changes, or the whole window when it must be drawn again. The
// picture is placed for the surface's size now, whatever happened to the window since.
void muestra(const fotograma& f) {
    SDL_Surface* s = SDL_GetWindowSurface(ventana);
    if (s == nullptr) return;
    int w = 0, h = 0;
    tamano_ventana(w, h);
    // A surface bigger than the window (SDL's size gone wrong) is shown from its top left.
    const colocacion c = coloca(w, h, f.ancho, f.alto);

    static colocacion antes{0, 0, 0};
    static int ancho_antes = 0, alto_antes = 0;
    if (c.escala != antes.escala || c.x != antes.x || c.y != antes.y || s->w != ancho_antes ||
        s->h != alto_antes)
        repinta = true;
    antes = c;
    ancho_antes = s->w;
    alto_antes = s->h;
    if (repinta) {
        pinta_todo(s, c, f);
        SDL_UpdateWindowSurface(ventana);
        repinta = false;
    } else {
        static std::vector<SDL_Rect> rectangulos;
        rectangulos.clear();
        for (int i = 0; i < f.n_cambios; ++i) {
            const SDL_Rect r = pinta_zona(s, c, f, f.cambios[i]);
            if (r.w > 0) rectangulos.push_back(r);
        }
        if (rectangulos.empty()) return;
        pinta_flecha(s, c, f); // a changed zone may have covered it
        SDL_UpdateWindowSurfaceRects(ventana, rectangulos.data(),
                                     static_cast<int>(rectangulos.size()));
    }
    ++estado.fotogramas;
    estado.reloj = reloj();
}

// Draws the whole window again from the last frame (black before the first).
void muestra_todo() { // behaviour: repinta-ventana
    repinta = true;
    if (hay_fotograma) {
        muestra(ultimo);
        return;
    }
    if (SDL_Surface* s = SDL_GetWindowSurface(ventana)) {
        SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
        SDL_UpdateWindowSurface(ventana);
    }
}

void cierra() {
    sdl::cierra_sonido();
    if (ventana != nullptr) SDL_DestroyWindow(ventana);
    ventana = nullptr;
    ventana_x = 0;
    ancho_x = alto_x = 0;
    hay_fotograma = false;
    SDL_Quit();
}

bool abre(std::string& error) {
    int escala = escala_pedida();
    if (escala < 0) {
        error = "QUORREL_SCALE must be a positive whole number (the window's scale), not \"" +
                std::string(std::getenv("QUORREL_SCALE")) + "\"";
        return false;
    }
    // Ctrl+C and kill keep their usual meaning; only closing the window ends the program
    // through SDL.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The window's surface stays a plain framebuffer: SDL would otherwise make it a texture of
    // a renderer of its own, loading a whole GL stack.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // SDL drops a click that comes within moments of the window taking the focus; DOS had no
    // focus to take, so every click counts.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1"); // behaviour: clic-foco
    const char* pedido = std::getenv("SDL_VIDEODRIVER");
    if (pedido == nullptr || *pedido == '\0') {
        const std::string lista = drivers_que_muestran();
        if (lista.empty()) {
            error = "QUORREL_VIDEO=sdl: no display can be opened (SDL has no video driver that "
                    "shows a window)";
            return false;
        }
        SDL_SetHint(SDL_HINT_VIDEODRIVER, lista.c_str());
    }
    if (manejador_de_xlib == nullptr) manejador_de_xlib = XSetErrorHandler(manejador_x);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = std::string("QUORREL_VIDEO=sdl: no display can be opened (") + SDL_GetError() + ")";
        SDL_Quit();
        return false;
    }
    SDL_Rect util;
    const int cabe =
        SDL_GetDisplayUsableBounds(0, &util) == 0 ? escala_que_cabe(util.w, util.h) : 1;
    if (escala == 0) {
        escala = cabe;
    } else if (escala > cabe) { // behaviour: escala-cabe
        std::fprintf(stderr,
                     "QUORREL_SCALE=%d does not fit the desktop (%d x %d usable): the window takes "
                     "scale %d\n",
                     escala, util.w, util.h, cabe);
        escala = cabe;
    }
    ventana = SDL_CreateWindow(TITULO_INICIAL, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               ANCHO * escala, ALTO * escala, SDL_WINDOW_RESIZABLE);
    if (ventana == nullptr || SDL_GetWindowSurface(ventana) == nullptr) {
        error = std::string("QUORREL_VIDEO=sdl: no window can be opened (") + SDL_GetError() + ")";
        cierra();
        return false;
    }
    // Smaller, the picture would lose rows and its text would break.
    SDL_SetWindowMinimumSize(ventana, ANCHO, ALTO); // behaviour: ventana-minima
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(ventana, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
        ventana_x = info.info.x11.window;
        ancho_x = ANCHO * escala;
        alto_x = ALTO * escala;
        SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE); // to follow the server's ConfigureNotify
    }
    SDL_StartTextInput();
    estado = sdl::presentado{};
    return true;
}

// Window coordinates to the logical 640 x 480 screen, whatever the scale, letterbox and mode.
void mueve_puntero(int wx, int wy, entrada& e) {
    int vw = 0, vh = 0, w = 0, h = 0;
    tamano_ventana(w, h);
    // High-density displays give the surface more pixels than the window has points; X
    // reports pixels.
    if (ancho_x == 0) SDL_GetWindowSize(ventana, &vw, &vh);
    const long px = vw > 0 ? static_cast<long>(wx) * w / vw : wx;
    const long py = vh > 0 ? static_cast<long>(wy) * h / vh : wy;
    const int ancho = hay_fotograma ? ultimo.ancho : ANCHO,
              alto = hay_fotograma ? ultimo.alto : ALTO;
    al_puntero(coloca(w, h, ancho, alto), ancho, alto, px, py, e.x, e.y);
}

// SDL's modifiers as the BIOS keeps them.
unsigned mayusculas_de(SDL_Keymod mod) {
    unsigned m = 0;
    if (mod & KMOD_RSHIFT) m |= dos::mayusculas::SHIFT_DERECHA;
    if (mod & KMOD_LSHIFT) m |= dos::mayusculas::SHIFT_IZQUIERDA;
    if (mod & KMOD_CTRL) m |= dos::mayusculas::CTRL;
    if (mod & KMOD_ALT) m |= dos::mayusculas::ALT;
    return m;
}

unsigned bit_boton(Uint8 boton) {
    switch (boton) {
    case SDL_BUTTON_LEFT:
        return 1;
    case SDL_BUTTON_RIGHT:
        return 2;
    case SDL_BUTTON_MIDDLE:
        return 4;
    default:
        return 0;
    }
}

bool en_pantalla_completa() {
    return (SDL_GetWindowFlags(ventana) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void cambia_pantalla_completa() {
    SDL_SetWindowFullscreen(ventana, en_pantalla_completa() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    muestra_todo();
}

bool recoge(lectura, entrada& e) {
    if (ventana == nullptr) return false;
    bool cambio = false;
    SDL_Event ev;
    while (SDL_PollEvent(&ev) != 0) {
        switch (ev.type) {
        case SDL_QUIT: // behaviour: cierre-ventana
            salida::termina(salida::PUERTA);
        case SDL_MOUSEMOTION:
            mueve_puntero(ev.motion.x, ev.motion.y, e);
            cambio = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
            mueve_puntero(ev.button.x, ev.button.y, e);
            e.botones |= bit_boton(ev.button.button);
            e.pulsados |= bit_boton(ev.button.button);
            cambio = true;
            break;
        case SDL_MOUSEBUTTONUP:
            mueve_puntero(ev.button.x, ev.button.y, e);
            e.botones &= ~bit_boton(ev.button.button);
            cambio = true;
            break;
        case SDL_MOUSEWHEEL: {
            // Away from the user is up, unless the system turns the wheel round.
            const int pasos =
                ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -ev.wheel.y : ev.wheel.y;
            e.rueda += pasos;
            cambio = cambio || pasos != 0;
            break;
        }
        case SDL_KEYDOWN:
            switch (sdl::traduce_tecla(ev.key.keysym.scancode, ev.key.keysym.sym, ev.key.keysym.mod,
                                       e.teclas)) {
            case sdl::efecto_tecla::entregada:
                cambio = true;
                break;
            case sdl::efecto_tecla::pantalla_completa:
                if (ev.key.repeat == 0) cambia_pantalla_completa();
                break;
            case sdl::efecto_tecla::ninguno:
                break;
            }
            break;
        case SDL_TEXTINPUT: {
            std::size_t antes = e.teclas.size();
            sdl::traduce_texto(ev.text.text, e.teclas);
            cambio = cambio || e.teclas.size() != antes;
            break;
        }
        case SDL_DROPFILE:
            // The last file of a drop is the one that stays for the program.
            if (ev.drop.file != nullptr) {
                e.soltado = ev.drop.file;
                SDL_free(ev.drop.file);
                cambio = true;
            }
            break;
        case SDL_SYSWMEVENT: {
            const XEvent& x = ev.syswm.msg->msg.x11.event;
            if (ev.syswm.msg->subsystem == SDL_SYSWM_X11 && x.type == ConfigureNotify &&
                x.xconfigure.window == ventana_x &&
                (x.xconfigure.width != ancho_x || x.xconfigure.height != alto_x)) {
                ancho_x = x.xconfigure.width;
                alto_x = x.xconfigure.height;
                muestra_todo();
            }
            break;
        }
        case SDL_WINDOWEVENT:
            switch (ev.window.event) {
            case SDL_WINDOWEVENT_CLOSE: // behaviour: cierre-ventana
                salida::termina(salida::PUERTA);
            case SDL_WINDOWEVENT_FOCUS_LOST:
                // The button-up may go to another window: no button stays held for ever.
                cambio = cambio || e.botones != 0;
                e.botones = 0;
                break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                // Without a window manager nothing holds the minimum size: the window keeps it.
                if (!en_pantalla_completa() && (ev.window.data1 < ANCHO || ev.window.data2 < ALTO))
                    SDL_SetWindowSize(ventana, std::max(ev.window.data1, ANCHO),
                                      std::max(ev.window.data2, ALTO));
                muestra_todo();
                break;
            case SDL_WINDOWEVENT_EXPOSED:
                muestra_todo();
                break;
            default:
                break;
            }
            break;
        default:
            break;
        }
    }
    e.mayusculas = mayusculas_de(SDL_GetModState());
    return cambio;
}

void espera(unsigned milisegundos) {
    if (ventana == nullptr) {
        SDL_Delay(milisegundos);
        return;
    }
    SDL_WaitEventTimeout(nullptr, static_cast<int>(std::min(milisegundos, 1000000u)));
}

void presenta(const fotograma& f) {
    if (ventana == nullptr || f.numeros == nullptr) return;
    const bool primero = !hay_fotograma;
    if (!hay_fotograma || f.ancho != ultimo.ancho || f.alto != ultimo.alto) repinta = true;
    ultimo = f;
    ultimo.cambios = nullptr; // valid only now; a redraw of its own draws everything
    ultimo.n_cambios = 0;
    hay_fotograma = true;
    estado.puntero = f.puntero;
    estado.puntero_x = f.puntero_x;
    estado.puntero_y = f.puntero_y;
    muestra(f);
    // The program's own arrow stands for the host's pointer. Hidden only once the first
    // picture is out, since hiding it has Xlib look through every cursor theme first.
    if (primero) SDL_ShowCursor(SDL_DISABLE);
}

void tono(unsigned hercios) {
    sdl::pon_tono(hercios);
}

void titulo(const char* texto) {
    if (ventana != nullptr) SDL_SetWindowTitle(ventana, texto);
}

// The desktop's clipboard (X's CLIPBOARD selection, Wayland's): the text of other programs.
std::string lee_portapapeles() {
    char* texto = SDL_GetClipboardText();
    std::string s = texto != nullptr ? texto : "";
    SDL_free(texto);
    return s;
}

void pon_portapapeles(const std::string& texto) {
    SDL_SetClipboardText(texto.c_str());
}

} // namespace

namespace sdl {
SDL_Window* ventana_abierta() {
    return ventana;
}
const presentado& ultimo_presentado() {
    return estado;
}
} // namespace sdl

const backend& backend_sdl() {
    static const backend b{
        "sdl", nullptr,    false,    abre, cierra, recoge,           espera,
        reloj, hora_local, presenta, tono, titulo, lee_portapapeles, pon_portapapeles};
    return b;
}

} // namespace maquina
