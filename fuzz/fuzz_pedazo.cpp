// The screen-dump restore. The input is the rectangle (left, top, right, bottom: 16-bit
// little-endian numbers, taken into a band a little larger than the screen) and then what the
// dump file holds: the program saves its own dump and the file is then replaced by the input,
// as anyone may rewrite a file in the stage folder. Each word the dump holds paints the next
// pixel of the rectangle, row by row, in its low four bits; pixels off the screen, past the
// dump's end or outside the rectangle stay as they were. A rectangle on the screen saved again
// and restored onto a fresh screen gives the same picture.
#include "comun.h"
#include "toolkit/pedazo.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo) {
    if (largo < 8) return 0;
    std::int16_t r[4];
    for (int i = 0; i < 4; ++i) {
        const unsigned v = datos[2 * i] | (datos[2 * i + 1] << 8);
        r[i] = static_cast<std::int16_t>(-16 + static_cast<int>(v % (i % 2 == 0 ? 672 : 512)));
    }
    const int left = r[0], top = r[1], right = r[2], bottom = r[3];
    const std::filesystem::path& c = fuzz::carpeta_propia();
    const std::size_t palabras = (largo - 8) / 2;

    fuzz::arranca(c);
    fuzz::como_se_ve({}); // the colour table is taken on a fresh screen
    salvapedazo(r[0], r[1], r[2], r[3], "dump.tmp");
    fuzz::escribe(c / "DUMP.TMP", datos + 8, largo - 8);
    setfillstyle(1, 7);
    bar(0, 0, 639, 479);
    restaurapedazo(r[0], r[1], r[2], r[3], "dump.tmp");
    borra_pedazo("dump.tmp");

    std::vector<std::uint8_t> esperada(640 * 480, 7);
    const long ancho = static_cast<long>(right) - left + 1;
    if (ancho > 0)
        for (std::size_t k = 0; k < palabras; ++k) {
            const long y = top + static_cast<long>(k) / ancho,
                       x = left + static_cast<long>(k) % ancho;
            if (y > bottom) break;
            if (x >= 0 && x < 640 && y >= 0 && y < 480)
                esperada[static_cast<std::size_t>(y * 640 + x)] = datos[8 + 2 * k] & 15;
        }
    const std::vector<std::uint32_t> restaurada = fuzz::pantalla();
    fuzz::exige(restaurada == fuzz::como_se_ve(esperada),
                "the restored screen is not the dump's words in place");

    if (left < 0 || top < 0 || right >= 640 || bottom >= 480 || left > right || top > bottom)
        return 0;
    salvapedazo(r[0], r[1], r[2], r[3], "otra.tmp");
    const std::vector<std::uint8_t> guardada = fuzz::lee(c / "OTRA.TMP");
    fuzz::exige(guardada.size() == 2 * static_cast<std::size_t>(ancho) * (bottom - top + 1),
                "a saved dump is not two bytes a pixel");
    fuzz::arranca(c);
    restaurapedazo(r[0], r[1], r[2], r[3], "otra.tmp");
    borra_pedazo("otra.tmp");
    const std::vector<std::uint32_t> otra_vez = fuzz::pantalla();
    for (int y = top; y <= bottom; ++y) {
        const std::size_t desde =
            static_cast<std::size_t>(y) * 640 + static_cast<std::size_t>(left);
        fuzz::exige(std::equal(otra_vez.begin() + desde, otra_vez.begin() + desde + ancho,
                               restaurada.begin() + desde),
                    "a dump saved and restored is not the same picture");
    }
    return 0;
}
