// The machine's window backend on SDL2: a window showing the screen at an integer scale, the
// mouse and keyboard fed in as DOS sees them, the clock, and the speaker (sonido.cpp).
// Limits: one window; the pointer arrow is drawn here, never in the machine's screen memory.
#include "platform/backend.h"
#include "platform/sdl/sdl.h"
#include "platform/sdl/sonido.h"
#include "platform/sdl/teclado.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>

namespace maquina {

namespace {

constexpr int ANCHO = 640, ALTO = 480; // the logical screen the pointer always reports in

// The classic arrow, hotspot at the tip (0, 0): X black outline, o white, blank transparent.
constexpr int ANCHO_FLECHA = 11, ALTO_FLECHA = 16;
constexpr const char* dibujo_flecha[ALTO_FLECHA] = {
    "X          ", "XX         ", "XoX        ", "XooX       ", "XoooX      ", "XooooX     ",
    "XoooooX    ", "XooooooX   ", "XoooooooX  ", "XooooooooX ", "XoooooXXXXX", "XooXooX    ",
    "XoX XooX   ", "XX  XooX   ", "X    XooX  ", "      XX   ",
};

SDL_Window* ventana = nullptr;
SDL_Renderer* pintor = nullptr;
SDL_Texture* lienzo = nullptr; // the screen, as big as the graphics frame; text frames use its top
SDL_Texture* flecha = nullptr;

// The last frame, so the window can be drawn again on its own (exposed, resized, fullscreen).
int ancho_fotograma = ANCHO, alto_fotograma = ALTO;
bool hay_fotograma = false;
sdl::presentado estado;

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

int escala_que_cabe() {
    SDL_Rect util;
    if (SDL_GetDisplayUsableBounds(0, &util) != 0) return 1;
    return std::max(1, std::min(util.w / ANCHO, util.h / ALTO));
}

// Where the frame goes in the renderer's output: the largest integer scale that fits, centred;
// a window smaller than the frame gets it shrunk to fit.
SDL_Rect destino() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(pintor, &w, &h);
    int escala = std::min(w / ancho_fotograma, h / alto_fotograma);
    SDL_Rect r;
    if (escala >= 1) {
        r.w = ancho_fotograma * escala;
        r.h = alto_fotograma * escala;
    } else if (w * alto_fotograma < h * ancho_fotograma) {
        r.w = std::max(1, w);
        r.h = std::max(1, w * alto_fotograma / ancho_fotograma);
    } else {
        r.h = std::max(1, h);
        r.w = std::max(1, h * ancho_fotograma / alto_fotograma);
    }
    r.x = (w - r.w) / 2;
    r.y = (h - r.h) / 2;
    return r;
}

std::uint64_t reloj() {
    static const std::uint64_t frecuencia = SDL_GetPerformanceFrequency();
    std::uint64_t c = SDL_GetPerformanceCounter();
    return c / frecuencia * 1000000 + c % frecuencia * 1000000 / frecuencia;
}

void dibuja() {
    if (pintor == nullptr) return;
    SDL_SetRenderDrawColor(pintor, 0, 0, 0, 255);
    SDL_RenderClear(pintor);
    if (hay_fotograma) {
        SDL_Rect origen{0, 0, ancho_fotograma, alto_fotograma};
        SDL_Rect d = destino();
        SDL_RenderCopy(pintor, lienzo, &origen, &d);
        if (estado.puntero && flecha != nullptr) {
            // The pointer reports 640 x 480 in every mode; the frame may be shorter (text mode).
            int fx = estado.puntero_x, fy = estado.puntero_y * alto_fotograma / ALTO;
            SDL_Rect f{d.x + fx * d.w / ancho_fotograma, d.y + fy * d.h / alto_fotograma,
                       ANCHO_FLECHA * d.w / ancho_fotograma, ALTO_FLECHA * d.h / alto_fotograma};
            SDL_RenderSetClipRect(pintor, &d);
            SDL_RenderCopy(pintor, flecha, nullptr, &f);
            SDL_RenderSetClipRect(pintor, nullptr);
        }
    }
    SDL_RenderPresent(pintor);
    ++estado.fotogramas;
    estado.reloj = reloj();
}

SDL_Texture* crea_flecha() {
    SDL_Texture* t = SDL_CreateTexture(pintor, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                       ANCHO_FLECHA, ALTO_FLECHA);
    if (t == nullptr) return nullptr;
    std::uint32_t pixeles[ALTO_FLECHA * ANCHO_FLECHA];
    for (int y = 0; y < ALTO_FLECHA; ++y) {
        for (int x = 0; x < ANCHO_FLECHA; ++x) {
            char c = dibujo_flecha[y][x];
            pixeles[y * ANCHO_FLECHA + x] = c == 'X' ? 0xFF000000u : c == 'o' ? 0xFFFFFFFFu : 0u;
        }
    }
    SDL_UpdateTexture(t, nullptr, pixeles, ANCHO_FLECHA * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
}

void cierra() {
    sdl::cierra_sonido();
    if (flecha != nullptr) SDL_DestroyTexture(flecha);
    if (lienzo != nullptr) SDL_DestroyTexture(lienzo);
    if (pintor != nullptr) SDL_DestroyRenderer(pintor);
    if (ventana != nullptr) SDL_DestroyWindow(ventana);
    flecha = lienzo = nullptr;
    pintor = nullptr;
    ventana = nullptr;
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
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = std::string("QUORREL_VIDEO=sdl: no display can be opened (") + SDL_GetError() + ")";
        SDL_Quit();
        return false;
    }
    if (escala == 0) escala = escala_que_cabe();
    ventana = SDL_CreateWindow(TITULO_INICIAL, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ANCHO * escala,
                               ALTO * escala, SDL_WINDOW_RESIZABLE);
    if (ventana != nullptr) pintor = SDL_CreateRenderer(ventana, -1, 0);
    if (pintor != nullptr) {
        lienzo = SDL_CreateTexture(pintor, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, ANCHO, ALTO);
    }
    if (lienzo == nullptr) {
        error = std::string("QUORREL_VIDEO=sdl: no window can be opened (") + SDL_GetError() + ")";
        cierra();
        return false;
    }
    flecha = crea_flecha();
    SDL_ShowCursor(SDL_DISABLE); // the program's own arrow stands for it
    SDL_StartTextInput();
    estado = sdl::presentado{};
    dibuja();
    return true;
}

// Window coordinates to the logical 640 x 480 screen, whatever the scale, letterbox and mode.
void mueve_puntero(int wx, int wy, entrada& e) {
    int vw = 0, vh = 0, w = 0, h = 0;
    SDL_GetWindowSize(ventana, &vw, &vh);
    SDL_GetRendererOutputSize(pintor, &w, &h);
    // High-density displays give the renderer more pixels than the window has points.
    long px = vw > 0 ? static_cast<long>(wx) * w / vw : wx;
    long py = vh > 0 ? static_cast<long>(wy) * h / vh : wy;
    SDL_Rect d = destino();
    long x = (px - d.x) * ANCHO / d.w, y = (py - d.y) * ALTO / d.h;
    if (px < d.x) x = 0; // integer division rounds towards zero: keep left of the frame at 0
    if (py < d.y) y = 0;
    e.x = static_cast<int>(std::clamp(x, 0L, static_cast<long>(ANCHO - 1)));
    e.y = static_cast<int>(std::clamp(y, 0L, static_cast<long>(ALTO - 1)));
}

unsigned bit_boton(Uint8 boton) {
    switch (boton) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 4;
    default: return 0;
    }
}

