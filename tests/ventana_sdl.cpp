// A small program of the machine's own, run in a real window by test_sdl: draws bars of known
// colours and a text, shows the pointer, and reports on standard output what it reads of the
// mouse and keyboard. 't' switches to text mode and writes four full blocks at the top left;
// Esc ends it; it gives up after 20 seconds. Reports go through C's stdout, not std::cout,
// which the machine also draws on its screen.
#include "platform/dos.h"
#include "platform/graficos.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <iostream>

namespace {

struct barra {
    int x1, y1, x2, y2, color;
};

// test_sdl knows these places and colours.
constexpr barra barras[] = {
    {0, 0, 159, 119, 1},    {160, 0, 319, 119, 4},   {320, 0, 479, 119, 14},
    {480, 0, 639, 119, 15}, {0, 360, 639, 479, 2},   {80, 280, 200, 340, 7},
};

dos::REGS raton(std::uint16_t funcion) {
    dos::REGS r{};
    r.ax = funcion;
    dos::REGS salida{};
    dos::int86(0x33, &r, &salida);
    return salida;
}

void informa(const char* linea) {
    std::printf("%s\n", linea);
    std::fflush(stdout);
}

} // namespace

int main() {
    std::int16_t controlador = 0, modo = 0;
    initgraph(&controlador, &modo, "");
    for (const barra& b : barras) {
        setfillstyle(RELLENO_SOLIDO, b.color);
        bar(b.x1, b.y1, b.x2, b.y2);
    }
    setcolor(15);
    settextstyle(LETRA_PEQUENA, HORIZONTAL, 4);
    outtextxy(10, 200, "QUORREL");
    raton(1);
    informa("listo");

    auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int x = -1, y = -1, botones = -1;
    char linea[64];
    while (std::chrono::steady_clock::now() < fin) {
        dos::REGS r = raton(3);
        if (r.cx != x || r.dx != y || r.bx != botones) {
            x = r.cx;
            y = r.dx;
            botones = r.bx;
            std::snprintf(linea, sizeof linea, "raton %d %d %d", x, y, botones);
            informa(linea);
        }
        if (dos::kbhit() == 0) continue;
        int tecla = dos::getch();
        std::snprintf(linea, sizeof linea, "tecla %d", tecla);
        informa(linea);
        if (tecla == 27) return 0;
        if (tecla == 't') {
            dos::REGS texto{};
            texto.ax = 3;
            dos::int86(0x10, &texto, &texto);
            std::cout << "\xDB\xDB\xDB\xDB" << std::endl;
            informa("modo texto");
        }
    }
    return 1;
}
