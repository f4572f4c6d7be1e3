// The shape tool and its shapes: which cells each covers, the cells shown with the brush
// while a line or a rectangle is dragged, the fill, and the cancel.
#include "editor/formas.h"

#include "editor/cambios.h"
#include "editor/globales.h"
#include "editor/herramientas.h"
#include "editor/juntar.h"
#include "editor/linea_estado.h"
#include "editor/seleccion.h"
#include "platform/core/texto.h"
#include "toolkit/raton.h"

#include <algorithm>
#include <vector>

forma forma_elegida = forma::punto;

namespace {

//   shape    gesture                  cells
//   -------  -----------------------  ------------------------------------------------
//   punto    click or drag            each cell passed over (herramientas.cpp)
//   recta    press, drag, release     the straight line from the press to the release
//   marco    press, drag, release     the border of the rectangle they span
//   bloque   press, drag, release     all of that rectangle
//   relleno  click                    the 4-connected cells of the clicked cell's code;
//                                     with Ctrl, every cell of that code on the grid
// The creature brush covers one cell: the last (the release's, or the clicked one).
constexpr struct {
    const char* nombre;
    const char* icono;
} FORMA[FORMAS] = {
    {"Punto", "punto.icc"},   {"Recta", "recta.icc"},     {"Marco", "marco.icc"},
    {"Bloque", "bloque.icc"}, {"Relleno", "relleno.icc"},
};

int ancla = -1;          // where the line or rectangle being dragged was pressed; -1 for none
int extremo = -1;        // the cell it is dragged to now
bool anulado = false;    // cancelled: the stroke paints nothing more until every button is up
bool vista[CELDAS] = {}; // cells showing the brush's picture ahead of the release

// The cells the line or rectangle from `ancla` to `extremo` covers.
void cubre(bool (&dentro)[CELDAS]) {
    for (bool& d : dentro)
        d = false;
    if (es_criatura(tag)) {
        dentro[extremo] = true;
        return;
    }
    if (forma_elegida == forma::recta) {
        recorre_recta(ancla, extremo, [&dentro](int k) { dentro[k] = true; });
        return;
    }
    const int c1 = std::min(ancla / FILAS, extremo / FILAS),
              c2 = std::max(ancla / FILAS, extremo / FILAS);
    const int r1 = std::min(ancla % FILAS, extremo % FILAS),
              r2 = std::max(ancla % FILAS, extremo % FILAS);
    for (int c = c1; c <= c2; ++c)
        for (int r = r1; r <= r2; ++r)
            dentro[FILAS * c + r] =
                forma_elegida == forma::bloque || c == c1 || c == c2 || r == r1 || r == r2;
}

// The cell shows the brush's picture; what it holds stays as it is until the release.
void muestra_pincel(cboton& celda) {
    char propio[sizeof celda.icon];
    copia_texto(propio, celda.icon);
    copia_texto(celda.icon, icono);
    dibuja_celda(celda);
    copia_texto(celda.icon, propio);
}

// Brings the cells shown up to the shape as it is now: only cells that would change show
// the brush, and only cells whose showing changes are drawn.
void muestra_vista() {
    bool dentro[CELDAS];
    cubre(dentro);
    for (int k = 0; k < CELDAS; ++k) {
        const bool cambia = dentro[k] && arreglo[k].inttag2 != tag;
        if (cambia == vista[k]) continue;
        vista[k] = cambia;
        if (cambia)
            muestra_pincel(arreglo[k]);
        else
            dibuja_celda(arreglo[k]);
    }
}

void quita_vista() {
    for (int k = 0; k < CELDAS; ++k) {
        if (!vista[k]) continue;
        vista[k] = false;
        dibuja_celda(arreglo[k]);
    }
}

// The release: the cells shown take the brush. They already show it, so only what they
// hold changes; the creature brush also takes any other creature off.
void pinta_vista() {
    if (es_criatura(tag)) quita_otras_criaturas(extremo);
    for (int k = 0; k < CELDAS; ++k) {
        if (!vista[k]) continue;
        vista[k] = false;
        copia_texto(arreglo[k].icon, icono);
        arreglo[k].inttag2 = tag;
        anota_pintada(k);
    }
    junta_pintadas();
    ancla = -1;
    refresca_titulo(); // behaviour: titulo
}

// The clicked cell's area of its code, or with Ctrl every cell of it; each changed cell is
// drawn once.
void rellena(int slot) {
    const std::int16_t viejo = arreglo[slot].inttag2;
    if (es_criatura(tag)) {
        quita_otras_criaturas(slot);
        pinta_celda(arreglo[slot]);
        return;
    }
    if (viejo == tag) return;
    if ((mayusculas() & dos::mayusculas::CTRL) != 0) {
        for (int k = 0; k < CELDAS; ++k)
            if (arreglo[k].inttag2 == viejo) pinta_celda(arreglo[k]);
        return;
    }
    // A cell painted is no longer of the old code, so none is taken twice.
    std::vector<int> pendientes = {slot};
    pinta_celda(arreglo[slot]);
    while (!pendientes.empty()) {
        const int k = pendientes.back();
        pendientes.pop_back();
        const int c = k / FILAS, r = k % FILAS;
        const int vecinos[4][2] = {{c - 1, r}, {c + 1, r}, {c, r - 1}, {c, r + 1}};
        for (const auto& v : vecinos) {
            if (v[0] < 0 || v[0] >= COLUMNAS || v[1] < 0 || v[1] >= FILAS) continue;
            const int n = FILAS * v[0] + v[1];
            if (arreglo[n].inttag2 != viejo) continue;
            pinta_celda(arreglo[n]);
            pendientes.push_back(n);
        }
    }
}

void muestra_forma() {
    cboton& b = arreglo[SLOT_FORMAS];
    copia_texto(b.icon, FORMA[static_cast<int>(forma_elegida)].icono);
    b.actualizar();
}

} // namespace

const char* nombre_forma(forma f) {
    return FORMA[static_cast<int>(f)].nombre;
}

void elige_forma(forma f) {
    enciende_linea_estado();
    deja_seleccion();
    forma_elegida = f;
    muestra_forma();
}

char formas(cboton* /*me*/) {
    const int paso = botones_raton == 2 ? FORMAS - 1 : 1;
    elige_forma(static_cast<forma>((static_cast<int>(forma_elegida) + paso) % FORMAS));
    return ACCION_SIGUE;
}

bool forma_en_celda(int slot, bool nuevo) {
    if (nuevo) anulado = false;
    if (forma_elegida == forma::punto) return false; // behaviour: formas
    if (anulado) return true;
    if (forma_elegida == forma::relleno) {
        if (nuevo) rellena(slot);
        return true;
    }
    if (nuevo || ancla < 0) ancla = slot;
    extremo = slot;
    muestra_vista();
    return true;
}

void forma_tras_raton(bool izquierdo, bool derecho) {
    if (ancla < 0) return;
    if (izquierdo && derecho) {
        quita_vista();
        ancla = -1;
        anulado = true;
    } else if (!izquierdo && !derecho) {
        pinta_vista();
    } else {
        muestra_vista(); // a brush chosen mid-drag by a key shows at once
    }
}
