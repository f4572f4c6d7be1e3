// Blocks of a stage: copying a rectangle of cells out and pasting it back in, clipped.
#include "editor/bloques.h"

#include "editor/herramientas.h"

// Copying trusts the zone to lie inside the grid, while pasting walks the grid's own cells, so a
// block hanging over an edge is clipped without extra checks.
bloque copia_bloque(const etapa& e, const zona& z) {
    bloque b;
    b.ancho = z.ancho;
    b.alto = z.alto;
    for (int r = 0; r < z.alto; ++r)
        for (int c = 0; c < z.ancho; ++c)
            b.celdas[r][c] = e.matriz[z.fila + r][z.columna + c];
    return b;
}

void pega_bloque(etapa& e, const bloque& b, int fila, int columna) {
    const auto dentro = [&](int r, int c) {
        return r >= fila && r < fila + b.alto && c >= columna && c < columna + b.ancho;
    };
    // Settled in a full pass before any write, since cells visited ahead of the landing creature
    // may need clearing; a creature clipped off the grid does not count.
    bool trae_criatura = false;
    for (int r = 0; r < FILAS; ++r)
        for (int c = 0; c < COLUMNAS; ++c)
            if (dentro(r, c) && es_criatura(b.celdas[r - fila][c - columna])) trae_criatura = true;
    // behaviour: una-criatura
    for (int r = 0; r < FILAS; ++r)
        for (int c = 0; c < COLUMNAS; ++c) {
            // With fila at -1, grid row 0 takes block row 1.
            if (dentro(r, c))
                e.matriz[r][c] = b.celdas[r - fila][c - columna];
            else if (trae_criatura && es_criatura(e.matriz[r][c]))
                e.matriz[r][c] = 0;
        }
}
