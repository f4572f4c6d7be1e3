// The pointer's arrow, which the backend draws over the picture, and the pixels it covers.
#include "platform/core/backend.h"

#include <algorithm>

namespace maquina {

zona zona_de_flecha(const fotograma& f) {
    if (!f.puntero || f.alto <= 0) return zona{0, 0, 0, 0};
    const int x = f.puntero_x, y = f.puntero_y * f.alto / 480;
    return zona{x, y, std::min(ANCHO_FLECHA, f.ancho - x), std::min(ALTO_FLECHA, f.alto - y)};
}

const char* const dibujo_flecha[ALTO_FLECHA] = {
    "X          ", "XX         ", "XoX        ", "XooX       ", "XoooX      ", "XooooX     ",
    "XoooooX    ", "XooooooX   ", "XoooooooX  ", "XooooooooX ", "XoooooXXXXX", "XooXooX    ",
    "XoX XooX   ", "XX  XooX   ", "X    XooX  ", "      XX   ",
};

} // namespace maquina
