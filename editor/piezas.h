// The pieces' table (made by the build from data/piezas.txt): each tile's kind and mirror
// images, and the rules that join walls and water; mirroring and joining a stage through it.
#pragma once

#include "editor/bloques.h"
#include "editor/etapa.h"
#include "editor/herramientas.h"

#include <cstdint>
#include <vector>

// Kinds are numbered from 1 in the order the table first names them; 0 is no kind.
constexpr int MAXIMO_CLASES = 8;
// A neighbour pattern: a bit for each neighbour of the same kind, north the highest, as the
// table writes them, NESW.
constexpr int NORTE = 8, ESTE = 4, SUR = 2, OESTE = 1;
constexpr int PATRONES = 16;

struct pieza {
    std::int8_t clase;     // 0: it joins nothing
    std::int16_t espejo_x; // the piece mirrored left to right
    std::int16_t espejo_y; // the piece mirrored top to bottom
    bool decorativa;       // never chosen by a rule
};
struct tabla_piezas {
    pieza piezas[ULTIMO_CODIGO + 1]; // by tile code; 0, the empty cell, joins nothing
    std::int16_t reglas[MAXIMO_CLASES + 1][PATRONES];
};
extern const tabla_piezas PIEZAS;

enum class eje { izquierda_derecha, arriba_abajo };
// Mirrors the cells of zone `z` (a valid one) within it, each piece swapped for its mirror
// image; codes outside the table have none.
void espeja(etapa& e, const zona& z, eje como);

// A cell given by its row and column, from 0.
struct lugar {
    int fila, columna;
};
// Chooses again, by its rule, the piece of each cell given and of each of their four
// neighbours, as a change to those cells changes what their neighbours see. Decorative pieces
// and cells of no kind stay. Returns the cells whose code changed, each once.
std::vector<lugar> junta_alrededor(etapa& e, const std::vector<lugar>& tocadas);
// Every cell of the stage; the cells whose code changed.
std::vector<lugar> junta_etapa(etapa& e);
