// The frame into the window surface: colour numbers straight to surface pixels, integer
// scaling by repeating pixels and rows, only the zones that changed; converted by SDL only
// when the surface is not 32-bit.
#include "platform/backends/sdl/superficie.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace maquina::sdl {

namespace {

// Every pair of colour numbers side by side (the first in the low four bits), each number
// repeated `E` times, as surface pixels: one lookup and one wide store give 2 * E pixels.
template <int E> struct pares {
    std::uint32_t pixeles[256][2 * E];
    void llena(const std::uint32_t colores[16]) {
        for (int p = 0; p < 256; ++p) {
            std::fill_n(pixeles[p], E, colores[p & 15]);
            std::fill_n(pixeles[p] + E, E, colores[p >> 4]);
        }
    }
    // One row of n colour numbers, each repeated E times.
    void estira(const std::uint8_t* o, int n, const std::uint32_t colores[16],
                std::uint32_t* d) const {
        int i = 0;
        for (; i + 1 < n; i += 2, d += 2 * E)
            std::memcpy(d, pixeles[(o[i] & 15) | (o[i + 1] & 15) << 4], sizeof pixeles[0]);
        if (i < n) std::fill_n(d, E, colores[o[i] & 15]);
    }
};

// The frame's colours as pixels of one surface format and scale, made again only when one of
// them changes (a fade changes the colours once a frame, not once a zone).
struct colores_de_superficie {
    Uint32 formato = SDL_PIXELFORMAT_UNKNOWN;
    int escala = 0;
    std::uint32_t rgb[16] = {}; // the frame's own colours these were made from
    std::uint32_t pixel[16] = {};
    pares<1> por_1;
    pares<2> por_2;
    pares<3> por_3;
    pares<4> por_4;

    void prepara(const SDL_PixelFormat* f, bool directo, int e, const std::uint32_t colores[16]) {
        const Uint32 pedido = directo ? f->format : static_cast<Uint32>(SDL_PIXELFORMAT_RGB888);
        if (pedido == formato && e == escala && std::equal(colores, colores + 16, rgb)) return;
        formato = pedido;
        escala = e;
        std::copy(colores, colores + 16, rgb);
        for (int c = 0; c < 16; ++c)
            pixel[c] = directo ? SDL_MapRGB(f, colores[c] >> 16 & 255, colores[c] >> 8 & 255,
                                            colores[c] & 255)
                               : colores[c];
        switch (e) {
        case 1:
            por_1.llena(pixel);
            break;
        case 2:
            por_2.llena(pixel);
            break;
        case 3:
            por_3.llena(pixel);
            break;
        case 4:
            por_4.llena(pixel);
            break;
        default:
            break;
        }
    }

    // One row of n colour numbers, each repeated `escala` times.
    void estira(const std::uint8_t* o, int n, std::uint32_t* d) const {
        switch (escala) {
        case 1:
            por_1.estira(o, n, pixel, d);
            break;
        case 2:
            por_2.estira(o, n, pixel, d);
            break;
        case 3:
            por_3.estira(o, n, pixel, d);
            break;
        case 4:
            por_4.estira(o, n, pixel, d);
            break;
        default:
            for (int i = 0; i < n; ++i, d += escala)
                std::fill_n(d, escala, pixel[o[i] & 15]);
        }
    }
};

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
    // A 32-bit surface takes its own pixels straight away; any other gets a row of RGB888
    // pixels converted by SDL.
    const bool directo = bpp == 4;
    static colores_de_superficie colores;
    colores.prepara(s->format, directo, e, f.colores);
    static std::vector<std::uint32_t> fila;
    if (!directo) fila.resize(static_cast<std::size_t>(n) * e);
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    for (int y = y0; y < y1; ++y) {
        auto* destino = static_cast<std::uint8_t*>(s->pixels) +
                        static_cast<std::size_t>(c.y + y * e) * s->pitch +
                        static_cast<std::size_t>(c.x + x0 * e) * bpp;
        const std::uint8_t* o = f.numeros + static_cast<std::size_t>(y) * f.ancho + x0;
        if (directo) {
            colores.estira(o, n, reinterpret_cast<std::uint32_t*>(destino));
        } else {
            colores.estira(o, n, fila.data());
            SDL_ConvertPixels(n * e, 1, SDL_PIXELFORMAT_RGB888, fila.data(), n * e * 4,
                              s->format->format, destino, s->pitch);
        }
        for (int k = 1; k < e; ++k)
            std::memcpy(destino + static_cast<std::size_t>(k) * s->pitch, destino, bytes);
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    return SDL_Rect{c.x + x0 * e, c.y + y0 * e, n * e, (y1 - y0) * e};
}

void pinta_flecha(SDL_Surface* s, const colocacion& c, const fotograma& f) {
    const zona z = zona_de_flecha(f);
    const Uint32 negro = SDL_MapRGB(s->format, 0, 0, 0),
                 blanco = SDL_MapRGB(s->format, 255, 255, 255);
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
