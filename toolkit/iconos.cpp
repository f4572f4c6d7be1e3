// Drawing a 32 x 32 icon image file, read afresh from disk on every call.
#include "toolkit/iconos.h"

#include "platform/disco.h"
#include "platform/graficos.h"

#include <cstddef>
#include <cstdio>

int despliega_icono(int x, int y, const char* archivo) {
    std::FILE* f = dos::fopen(archivo, "r+b");
    if (f == nullptr) return 0;
    unsigned char bytes[BYTES_ICONO];
    const std::size_t leidos = std::fread(bytes, 1, sizeof bytes, f);
    std::fclose(f);

    // Cells a short file does not hold whole stay transparent.
    reg imagen;
    for (int i = 0; i < LADO_ICONO; ++i) {
        for (int j = 0; j < LADO_ICONO; ++j) {
            const std::size_t pos = static_cast<std::size_t>(2 * (LADO_ICONO * i + j));
            imagen.matriz[i][j] =
                pos + 1 < leidos
                    ? static_cast<std::int16_t>(bytes[pos] | (bytes[pos + 1] << 8))
                    : TRANSPARENTE;
        }
    }
    for (int i = 0; i < LADO_ICONO; ++i)
        for (int j = 0; j < LADO_ICONO; ++j)
            if (imagen.matriz[i][j] != TRANSPARENTE) putpixel(x + j, y + i, imagen.matriz[i][j]);
    return 1;
}
