// Blocks of a stage: a rectangle of its cells taken out, and put back in, at another place or
// in another stage, under the grid's one-creature rule.
#pragma once

#include "editor/etapa.h"

#include <cstdint>

// A rectangle of the grid: its top-left cell and its size, rows and columns from 0.
struct zona {
    int fila = 0, columna = 0, ancho = COLUMNAS, alto = FILAS;
};
constexpr bool zona_valida(const zona& z) {
    return z.ancho >= 1 && z.alto >= 1 && z.fila >= 0 && z.columna >= 0 &&
           z.fila + z.alto <= FILAS && z.columna + z.ancho <= COLUMNAS;
}

// A block's cells: row r, column c of the block at celdas[r][c]; a block is never bigger than
// the grid.
struct bloque {
    int ancho = 0, alto = 0;
    std::int16_t celdas[FILAS][COLUMNAS] = {};
};

// The cells of `z` (a valid zone) as a block.
bloque copia_bloque(const etapa& e, const zona& z);
// Puts the block with its top-left cell at row `fila`, column `columna` (which may lie off the
// grid), clipped to the grid. When a cell that lands holds the creature, every creature
// outside the cells that landed goes: the grid keeps the one that came with the block.
void pega_bloque(etapa& e, const bloque& b, int fila, int columna);
