// An icon file as despliega_icono draws it: each cell the file holds whole lands at its
// place in its colour number's low four bits, 17 and the cells past a short file's end leave
// the screen as it was, and nothing outside the 32 x 32 square (clipped by the screen's
// right edge here) changes.
#include "comun.h"
#include "toolkit/iconos.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo) {
    const std::filesystem::path& c = fuzz::carpeta_propia();
    fuzz::arranca(c);
    fuzz::como_se_ve({}); // the colour table is taken on a fresh screen
    setfillstyle(1, 7);   // a grey ground, so that a cell of colour 0 shows
    bar(0, 0, 639, 479);
    fuzz::escribe(c / "PRUEBA.ICC", datos, largo);
    constexpr int X = 620, Y = 100;
    fuzz::exige(despliega_icono(X, Y, "prueba.icc") == 1,
                "an icon file that is there is not drawn");

    std::vector<std::uint8_t> esperada(640 * 480, 7);
    for (int i = 0; i < LADO_ICONO; ++i)
        for (int j = 0; j < LADO_ICONO; ++j) {
            const std::size_t pos = static_cast<std::size_t>(2 * (LADO_ICONO * i + j));
            if (pos + 1 >= largo || X + j >= 640) continue;
            const int valor = static_cast<std::int16_t>(datos[pos] | (datos[pos + 1] << 8));
            if (valor != TRANSPARENTE)
                esperada[static_cast<std::size_t>(Y + i) * 640 + X + j] =
                    static_cast<std::uint8_t>(valor & 15);
        }
    fuzz::exige(fuzz::pantalla() == fuzz::como_se_ve(esperada),
                "the screen is not the icon drawn over the ground");
    return 0;
}
