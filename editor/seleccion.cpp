// The selection tool: the rectangle selected and its dashed outline, drawn over the cells of
// its border whenever they are drawn, so whatever redraws a cell keeps it; the drag that
// marks a new one and the drag that moves it; the keys that copy, cut, paste, delete and
// mirror it.
#include "editor/seleccion.h"

#include "editor/bloques.h"
#include "editor/cambios.h"
#include "editor/deshacer.h"
#include "editor/etapa.h"
#include "editor/globales.h"
#include "editor/herramientas.h"
#include "editor/linea_estado.h"
#include "editor/piezas.h"
#include "editor/texto_etapa.h"
#include "platform/core/portapapeles.h"
#include "platform/video/graficos.h"
#include "toolkit/lectura.h"
#include "toolkit/raton.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

bool seleccionando = false;

namespace {

//   gesture (the tool in use)             what it does
//   ------------------------------------  ---------------------------------------------------
//   press outside the selection, drag     a new selection from the pressed cell to the pointer
//   click outside it (no drag)            the selection ends
//   press inside it, drag                 its cells move with the pointer, leaving theirs empty
//   the right button during the move      the move is taken back
bool hay = false; // a rectangle is selected
zona sel;         // which
enum class gesto { ninguno, marca, mueve, anulado } en_curso = gesto::ninguno;
int ancla = -1;                          // the cell pressed
etapa antes{};                           // a move's grid as it began
zona de_donde;                           // the selection as the move began
bloque movido;                           // its cells
int fila_raton = -1, columna_raton = -1; // the grid cell under the pointer, -1 off the grid

bool dentro(const zona& z, int r, int c) {
    return r >= z.fila && r < z.fila + z.alto && c >= z.columna && c < z.columna + z.ancho;
}

// Draws again the cells of the border of `z`; each draws its share of the outline.
void redibuja_borde(const zona& z) {
    for (int r = z.fila; r < z.fila + z.alto; ++r)
        for (int c = z.columna; c < z.columna + z.ancho; ++c)
            if (r == z.fila || r == z.fila + z.alto - 1 || c == z.columna ||
                c == z.columna + z.ancho - 1)
                dibuja_celda(arreglo[FILAS * c + r]);
}

// The selection becomes `nueva` (none when `sigue` is false): the old outline goes, the cells
// under it drawn again as they are, and the new one shows.
void cambia_seleccion(bool sigue, const zona& nueva = {}) {
    const bool habia = hay;
    const zona vieja = sel;
    hay = sigue;
    sel = nueva;
    if (habia) redibuja_borde(vieja);
    if (hay) redibuja_borde(sel);
}

// The grid takes the codes of `e`; only the cells that change are drawn.
void aplica(const etapa& e) {
    for (int k = 0; k < CELDAS; ++k)
        if (arreglo[k].inttag2 != e.matriz[k % FILAS][k / FILAS])
            pon_codigo(arreglo[k], e.matriz[k % FILAS][k / FILAS]);
}

// A change made by a key is an undo step of its own.
template <typename F> void en_un_paso(F&& cambio) {
    abre_paso();
    etapa e;
    etapa_de_rejilla(e);
    cambio(e);
    aplica(e);
    cierra_paso();
    refresca_titulo(); // behaviour: titulo
}

void rechaza() {
    tono(300);
}

void usa_herramienta() {
    enciende_linea_estado();
    if (seleccionando) return;
    seleccionando = true;
    // The selection stands in for the shape while it is in use, so only it shows pressed.
    arreglo[SLOT_FORMAS].reposo = 2;
    arreglo[SLOT_FORMAS].pulsado(2);
    arreglo[SLOT_SELECCION].reposo = 1; // behaviour: herramienta-pulsada
    arreglo[SLOT_SELECCION].pulsado(1);
}

// The cells the move has them on: the block where the pointer has taken it, the cells it left
// empty, the grid's edge cutting it off.
void sigue_movimiento(int r, int c) {
    const int dr = r - ancla % FILAS, dc = c - ancla / FILAS;
    etapa e = antes;
    for (int i = 0; i < de_donde.alto; ++i)
        for (int j = 0; j < de_donde.ancho; ++j)
            e.matriz[de_donde.fila + i][de_donde.columna + j] = 0;
    pega_bloque(e, movido, de_donde.fila + dr, de_donde.columna + dc);
    const int f1 = std::max(0, de_donde.fila + dr), c1 = std::max(0, de_donde.columna + dc);
    const int f2 = std::min(FILAS, de_donde.fila + dr + de_donde.alto);
    const int c2 = std::min(COLUMNAS, de_donde.columna + dc + de_donde.ancho);
    cambia_seleccion(true, zona{f1, c1, c2 - c1, f2 - f1});
    aplica(e);
}

} // namespace

char seleccion(cboton* /*me*/) {
    usa_herramienta();
    return ACCION_SIGUE;
}

void deja_seleccion() {
    if (!seleccionando) return;
    seleccionando = false;
    en_curso = gesto::ninguno;
    cambia_seleccion(false);
    arreglo[SLOT_SELECCION].reposo = 2;
    arreglo[SLOT_SELECCION].pulsado(2);
    arreglo[SLOT_FORMAS].reposo = 1;
    arreglo[SLOT_FORMAS].pulsado(1);
}

