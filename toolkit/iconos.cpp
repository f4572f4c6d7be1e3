// Drawing 32 x 32 icon image files, read from disk again whenever they have changed, and
// lettering with an icon font: a file of such records, one glyph each.
#include "toolkit/iconos.h"

#include "platform/disk/disco.h"
#include "platform/video/graficos.h"

#include <cstddef>
#include <cstdio>

namespace {

// The record that the `leidos` bytes at `bytes` hold from their start. Cells a short read
// does not hold whole stay transparent, so a short file or a record past its end never shows
// stale cells.
void registro_de(const unsigned char* bytes, std::size_t leidos, reg& imagen) {
    for (int i = 0; i < LADO_ICONO; ++i) {
        for (int j = 0; j < LADO_ICONO; ++j) {
            const std::size_t pos = static_cast<std::size_t>(2 * (LADO_ICONO * i + j));
            imagen.matriz[i][j] =
                pos + 1 < leidos ? static_cast<std::int16_t>(bytes[pos] | (bytes[pos + 1] << 8))
                                 : TRANSPARENTE; // behaviour: archivo-corto
        }
    }
}

} // namespace

void dibuja_registro(int x, int y, const reg& imagen) {
    for (int i = 0; i < LADO_ICONO; ++i)
        pon_pixeles(x, y + i, imagen.matriz[i], LADO_ICONO, TRANSPARENTE);
}

// Pictures and fonts are only ever read, so they are opened for reading alone: a picture
// marked read-only still shows. A stage folder without them uses the template folder's.
bool lee_icono(const char* archivo, reg& imagen) {
    // Drive C: first, read once per change; a stage folder without pictures uses the template
    // folder's.
    unsigned char bytes[BYTES_ICONO];
    long leidos = dos::lee_principio(archivo, bytes, sizeof bytes); // behaviour: dibujos-lectura
    if (leidos < 0) {
        std::FILE* f = dos::abre_propio(archivo);
        if (f == nullptr) return false;
        leidos = static_cast<long>(std::fread(bytes, 1, sizeof bytes, f));
        std::fclose(f);
    }
    registro_de(bytes, static_cast<std::size_t>(leidos), imagen);
    return true;
}

int despliega_icono(int x, int y, const char* archivo) {
    reg imagen;
    if (!lee_icono(archivo, imagen)) return 0;
    dibuja_registro(x, y, imagen);
    return 1;
}

int glifo_de(unsigned char c) {
    if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
    if (c >= 'A' && c <= 'Z') return c - 64;
    if (c >= '1' && c <= '9') return c - '1' + 31; // behaviour: fuente-sin-cero
    switch (c) {
    case 164: // n with tilde
    case 165: // N with tilde
        return 27;
    case '.':
        return 28;
    case '-':
        return 29;
    case '+':
        return 30;
    default:
        return 0;
    }
}

std::int16_t decir(std::int16_t x, std::int16_t y, const char* texto, const char* fuente) {
    // The font is read a record at a time, straight from the file: kept in memory it would
    // cost more than all the pictures.
    std::FILE* f = dos::abre_propio(fuente); // behaviour: dibujos-lectura
    if (f == nullptr) return 0;
    // The pen is wider than 16 bits so a very long line runs off the right edge instead of
    // wrapping round onto the left.
    int pluma = x;
    reg registro;
    for (const char* p = texto; *p != '\0'; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == ' ') {
            pluma += PASO_ESPACIO;
            continue;
        }
        const int g = glifo_de(c);
        // Straight to the record; past a short file's end the read finds nothing and the
        // glyph stays transparent.
        if (g != 0 && std::fseek(f, static_cast<long>(g - 1) * BYTES_ICONO, SEEK_SET) == 0) {
            unsigned char bytes[BYTES_ICONO];
            registro_de(bytes, std::fread(bytes, 1, sizeof bytes, f), registro);
            dibuja_registro(pluma, y, registro);
        }
        pluma += PASO_GLIFO; // behaviour: fuente-sin-cero
    }
    std::fclose(f);
    return 1;
}
