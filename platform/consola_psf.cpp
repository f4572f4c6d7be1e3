// Reading the console font (PSF1 or PSF2, gzip-compressed or not) through zlib.
#include "platform/consola_psf.h"

#include <zlib.h>

#include <vector>

namespace maquina {

namespace {

const char* const RUTA_FUENTE = "/usr/share/consolefonts/default8x16.psf.gz";

// Little-endian whatever the host's byte order or alignment. The caller must have checked that i +
// 3 lies inside `d`.
std::uint32_t palabra(const std::vector<std::uint8_t>& d, std::size_t i) {
    return std::uint32_t{d[i]} | (std::uint32_t{d[i + 1]} << 8) | (std::uint32_t{d[i + 2]} << 16) |
           (std::uint32_t{d[i + 3]} << 24);
}

} // namespace

// Writes `glifos` only after every check has passed, so a failure leaves the caller's table as it
// was.
std::string carga_fuente_consola(fuente_consola& glifos) {
    const std::string ruta = RUTA_FUENTE;
    gzFile f = gzopen(RUTA_FUENTE, "rb");
    if (f == nullptr) return ruta + ": cannot open the console font (package console-data)";
    std::vector<std::uint8_t> d;
    std::uint8_t trozo[8192];
    int leidos;
    while ((leidos = gzread(f, trozo, sizeof trozo)) > 0) d.insert(d.end(), trozo, trozo + leidos);
    gzclose(f);
    // Still the last gzread's result: 0 at the end of the data, negative on an error.
    if (leidos < 0) return ruta + ": cannot read the console font";

    std::size_t cabecera = 0, glifo = 0, cuantos = 0;
    if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {
        cabecera = 4;
        glifo = d[3];
        // PSF1: bit 0 of the mode byte doubles the glyph count, and the next byte is the height.
        cuantos = (d[2] & 1) ? 512 : 256;
        if (glifo != ALTO_CARACTER) return ruta + ": not an 8 x 16 font";
    } else if (d.size() >= 32 && palabra(d, 0) == 0x864AB572u) {
        // PSF2 states its own header length, so the glyphs are found from it rather than at a
        // fixed 32.
        cabecera = palabra(d, 8);
        cuantos = palabra(d, 16);
        glifo = palabra(d, 20);
        if (palabra(d, 24) != ALTO_CARACTER || palabra(d, 28) != 8 || glifo != ALTO_CARACTER)
            return ruta + ": not an 8 x 16 font";
    } else {
        return ruta + ": not a PSF font";
    }
    // Only the first 256 glyphs are needed, 4096 bytes: a PSF1 file must hold at least 4100, and
    // whatever follows is ignored.
    if (cuantos < 256 || d.size() < cabecera + 256 * glifo) return ruta + ": the font is cut short";
    for (std::size_t i = 0; i < glifos.size(); ++i) glifos[i] = d[cabecera + i];
    return {};
}

} // namespace maquina
