// The text screen drawn through the console font: each cell's glyph in its attribute's colours.
#include "platform/core/interno.h"

namespace maquina {

void interno::pinta_texto(const estado& e, std::uint8_t* numeros, const zona& z) {
    carga_fuente_una_vez();
    for (int y = z.y; y < z.y + z.alto; ++y) {
        std::uint8_t* d = &numeros[static_cast<std::size_t>(y) * 640];
        for (int x = z.x; x < z.x + z.ancho; ++x) {
            const celda& c = e.texto[(y / 16) * COLUMNAS_TEXTO + x / 8];
            const std::uint8_t* g = glifo_consola(c.caracter);
            const unsigned bits = g ? g[y % 16] : 0;
            d[x] = static_cast<std::uint8_t>((bits & (0x80u >> (x % 8))) ? c.atributo & 15
                                                                         : (c.atributo >> 4) & 7);
        }
    }
}

} // namespace maquina
