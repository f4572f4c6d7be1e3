// Tests of the console font's reader on fonts of the test's own making: the PSF1 and PSF2
// headers, fonts of another size and files cut short. The program links its own
// lee_fuente_consola, which hands over the bytes a test sets.
#include "platform/video/consola_psf.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using bytes = std::vector<std::uint8_t>;

bytes archivo;       // the font file's bytes, as the reader gets them
std::string al_leer; // what reading them says: empty, or why they could not be read

void palabra(bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// `cuantos` glyphs of `alto` rows after `cabecera`; byte k of the glyphs is k * 7 + 3, so a
// glyph read from the wrong place shows.
bytes con_glifos(bytes cabecera, int cuantos, int alto) {
    for (int k = 0; k < cuantos * alto; ++k)
        cabecera.push_back(static_cast<std::uint8_t>(k * 7 + 3));
    return cabecera;
}

bytes psf1(std::uint8_t modo, std::uint8_t alto, int cuantos) {
    return con_glifos({0x36, 0x04, modo, alto}, cuantos, alto);
}

// A PSF2 header of `largo` bytes (32, or more with padding), then the glyphs.
bytes psf2(std::uint32_t largo, int cuantos, std::uint32_t bytes_glifo, std::uint32_t alto,
           std::uint32_t ancho) {
    bytes b;
    palabra(b, 0x864AB572u);
    palabra(b, 0); // version
    palabra(b, largo);
    palabra(b, 0); // flags: no Unicode table
    palabra(b, static_cast<std::uint32_t>(cuantos));
    palabra(b, bytes_glifo);
    palabra(b, alto);
    palabra(b, ancho);
    b.resize(largo, 0xEE);
    return con_glifos(b, cuantos, static_cast<int>(bytes_glifo));
}

bytes sin_el_ultimo(bytes b) {
    b.pop_back();
    return b;
}

// The header says `cuantos` glyphs, whatever follows it.
bytes dice_glifos(bytes b, std::uint32_t cuantos) {
    for (int i = 0; i < 4; ++i)
        b[16 + i] = static_cast<std::uint8_t>(cuantos >> (8 * i));
    return b;
}

bytes primeros(bytes b, std::size_t n) {
    b.resize(n);
    return b;
}

} // namespace

namespace maquina {

std::string lee_fuente_consola(std::vector<std::uint8_t>& b, std::string& ruta) {
    ruta = "font.psf";
    b = archivo;
    return al_leer;
}

} // namespace maquina

namespace {

TEST(ConsolaPsf, EightBySixteenFontsAreReadAndOthersRefused) {
    const struct {
        const char* nombre;
        bytes datos;
        std::size_t cabecera; // where the glyphs start, when it is read
        const char* error;
    } casos[] = {
        {"PSF1 of 256", psf1(0, 16, 256), 4, ""},
        {"PSF1 of 512: the first 256", psf1(1, 16, 512), 4, ""},
        {"PSF1 of 14 rows", psf1(0, 14, 256), 0, "font.psf: not an 8 x 16 font"},
        {"PSF1 cut short", sin_el_ultimo(psf1(0, 16, 256)), 0, "font.psf: the font is cut short"},
        {"PSF1 header alone", psf1(0, 16, 0), 0, "font.psf: the font is cut short"},
        {"PSF2", psf2(32, 256, 16, 16, 8), 32, ""},
        {"PSF2 with a longer header", psf2(48, 256, 16, 16, 8), 48, ""},
        {"PSF2 of 512", psf2(32, 512, 16, 16, 8), 32, ""},
        {"PSF2 9 wide", psf2(32, 256, 32, 16, 9), 0, "font.psf: not an 8 x 16 font"},
        {"PSF2 of 14 rows", psf2(32, 256, 14, 14, 8), 0, "font.psf: not an 8 x 16 font"},
        {"PSF2 of 8 x 16 in 32-byte glyphs", psf2(32, 256, 32, 16, 8), 0,
         "font.psf: not an 8 x 16 font"},
        {"PSF2 of 8 x 32", psf2(32, 256, 16, 32, 8), 0, "font.psf: not an 8 x 16 font"},
        {"PSF2 of 128", psf2(32, 128, 16, 16, 8), 0, "font.psf: the font is cut short"},
        {"PSF2 of 255", psf2(32, 255, 16, 16, 8), 0, "font.psf: the font is cut short"},
        {"PSF2 that says 255 of its 256", dice_glifos(psf2(32, 256, 16, 16, 8), 255), 0,
         "font.psf: the font is cut short"},
        {"PSF2 header alone", psf2(32, 0, 16, 16, 8), 0, "font.psf: the font is cut short"},
        {"PSF2 cut short", sin_el_ultimo(psf2(32, 256, 16, 16, 8)), 0,
         "font.psf: the font is cut short"},
        {"PSF2 header cut short", primeros(psf2(32, 256, 16, 16, 8), 31), 0,
         "font.psf: not a PSF font"},
        {"PSF1 header cut short", {0x36, 0x04, 0}, 0, "font.psf: not a PSF font"},
        {"empty", {}, 0, "font.psf: not a PSF font"},
        {"another file", bytes(5000, 0x36), 0, "font.psf: not a PSF font"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        archivo = c.datos;
        maquina::fuente_consola glifos{};
        EXPECT_EQ(maquina::carga_fuente_consola(glifos), c.error);
        if (*c.error != '\0') continue;
        int distintos = 0;
        for (std::size_t i = 0; i < glifos.size(); ++i)
            distintos += glifos[i] != c.datos[c.cabecera + i];
        EXPECT_EQ(distintos, 0);
    }
}

TEST(ConsolaPsf, AFileThatCannotBeReadSaysWhy) {
    archivo = psf1(0, 16, 256);
    al_leer = "font.psf: cannot read the console font";
    maquina::fuente_consola glifos{};
    EXPECT_EQ(maquina::carga_fuente_consola(glifos), al_leer);
    al_leer.clear();
}

} // namespace
