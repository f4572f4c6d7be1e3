// The colour path: the colour table at power-on, the display mode's attribute mapping, and
// what each of the 16 colour numbers shows now.
#include "platform/core/interno.h"

namespace maquina {

// Entries 0-63 hold the EGA's 64 colours, so the 16-colour modes reach them through the
// attribute mapping; 64-255 keep the VGA's own start values (rings of 24 hues at three
// intensities and three saturations, then black).
std::array<std::uint8_t, 768> dac_inicial() {
    std::array<std::uint8_t, 768> d{};
    auto pon = [&](int n, int r, int g, int b) {
        d[n * 3] = static_cast<std::uint8_t>(r);
        d[n * 3 + 1] = static_cast<std::uint8_t>(g);
        d[n * 3 + 2] = static_cast<std::uint8_t>(b);
    };
    for (int n = 0; n < 64; ++n)
        pon(n, 42 * ((n >> 2) & 1) + 21 * ((n >> 5) & 1), 42 * ((n >> 1) & 1) + 21 * ((n >> 4) & 1),
            42 * (n & 1) + 21 * ((n >> 3) & 1));
    // The VGA numbering has the grey ramp at 16-31 and the first ring from 32 on: below 64
    // both stay EGA's, so the rings are laid out from 32 and kept from 64.
    const int niveles[3][3][5] = {
        {{0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63}},
        {{0, 7, 14, 21, 28}, {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28}},
        {{0, 4, 8, 12, 16}, {8, 10, 12, 14, 16}, {11, 12, 13, 15, 16}},
    };
    auto vga = [&](int n, int r, int g, int b) {
        if (n >= 64) pon(n, r, g, b);
    };
    int n = 32;
    for (const auto& intensidad : niveles)
        for (const auto& l : intensidad) {
            // Around the ring: blue, magenta, red, yellow, green, cyan, back to blue.
            for (int i = 0; i <= 4; ++i)
                vga(n++, l[i], l[0], l[4]);
            for (int i = 3; i >= 0; --i)
                vga(n++, l[4], l[0], l[i]);
            for (int i = 1; i <= 4; ++i)
                vga(n++, l[4], l[i], l[0]);
            for (int i = 3; i >= 0; --i)
                vga(n++, l[i], l[4], l[0]);
            for (int i = 1; i <= 4; ++i)
                vga(n++, l[0], l[4], l[i]);
            for (int i = 3; i >= 1; --i)
                vga(n++, l[0], l[i], l[4]);
        }
    for (; n < 256; ++n)
        vga(n, 0, 0, 0);
    return d;
}

int entrada_de_color(int color) {
    color &= 15;
    if (color == 6) return 20;
    return color < 8 ? color : color + 48;
}

namespace {

std::uint32_t rgb_de_entrada(const std::array<std::uint8_t, 768>& dac, int n) {
    auto ocho = [](std::uint8_t v) {
        return static_cast<std::uint32_t>(((v & 63) << 2) | ((v & 63) >> 4));
    };
    return (ocho(dac[n * 3]) << 16) | (ocho(dac[n * 3 + 1]) << 8) | ocho(dac[n * 3 + 2]);
}

} // namespace

void interno::colores_actuales(const estado& e, std::uint32_t colores[16]) {
    for (int c = 0; c < 16; ++c)
        colores[c] = rgb_de_entrada(e.dac, entrada_de_color(c));
}

} // namespace maquina
