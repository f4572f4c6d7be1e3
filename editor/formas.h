// The shape tool: dot, line, rectangle outline, filled rectangle and fill. Lines and
// rectangles show their cells while dragged and paint them on the release; a fill paints at
// the press. Each shape is one undo step, and the creature brush places one creature, on the
// shape's last cell.
#pragma once

#include "editor/etapa.h"
#include "toolkit/boton.h"

enum class forma { punto, recta, marco, bloque, relleno };
constexpr int FORMAS = 5;

extern forma forma_elegida;
const char* nombre_forma(forma f); // "Punto", "Recta", "Marco", "Bloque", "Relleno"

// The shape tool's button: the next shape, the one before with the right button. "z"
char formas(cboton* me);
void elige_forma(forma f); // the keys B, L, R, P and F

// The cells of the straight line from slot `desde` to slot `hasta`, both included, in order.
template <typename F> void recorre_recta(int desde, int hasta, F&& f) {
    int c = desde / FILAS, r = desde % FILAS;
    const int c_fin = hasta / FILAS, r_fin = hasta % FILAS;
    const int dc = c_fin > c ? c_fin - c : c - c_fin, paso_c = c_fin > c ? 1 : -1;
    const int dr = r_fin > r ? r_fin - r : r - r_fin, paso_r = r_fin > r ? 1 : -1;
    int error = dc - dr;
    for (;;) {
        f(FILAS * c + r);
        if (c == c_fin && r == r_fin) return;
        const int doble = 2 * error;
        if (doble > -dr) {
            error -= dr;
            c += paso_c;
        }
        if (doble < dc) {
            error += dc;
            r += paso_r;
        }
    }
}

// A left click on grid cell `slot` (`nuevo`: the first of its stroke) while a shape other
// than the dot is chosen: the shape takes it, and true. False for the dot.
bool forma_en_celda(int slot, bool nuevo);
// Every pass of the main loop, after the mouse read: with no button held a line or a
// rectangle is painted; with both it is cancelled, the screen back as it was.
void forma_tras_raton(bool izquierdo, bool derecho);
