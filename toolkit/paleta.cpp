// Palette effects on the adapter's colour table through its ports, and the bevel line.
#include "toolkit/paleta.h"

#include "platform/bios/dos.h"
#include "platform/video/graficos.h"

namespace {
constexpr unsigned ESTADO = 0x3DA;     // input status 1: bit 3 in vertical retrace
constexpr unsigned DAC_INDICE = 0x3C8; // entry the next data bytes fill
constexpr unsigned DAC_DATOS = 0x3C9;  // red, green, blue, then the next entry
constexpr unsigned char EN_RETRAZO = 8;
} // namespace

void EsperarRetrace() {
    // A retrace already under way is let go first, so the wait is for the start of the next.
    while (dos::inportb(ESTADO) & EN_RETRAZO) {
    }
    while (!(dos::inportb(ESTADO) & EN_RETRAZO)) {
    }
}

void setpal(const unsigned char* pal) {
    dos::outportb(DAC_INDICE, 0);
    for (int i = 0; i < TAM_PALETA; ++i)
        dos::outportb(DAC_DATOS, pal[i]);
}

void coolpal(unsigned char* pal) {
    const auto pon = [pal](int entrada, int r, int g, int b) {
        pal[entrada * 3] = static_cast<unsigned char>(r);
        pal[entrada * 3 + 1] = static_cast<unsigned char>(g);
        pal[entrada * 3 + 2] = static_cast<unsigned char>(b);
    };
    for (int k = 0; k < 64; ++k) {
        pon(k, k, k, k);                           // black to white
        pon(64 + k, 63, 63, 63 - k);               // white to yellow
        pon(128 + k, 63 - k, 63 - k, (k + 1) / 2); // yellow to dark blue
        pon(192 + k, 0, k, 32 - (k + 1) / 2);      // dark blue to green
    }
    setpal(pal);
}

void paso_de_fundido(unsigned char* pal, bool hacia_blanco) {
    dos::outportb(DAC_INDICE, 0);
    EsperarRetrace();
    for (int i = 0; i < TAM_PALETA; ++i) {
        dos::outportb(DAC_DATOS, pal[i]);
        if (hacia_blanco && pal[i] < 63) ++pal[i];
        if (!hacia_blanco && pal[i] > 0) --pal[i];
    }
}

void desmaterializar() {
    unsigned char pal[TAM_PALETA];
    coolpal(pal);
    for (int paso = 0; paso < 64; ++paso)
        paso_de_fundido(pal, true);
    for (int paso = 0; paso < 64; ++paso)
        paso_de_fundido(pal, false);
}

void linea(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::int16_t bevel) {
    if (bevel != 0 && bevel != 1) return;
    setcolor(bevel == 0 ? 0 : 15);
    line(x1, y1, x2, y2);
    setcolor(bevel == 0 ? 15 : 0);
    line(x1, y1 + 2, x2, y2 + 2);
}
