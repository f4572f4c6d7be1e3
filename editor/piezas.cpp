// Mirroring and joining through the pieces' table. A rule keeps a cell's kind, so what each
// cell sees of its neighbours never changes while cells are chosen: one pass, in any order,
// gives the joined stage.
#include "editor/piezas.h"

namespace {

const pieza* pieza_de(std::int16_t codigo) {
    return codigo >= 0 && codigo <= ULTIMO_CODIGO ? &PIEZAS.piezas[codigo] : nullptr;
}

// A code's kind, and its mirror image; codes outside the table have no kind and no mirror.
int clase_de(std::int16_t codigo) {
    const pieza* p = pieza_de(codigo);
    return p == nullptr ? 0 : p->clase;
}

std::int16_t espejo_de(std::int16_t codigo, eje como) {
    const pieza* p = pieza_de(codigo);
    if (p == nullptr) return codigo;
    // behaviour: espejo-sin-pieza
    return como == eje::izquierda_derecha ? p->espejo_x : p->espejo_y;
}

int clase_en(const etapa& e, int r, int c) {
    if (r < 0 || r >= FILAS || c < 0 || c >= COLUMNAS) return 0;
    return clase_de(e.matriz[r][c]);
}

// The piece the rules give the cell, or its own code when no rule applies to it.
std::int16_t elegida(const etapa& e, int r, int c) {
    const std::int16_t codigo = e.matriz[r][c];
    const pieza* p = pieza_de(codigo);
    if (p == nullptr || p->clase == 0 || p->decorativa) return codigo;
    const int k = p->clase;
    const int patron =
        (clase_en(e, r - 1, c) == k ? NORTE : 0) | (clase_en(e, r, c + 1) == k ? ESTE : 0) |
        (clase_en(e, r + 1, c) == k ? SUR : 0) | (clase_en(e, r, c - 1) == k ? OESTE : 0);
    return PIEZAS.reglas[k][patron];
}

} // namespace

void espeja(etapa& e, const zona& z, eje como) {
    const bloque b = copia_bloque(e, z);
    for (int r = 0; r < z.alto; ++r)
        for (int c = 0; c < z.ancho; ++c) {
            const int rb = como == eje::arriba_abajo ? z.alto - 1 - r : r;
            const int cb = como == eje::izquierda_derecha ? z.ancho - 1 - c : c;
            e.matriz[z.fila + r][z.columna + c] = espejo_de(b.celdas[rb][cb], como);
        }
}

std::vector<lugar> junta_alrededor(etapa& e, const std::vector<lugar>& tocadas) {
    bool mirar[FILAS][COLUMNAS] = {};
    for (const lugar& l : tocadas) {
        const lugar cerca[] = {l,
                               {l.fila - 1, l.columna},
                               {l.fila, l.columna + 1},
                               {l.fila + 1, l.columna},
                               {l.fila, l.columna - 1}};
        for (const lugar& v : cerca)
            if (v.fila >= 0 && v.fila < FILAS && v.columna >= 0 && v.columna < COLUMNAS)
                mirar[v.fila][v.columna] = true;
    }
    std::vector<lugar> cambiadas;
    for (int r = 0; r < FILAS; ++r)
        for (int c = 0; c < COLUMNAS; ++c) {
            if (!mirar[r][c]) continue;
            const std::int16_t nueva = elegida(e, r, c);
            if (nueva == e.matriz[r][c]) continue;
            e.matriz[r][c] = nueva;
            cambiadas.push_back({r, c});
        }
    return cambiadas;
}

std::vector<lugar> junta_etapa(etapa& e) {
    std::vector<lugar> todas;
    for (int r = 0; r < FILAS; ++r)
        for (int c = 0; c < COLUMNAS; ++c)
            todas.push_back({r, c});
    return junta_alrededor(e, todas);
}