bool seleccion_en_celda(int slot, bool nuevo) {
    if (!seleccionando) return false; // behaviour: seleccion
    const int r = slot % FILAS, c = slot / FILAS;
    if (nuevo) {
        ancla = slot;
        if (hay && dentro(sel, r, c)) {
            en_curso = gesto::mueve;
            etapa_de_rejilla(antes);
            de_donde = sel;
            movido = copia_bloque(antes, sel);
        } else {
            en_curso = gesto::marca;
            cambia_seleccion(false);
        }
        return true;
    }
    if (en_curso == gesto::mueve) {
        sigue_movimiento(r, c);
    } else if (en_curso == gesto::marca && (hay || slot != ancla)) {
        // Once the pointer has left the cell pressed, the rectangle spans them both.
        const int r0 = ancla % FILAS, c0 = ancla / FILAS;
        const zona z{std::min(r, r0), std::min(c, c0), std::abs(c - c0) + 1, std::abs(r - r0) + 1};
        if (!hay || z.fila != sel.fila || z.columna != sel.columna || z.ancho != sel.ancho ||
            z.alto != sel.alto)
            cambia_seleccion(true, z);
    }
    return true;
}

void seleccion_tras_raton(bool izquierdo, bool derecho, std::int16_t x, std::int16_t y) {
    fila_raton = columna_raton = -1;
    for (int k = 0; k < CELDAS; ++k) {
        const coordenada& c = arreglo[k].coord;
        if (c.x1 < x && x < c.x2 && c.y1 < y && y < c.y2) {
            fila_raton = k % FILAS;
            columna_raton = k / FILAS;
        }
    }
    if (!izquierdo && !derecho) {
        en_curso = gesto::ninguno;
    } else if (izquierdo && derecho && en_curso == gesto::mueve) {
        cambia_seleccion(true, de_donde);
        aplica(antes);
        en_curso = gesto::anulado;
    }
}

void borde_seleccion(int slot) {
    if (!hay || slot < 0 || slot >= CELDAS) return;
    const int r = slot % FILAS, c = slot / FILAS;
    if (!dentro(sel, r, c)) return;
    const int x1 = x_de_columna(c), y1 = y_de_fila(r);
    const int x2 = x1 + LADO_CELDA - 1, y2 = y1 + LADO_CELDA - 1;
    // Dashes of four, black and yellow, two pixels wide on the rectangle's inner edge: they
    // show over black and over any picture, and meet from cell to cell.
    const auto color = [](int a) { return a / 4 % 2 == 0 ? 0 : 14; };
    borrar_raton();
    for (int i = 0; i < 2; ++i) {
        for (int x = x1; x <= x2; ++x) {
            if (r == sel.fila) putpixel(x, y1 + i, color(x));
            if (r == sel.fila + sel.alto - 1) putpixel(x, y2 - i, color(x));
        }
        for (int y = y1; y <= y2; ++y) {
            if (c == sel.columna) putpixel(x1 + i, y, color(y));
            if (c == sel.columna + sel.ancho - 1) putpixel(x2 - i, y, color(y));
        }
    }
    sacar_raton();
}

void texto_seleccion(char (&texto)[40]) {
    if (hay)
        std::snprintf(texto, sizeof texto, "Seleccion %dx%d", sel.ancho, sel.alto);
    else
        std::snprintf(texto, sizeof texto, "Seleccion");
}

void selecciona_todo() {
    usa_herramienta();
    cambia_seleccion(true, zona{});
}

void copia_seleccion() {
    enciende_linea_estado();
    if (!hay) return rechaza();
    etapa e;
    etapa_de_rejilla(e);
    pon_portapapeles(texto_de_bloque(copia_bloque(e, sel)));
}

void borra_seleccion() {
    enciende_linea_estado();
    if (!hay) return rechaza();
    en_un_paso([](etapa& e) {
        for (int r = sel.fila; r < sel.fila + sel.alto; ++r)
            for (int c = sel.columna; c < sel.columna + sel.ancho; ++c)
                e.matriz[r][c] = 0;
    });
}

void corta_seleccion() {
    if (!hay) return rechaza();
    copia_seleccion();
    borra_seleccion();
}

void pega_seleccion() {
    enciende_linea_estado();
    bloque b;
    if (!bloque_de_texto("clipboard", lee_portapapeles(), b).empty()) return rechaza();
    // At the cell under the pointer; from the keyboard alone, where the selection is, or at
    // the grid's top-left.
    int fila = fila_raton, columna = columna_raton;
    if (fila < 0) {
        fila = hay ? sel.fila : 0;
        columna = hay ? sel.columna : 0;
    }
    usa_herramienta();
    cambia_seleccion(true, zona{fila, columna, std::min(b.ancho, COLUMNAS - columna),
                                std::min(b.alto, FILAS - fila)});
    en_un_paso([&](etapa& e) { pega_bloque(e, b, fila, columna); });
}

void espeja_seleccion_x() {
    enciende_linea_estado();
    en_un_paso([](etapa& e) { espeja(e, hay ? sel : zona{}, eje::izquierda_derecha); });
}

void espeja_seleccion_y() {
    enciende_linea_estado();
    en_un_paso([](etapa& e) { espeja(e, hay ? sel : zona{}, eje::arriba_abajo); });
}
