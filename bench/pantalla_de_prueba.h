// The picture the window benchmarks present: graphics mode, the 16 colours as upright bands
// across the screen, and the pointer shown.
#pragma once

#include "platform/bios/dos.h"
#include "platform/video/graficos.h"

#include <cstdint>

inline void pinta_bandas_y_puntero() {
    std::int16_t controlador = 0, modo = 0;
    initgraph(&controlador, &modo, "");
    for (int c = 0; c < 16; ++c) {
        setfillstyle(RELLENO_SOLIDO, c);
        bar(c * 40, 0, c * 40 + 39, 479);
    }
    dos::REGS reg{};
    reg.ax = 1;
    dos::int86(0x33, &reg, &reg);
}
