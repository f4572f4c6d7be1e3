// Icon-font records as decir draws them. The input is a text of up to eight characters, a
// zero byte, then the font file. Whatever the font holds, nothing is drawn outside the rows
// of the text, and each character draws exactly what its record draws as an icon file.
#include "comun.h"
#include "toolkit/iconos.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// A grey ground over rows `desde` to `hasta`, so that a glyph's cells of colour 0 show.
void fondo(int desde, int hasta) {
    setfillstyle(1, 7);
    bar(0, desde, 639, hasta);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo) {
    const auto* cero =
        static_cast<const std::uint8_t*>(std::memchr(datos, 0, std::min<std::size_t>(largo, 9)));
    if (cero == nullptr) return 0;
    const std::string texto(reinterpret_cast<const char*>(datos),
                            static_cast<std::size_t>(cero - datos));
    const std::uint8_t* fuente = cero + 1;
    const std::size_t largo_fuente = largo - static_cast<std::size_t>(fuente - datos);
    const std::filesystem::path& c = fuzz::carpeta_propia();
    fuzz::escribe(c / "FUENTE.FCC", fuente, largo_fuente);

    constexpr int X = 10, Y = 200;
    fuzz::arranca(c);
    const std::vector<std::uint32_t> gris =
        fuzz::como_se_ve(std::vector<std::uint8_t>(640 * 480, 7));
    fondo(0, 479);
    fuzz::exige(decir(X, Y, texto.c_str(), "fuente.fcc") == 1, "a font that is there is not used");
    const std::vector<std::uint32_t> escrita = fuzz::pantalla();
    const auto fila = [](int y) { return static_cast<std::ptrdiff_t>(y) * 640; };
    fuzz::exige(std::equal(escrita.begin(), escrita.begin() + fila(Y), gris.begin()) &&
                    std::equal(escrita.begin() + fila(Y + LADO_ICONO), escrita.end(),
                               gris.begin() + fila(Y + LADO_ICONO)),
                "the text draws outside its rows");

    // One character lands in the rows of the whole text, so only they need a fresh ground.
    for (const char caracter : texto) {
        const char solo[2] = {caracter, '\0'};
        fondo(Y, Y + LADO_ICONO - 1);
        decir(X, Y, solo, "fuente.fcc");
        const std::vector<std::uint32_t> con_decir = fuzz::pantalla();
        fondo(Y, Y + LADO_ICONO - 1);
        const int g = glifo_de(static_cast<unsigned char>(caracter));
        if (g != 0) {
            const std::size_t desde =
                std::min(largo_fuente, static_cast<std::size_t>(g - 1) * BYTES_ICONO);
            const std::size_t hasta = std::min(largo_fuente, desde + BYTES_ICONO);
            fuzz::escribe(c / "GLIFO.ICC", fuente + desde, hasta - desde);
            despliega_icono(X, Y, "glifo.icc");
        }
        fuzz::exige(fuzz::pantalla() == con_decir,
                    "a glyph differs from its record drawn as an icon");
    }
    return 0;
}
