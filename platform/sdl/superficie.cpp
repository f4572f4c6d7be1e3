// The frame into the window surface: integer scaling by repeating pixels and rows, only the
// zones that changed, converted only when the surface is not 32-bit RGB.
#include "platform/sdl/superficie.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace maquina::sdl {

namespace {

// Each block is stored whole, so the compiler writes it as one wide store: at scale 4 the
// row is most of the time a frame takes.
template <int E> void repite(const std::uint32_t* o, int n, std::uint32_t* d) {
    for (int i = 0; i < n; ++i, d += E) {
        std::uint32_t bloque[E];
        std::fill_n(bloque, E, o[i]);
        std::memcpy(d, bloque, sizeof bloque);
    }
}

// One row of n pixels, each repeated e times.
void estira(const std::uint32_t* o, int n, int e, std::uint32_t* d) {
    switch (e) {
    case 1: std::memcpy(d, o, static_cast<std::size_t>(n) * 4); break;
    case 2: repite<2>(o, n, d); break;
    case 3: repite<3>(o, n, d); break;
    case 4: repite<4>(o, n, d); break;
    default:
        for (int i = 0; i < n; ++i, d += e) std::fill_n(d, e, o[i]);
    }
}

// The first picture pixel whose block starts on the surface, for a picture placed at `origen`.
int primera_entera(int origen, int e) {
    return origen >= 0 ? 0 : (-origen + e - 1) / e;
}

} // namespace

colocacion coloca(int w, int h, int ancho, int alto) {
    const int e = std::max(1, std::min(w / ancho, h / alto));
    return colocacion{e, (w - ancho * e) / 2, (h - alto * e) / 2};
}

int escala_que_cabe(int w, int h) {
    return std::max(1, std::min(w / 640, h / 480));
}

SDL_Rect pinta_zona(SDL_Surface* s, const colocacion& c, const fotograma& f, const zona& z) {
    const int e = c.escala;
    const int x0 = std::max({z.x, 0, primera_entera(c.x, e)});
    const int y0 = std::max({z.y, 0, primera_entera(c.y, e)});
    const int x1 = std::min({z.x + z.ancho, f.ancho, (s->w - c.x) / e});
    const int y1 = std::min({z.y + z.alto, f.alto, (s->h - c.y) / e});
    if (x0 >= x1 || y0 >= y1) return SDL_Rect{0, 0, 0, 0};
    const int n = x1 - x0, bpp = s->format->BytesPerPixel;
    const std::size_t bytes = static_cast<std::size_t>(n) * e * bpp;
    const bool directo = s->format->format == SDL_PIXELFORMAT_RGB888 || s->format->format == SDL_PIXELFORMAT_ARGB8888;
    static std::vector<std::uint32_t> fila;
    if (!directo) fila.resize(static_cast<std::size_t>(n) * e);
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    for (int y = y0; y < y1; ++y) {
        auto* destino = static_cast<std::uint8_t*>(s->pixels) + static_cast<std::size_t>(c.y + y * e) * s->pitch +
                        static_cast<std::size_t>(c.x + x0 * e) * bpp;
        const std::uint32_t* o = f.rgb + static_cast<std::size_t>(y) * f.ancho + x0;
        if (directo) {
            estira(o, n, e, reinterpret_cast<std::uint32_t*>(destino));
        } else {
            estira(o, n, e, fila.data());
            SDL_ConvertPixels(n * e, 1, SDL_PIXELFORMAT_RGB888, fila.data(), n * e * 4, s->format->format, destino,
                              s->pitch);
        }
        for (int k = 1; k < e; ++k) std::memcpy(destino + static_cast<std::size_t>(k) * s->pitch, destino, bytes);
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    return SDL_Rect{c.x + x0 * e, c.y + y0 * e, n * e, (y1 - y0) * e};
}

void pinta_flecha(SDL_Surface* s, const colocacion& c, const fotograma& f) {
    const zona z = zona_de_flecha(f);
    const Uint32 negro = SDL_MapRGB(s->format, 0, 0, 0), blanco = SDL_MapRGB(s->format, 255, 255, 255);
    for (int y = 0; y < z.alto; ++y)
        for (int x = 0; x < z.ancho; ++x) {
            const char p = dibujo_flecha[y][x];
            if (p == ' ') continue;
            SDL_Rect r{c.x + (z.x + x) * c.escala, c.y + (z.y + y) * c.escala, c.escala, c.escala};
            SDL_FillRect(s, &r, p == 'X' ? negro : blanco);
        }
}

void pinta_todo(SDL_Surface* s, const colocacion& c, const fotograma& f) {
    // Black only around the picture, which covers the rest.
    const SDL_Rect r = pinta_zona(s, c, f, zona{0, 0, f.ancho, f.alto});
    const SDL_Rect bordes[4] = {{0, 0, s->w, r.y},
                                {0, r.y + r.h, s->w, s->h - r.y - r.h},
                                {0, r.y, r.x, r.h},
                                {r.x + r.w, r.y, s->w - r.x - r.w, r.h}};
    const Uint32 negro = SDL_MapRGB(s->format, 0, 0, 0);
    if (r.w == 0) {
        SDL_FillRect(s, nullptr, negro);
    } else {
        for (const SDL_Rect& b : bordes) {
            if (b.w > 0 && b.h > 0) SDL_FillRect(s, &b, negro);
        }
    }
    pinta_flecha(s, c, f);
}

void al_puntero(const colocacion& c, int ancho, int alto, long px, long py, int& x, int& y) {
    // Integer division rounds towards zero: left of or above the picture is its edge.
    const long sx = px < c.x ? 0 : (px - c.x) / c.escala;
    const long sy = py < c.y ? 0 : (py - c.y) * 480 / (static_cast<long>(alto) * c.escala);
    x = static_cast<int>(std::clamp(sx * 640 / ancho, 0L, 639L));
    y = static_cast<int>(std::clamp(sy, 0L, 479L));
}

} // namespace maquina::sdl
