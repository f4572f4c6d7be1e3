// The picture of the window test program (ventana_sdl), drawn the same way by the window tests on
// the headless machine to know what the window must show.
#pragma once

#include "platform/video/graficos.h"

namespace ventana_prueba {

struct barra {
    int x1, y1, x2, y2, color;
};

// The window tests know these places and colours.
constexpr barra barras[] = {
    {0, 0, 159, 119, 1},    {160, 0, 319, 119, 4}, {320, 0, 479, 119, 14},
    {480, 0, 639, 119, 15}, {0, 360, 639, 479, 2}, {80, 280, 200, 340, 7},
};

// Graphics mode, the bars, a text and a diagonal line (so rows differ from their neighbours).
inline void dibuja() {
    std::int16_t controlador = 0, modo = 0;
    initgraph(&controlador, &modo, "");
    for (const barra& b : barras) {
        setfillstyle(RELLENO_SOLIDO, b.color);
        bar(b.x1, b.y1, b.x2, b.y2);
    }
    setcolor(15);
    settextstyle(LETRA_PEQUENA, HORIZONTAL, 4);
    outtextxy(10, 200, "QUORREL");
    setcolor(13);
    line(220, 130, 620, 350);
}

} // namespace ventana_prueba
