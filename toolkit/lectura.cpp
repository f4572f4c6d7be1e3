// The one-line text input field: a sunken white box, a blinking caret and its own key loop.
#include "toolkit/lectura.h"

#include "platform/bios/dos.h"
#include "platform/video/graficos.h"
#include "platform/core/texto.h"

#include <cstring>
#include <vector>

void cuadro_lectura(std::int16_t x, std::int16_t y, std::int16_t x_fin, std::int16_t y_fin) {
    setcolor(8);
    line(x, y, x_fin, y);
    line(x, y, x, y_fin);
    setcolor(15);
    line(x + 1, y_fin, x_fin, y_fin);
    line(x_fin, y + 1, x_fin, y_fin);
    setfillstyle(RELLENO_SOLIDO, 15);
    bar(x + 2, y + 2, x_fin - 2, y_fin - 2);
    setcolor(0);
    line(x + 1, y + 1, x_fin - 1, y + 1);
    line(x + 1, y + 1, x + 1, y_fin - 1);
}

void tono(unsigned hercios) {
    dos::sound(hercios);
    dos::delay(100);
    dos::nosound();
}

namespace {

constexpr int LARGO_CAMPO = 120;
constexpr int ANCHO_CELDA = 9;
constexpr int SIN_EXTENDIDO = -1;

bool aceptado(int tec) {
    return (tec >= '0' && tec <= '9') || (tec >= 'A' && tec <= 'Z') || tec == 165 || tec == ' ' ||
           tec == ',' || tec == '-' || tec == '.';
}

// The font draws code 219 as a full white cell that covers whatever glyph stood there.
void blanquea(int x, int y) {
    setcolor(15);
    outtextxy(x, y - 2, "\xDB");
}

} // namespace

// Each key, once the caret has seen it:
//   accepted character   store and echo it, caret right; past `limite`: 400 Hz, -1, leave
//   Backspace, i >= 1    caret left, blank the cell, store a space there
//   Esc                  "#escape", exit value untouched, not cut at `limite`
//   anything else        left/right move the caret; down leaves with -1, up with 1; every
//                        other key (the moving arrows and Enter too) sounds 300 Hz
//   Enter                after the tone above: leave with -1
char* leer(std::int16_t x, std::int16_t y, std::int16_t limite, std::int16_t pass,
           std::int16_t* val, const char* texto) {
    static char cad[LARGO_CAMPO];
    std::memset(cad, 0, sizeof cad);
    const caja c = caja_de_lectura(x, y, limite);
    cuadro_lectura(c.x, c.y, c.x_fin, c.y_fin);
    copia_texto(cad, texto); // behaviour: campo-nombre
    settextstyle(LETRA_PEQUENA, HORIZONTAL, 4);
    // The caret may stand one cell past the limit: keep both inside the buffer whatever
    // the caller passes.
    if (limite < 0) limite = 0;
    if (limite > LARGO_CAMPO - 2) limite = LARGO_CAMPO - 2; // behaviour: sin-cortes
    int i = 0;
    for (;;) {
        while (!dos::kbhit()) {
            const int cx = x + ANCHO_CELDA * i - 1;
            dos::delay(200);
            setcolor(0);
            line(cx, y, cx, y + 10);
            dos::delay(200);
            setcolor(15);
            line(cx, y, cx, y + 10);
        }
        int tec = dos::getch();
        const int tecl = tec == dos::tecla::EXTENDIDA ? dos::getch() : SIN_EXTENDIDO;
        if (tec == dos::tecla::ENIE)
            tec = dos::tecla::ENIE_MAYUSCULA;
        else if (tec >= 'a' && tec <= 'z')
            tec = tec - 'a' + 'A';

        if (aceptado(tec)) {
            if (i >= limite) {
                tono(400);
                *val = -1;
                break;
            }
            cad[i] = static_cast<char>(tec);
            const char eco[2] = {pass != 0 && tec != ' ' ? 'X' : static_cast<char>(tec), '\0'};
            blanquea(x + ANCHO_CELDA * i, y);
            setcolor(0);
            outtextxy(x + ANCHO_CELDA * i, y - 2, eco);
            ++i;
        } else if (tec == dos::tecla::RETROCESO && i >= 1) {
            --i;
            blanquea(x + ANCHO_CELDA * i, y);
            cad[i] = ' '; // behaviour: campo-nombre
        } else if (tec == dos::tecla::ESC) {
            copia_texto(cad, "#escape"); // behaviour: esc-nuevo
            return cad;
        } else {
            if (tecl == dos::tecla::IZQUIERDA && i >= 1 && i <= limite) {
                --i;
                if (cad[i] == '\0') cad[i] = ' ';
            } else if (tecl == dos::tecla::DERECHA && i <= limite) { // behaviour: campo-nombre
                ++i;
                if (cad[i] == '\0') cad[i] = ' ';
            }
            if (tecl == dos::tecla::ABAJO) {
                *val = -1;
                break;
            }
            if (tecl == dos::tecla::ARRIBA) {
                *val = 1;
                break;
            }
            tono(300);
            if (tec == dos::tecla::INTRO) {
                *val = -1;
                break;
            }
        }
    }
    cad[limite] = '\0';
    return cad;
}

char* leer_y_quitar(std::int16_t x, std::int16_t y, std::int16_t limite, std::int16_t pass,
                    std::int16_t* val, const char* texto) {
    const caja c = caja_de_lectura(x, y, limite);
    std::vector<unsigned char> debajo; // behaviour: campo-se-va
    for (int fy = c.y; fy <= c.y_fin; ++fy)
        for (int fx = c.x; fx <= c.x_fin; ++fx)
            debajo.push_back(static_cast<unsigned char>(getpixel(fx, fy)));
    char* leido = leer(x, y, limite, pass, val, texto);
    std::size_t i = 0;
    for (int fy = c.y; fy <= c.y_fin; ++fy)
        for (int fx = c.x; fx <= c.x_fin; ++fx)
            putpixel(fx, fy, debajo[i++]);
    return leido;
}
