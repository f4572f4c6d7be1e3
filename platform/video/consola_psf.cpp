// Reading the console font: a PSF1 or PSF2 file of 8 x 16 glyphs.
#include "platform/video/consola_psf.h"

namespace maquina {

namespace {

// Least significant byte first: 72 B5 4A 86 reads as 0x864AB572. The caller makes sure that i + 3
// is inside `d`.
std::uint32_t palabra(const std::vector<std::uint8_t>& d, std::size_t i) {
    return std::uint32_t{d[i]} | (std::uint32_t{d[i + 1]} << 8) | (std::uint32_t{d[i + 2]} << 16) |
           (std::uint32_t{d[i + 3]} << 24);
}

} // namespace

// `glifos` is written only after every check has passed, so a failed load leaves it as it was.
std::string carga_fuente_consola(fuente_consola& glifos) {
    std::vector<std::uint8_t> d;
    std::string ruta;
    if (std::string error = lee_fuente_consola(d, ruta); !error.empty()) return error;

    std::size_t cabecera = 0, glifo = 0, cuantos = 0;
    // The size test comes first, so the header bytes read here and below exist.
    if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {
        cabecera = 4;
        glifo = d[3];
        cuantos = (d[2] & 1) ? 512 : 256;
        if (glifo != ALTO_CARACTER) return ruta + ": not an 8 x 16 font";
    } else if (d.size() >= 32 && palabra(d, 0) == 0x864AB572u) {
        // The header's length comes from the file, so a header longer than 32 bytes is skipped
        // whole.
        cabecera = palabra(d, 8);
        cuantos = palabra(d, 16);
        glifo = palabra(d, 20);
        if (palabra(d, 24) != ALTO_CARACTER || palabra(d, 28) != 8 || glifo != ALTO_CARACTER)
            return ruta + ": not an 8 x 16 font";
    } else {
        return ruta + ": not a PSF font";
    }
    // Only the first 256 glyphs are needed, 4096 bytes: a PSF1 file must have at least 4100, even
    // when it declares 512 glyphs.
    if (cuantos < 256 || d.size() < cabecera + 256 * glifo) return ruta + ": the font is cut short";
    for (std::size_t i = 0; i < glifos.size(); ++i)
        glifos[i] = d[cabecera + i];
    return {};
}

} // namespace maquina