void cambia_pantalla_completa() {
    bool completa = (SDL_GetWindowFlags(ventana) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(ventana, completa ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    dibuja();
}

bool recoge(lectura, entrada& e) {
    if (ventana == nullptr) return false;
    bool cambio = false;
    SDL_Event ev;
    while (SDL_PollEvent(&ev) != 0) {
        switch (ev.type) {
        case SDL_QUIT: std::exit(0);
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
        case SDL_KEYDOWN:
            switch (sdl::traduce_tecla(ev.key.keysym.scancode, ev.key.keysym.sym,
                                       ev.key.keysym.mod, e.teclas)) {
            case sdl::efecto_tecla::entregada: cambio = true; break;
            case sdl::efecto_tecla::pantalla_completa:
                if (ev.key.repeat == 0) cambia_pantalla_completa();
                break;
            case sdl::efecto_tecla::ninguno: break;
            }
            break;
        case SDL_TEXTINPUT: {
            std::size_t antes = e.teclas.size();
            sdl::traduce_texto(ev.text.text, e.teclas);
            cambio = cambio || e.teclas.size() != antes;
            break;
        }
        case SDL_WINDOWEVENT:
            switch (ev.window.event) {
            case SDL_WINDOWEVENT_CLOSE: std::exit(0);
            case SDL_WINDOWEVENT_FOCUS_LOST:
                // The button-up may go to another window: no button stays held for ever.
                cambio = cambio || e.botones != 0;
                e.botones = 0;
                break;
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_SIZE_CHANGED: dibuja(); break;
            default: break;
            }
            break;
        default: break;
        }
    }
    return cambio;
}

void espera(unsigned milisegundos) {
    if (ventana == nullptr) {
        SDL_Delay(milisegundos);
        return;
    }
    sdl::reposa_sonido(reloj());
    SDL_WaitEventTimeout(nullptr, static_cast<int>(std::min(milisegundos, 1000000u)));
}

void hora(int& horas, int& minutos, int& segundos, int& centesimas) {
    auto ahora = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(ahora);
    std::tm local{};
    localtime_r(&t, &local);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(ahora.time_since_epoch()).count() % 1000;
    horas = local.tm_hour;
    minutos = local.tm_min;
    segundos = local.tm_sec;
    centesimas = static_cast<int>(ms / 10);
}

void presenta(const fotograma& f) {
    if (lienzo == nullptr || f.rgb == nullptr) return;
    ancho_fotograma = std::clamp(f.ancho, 1, ANCHO);
    alto_fotograma = std::clamp(f.alto, 1, ALTO);
    SDL_Rect zona{0, 0, ancho_fotograma, alto_fotograma};
    SDL_UpdateTexture(lienzo, &zona, f.rgb, f.ancho * 4);
    hay_fotograma = true;
    estado.puntero = f.puntero;
    estado.puntero_x = f.puntero_x;
    estado.puntero_y = f.puntero_y;
    dibuja();
}

void tono(unsigned hercios) { sdl::pon_tono(hercios, reloj()); }

void titulo(const char* texto) {
    if (ventana != nullptr) SDL_SetWindowTitle(ventana, texto);
}

} // namespace

namespace sdl {
SDL_Window* ventana_abierta() { return ventana; }
const presentado& ultimo_presentado() { return estado; }
} // namespace sdl

const backend& backend_sdl() {
    static const backend b{abre, cierra, recoge, espera, reloj, hora, presenta, tono, titulo};
    return b;
}

} // namespace maquina
