// The undo history. A step stores, for each cell it changed, that cell as it is on the other
// side of the step, and likewise the creature record; undoing or redoing a step swaps them
// with the grid, so the same records serve both ways and only changed cells are redrawn.
#include "editor/deshacer.h"

#include "editor/cambios.h"
#include "editor/etapa.h"
#include "editor/globales.h"
#include "platform/core/texto.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

struct estado_celda {
    std::int16_t codigo;
    char icon[14];
};

struct cambio {
    std::int16_t slot;
    estado_celda estado;
};

// Its cells are cambios[end of the step before, fin).
struct paso {
    std::uint32_t fin;
    std::int16_t malo;
};

std::vector<cambio> cambios;
std::vector<paso> pasos;
std::size_t hechos = 0; // pasos[0, hechos) can be undone, the rest redone

// The grid as the step going on found it.
bool abierto = false;
estado_celda al_abrir[CELDAS];
std::int16_t malo_al_abrir = -1;

estado_celda estado_de(const cboton& celda) {
    estado_celda e{celda.inttag2, {}};
    copia_texto(e.icon, celda.icon);
    return e;
}

bool cambio_desde_abrir(int k) {
    return al_abrir[k].codigo != arreglo[k].inttag2 ||
           std::strcmp(al_abrir[k].icon, arreglo[k].icon) != 0;
}

std::uint32_t inicio_de(std::size_t n) {
    return n == 0 ? 0 : pasos[n - 1].fin;
}

void abre() {
    for (int k = 0; k < CELDAS; ++k)
        al_abrir[k] = estado_de(arreglo[k]);
    malo_al_abrir = malo;
    abierto = true;
}

// Swaps step n with the grid and redraws the cells it holds. The keys do not go back to the
// main loop, so the unsaved mark is brought up to date here.
void intercambia(std::size_t n) {
    paso& p = pasos[n];
    for (std::uint32_t i = inicio_de(n); i < p.fin; ++i) {
        cambio& c = cambios[i];
        cboton& celda = arreglo[c.slot];
        const estado_celda ahora = estado_de(celda);
        celda.inttag2 = c.estado.codigo;
        copia_texto(celda.icon, c.estado.icon);
        c.estado = ahora;
        celda.actualizar();
    }
    const std::int16_t ahora = malo;
    malo = p.malo;
    p.malo = ahora;
    refresca_titulo(); // behaviour: titulo
}

} // namespace

void abre_paso() {
    cierra_paso();
    abre();
}

void sigue_trazo() {
    if (!abierto) abre();
}

void cierra_paso() {
    if (!abierto) return;
    abierto = false;
    bool cambia = malo != malo_al_abrir;
    for (int k = 0; k < CELDAS && !cambia; ++k)
        cambia = cambio_desde_abrir(k);
    if (!cambia) return; // behaviour: deshacer
    // A new step drops the steps that were undone: the grid has left them behind.
    cambios.resize(inicio_de(hechos));
    pasos.resize(hechos);
    for (int k = 0; k < CELDAS; ++k)
        if (cambio_desde_abrir(k)) cambios.push_back({static_cast<std::int16_t>(k), al_abrir[k]});
    pasos.push_back({static_cast<std::uint32_t>(cambios.size()), malo_al_abrir});
    ++hechos;
}

void deshace() {
    cierra_paso();
    if (hechos == 0) return;
    --hechos;
    intercambia(hechos);
}

void rehace() {
    cierra_paso();
    if (hechos == pasos.size()) return;
    intercambia(hechos);
    ++hechos;
}
