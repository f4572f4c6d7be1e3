// The change zones: the rows a frame changed, joined into few rectangles for the backend.
#include "platform/core/maquina.h"

#include <algorithm>

namespace maquina {

// Grows one open rectangle row by row and pushes it when a clean row or a wasteful join ends it;
// ancho 0 means none is open.
void junta_zonas(const cambios& c, int alto, std::vector<zona>& zonas) {
    zonas.clear();
    if (c.entero) {
        zonas.push_back(zona{0, 0, 640, alto});
        return;
    }
    zona z{0, 0, 0, 0};
    long exactos = 0; // pixels the joined rows changed
    for (int y = 0; y <= alto; ++y) {
        // The extra pass at y == alto counts as clean and flushes the last rectangle, without
        // reading desde[alto].
        const bool limpia = y == alto || c.desde[y] > c.hasta[y];
        if (!limpia && z.ancho > 0) {
            const int izq = std::min(z.x, static_cast<int>(c.desde[y]));
            const int der = std::max(z.x + z.ancho - 1, static_cast<int>(c.hasta[y]));
            const long propios = c.hasta[y] - c.desde[y] + 1;
            // Rows of 10 pixels at x 0 and x 630 would cover 1280, over 2 * 20 + 1024 = 1064, so
            // they stay apart.
            if (static_cast<long>(der - izq + 1) * (z.alto + 1) <= 2 * (exactos + propios) + 1024) {
                z.x = izq;
                z.ancho = der - izq + 1;
                ++z.alto;
                exactos += propios;
                continue;
            }
        }
        if (z.ancho > 0) zonas.push_back(z);
        z = limpia ? zona{0, 0, 0, 0} : zona{c.desde[y], y, c.hasta[y] - c.desde[y] + 1, 1};
        exactos = z.ancho;
    }
}

} // namespace maquina
