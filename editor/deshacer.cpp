// The undo history. A step stores, for each cell it changed, that cell's code as it is on the
// other side of the step; undoing or redoing a step swaps them with the grid, so the same
// records serve both ways and only changed cells are redrawn. Codes are what a save writes,
// and a cell's picture follows from its code, so the history holds nothing else.
#include "editor/deshacer.h"

#include "editor/cambios.h"
#include "editor/etapa.h"
#include "editor/globales.h"
#include "editor/herramientas.h"

#include <cstdint>
#include <vector>

namespace {

struct cambio {
    std::int16_t slot;
    std::int16_t codigo;
};

std::vector<cambio> cambios;
std::vector<std::uint32_t> pasos; // step n's cells are cambios[end of step n - 1, pasos[n])
std::size_t hechos = 0;           // pasos[0, hechos) can be undone, the rest redone

// The grid's codes as the step going on found them.
bool abierto = false;
std::int16_t al_abrir[CELDAS];

std::uint32_t inicio_de(std::size_t n) {
    return n == 0 ? 0 : pasos[n - 1];
}

void abre() {
    for (int k = 0; k < CELDAS; ++k)
        al_abrir[k] = arreglo[k].inttag2;
    abierto = true;
}

// Swaps step n with the grid and redraws the cells it holds. The keys do not go back to the
// main loop, so the unsaved mark is brought up to date here.
void intercambia(std::size_t n) {
    for (std::uint32_t i = inicio_de(n); i < pasos[n]; ++i) {
        cambio& c = cambios[i];
        const std::int16_t ahora = arreglo[c.slot].inttag2;
        pon_codigo(arreglo[c.slot], c.codigo);
        c.codigo = ahora;
    }
    refresca_titulo(); // behaviour: titulo
}

} // namespace

void abre_paso() {
    cierra_paso();
    abre();
}

bool sigue_trazo() {
    if (abierto) return false;
    abre();
    return true;
}

void cierra_paso() {
    if (!abierto) return;
    abierto = false;
    bool cambia = false;
    for (int k = 0; k < CELDAS && !cambia; ++k)
        cambia = al_abrir[k] != arreglo[k].inttag2; // behaviour: deshacer-codigos
    if (!cambia) return;                            // behaviour: deshacer
    // A new step drops the steps that were undone: the grid has left them behind.
    cambios.resize(inicio_de(hechos));
    pasos.resize(hechos);
    for (int k = 0; k < CELDAS; ++k)
        if (al_abrir[k] != arreglo[k].inttag2)
            cambios.push_back({static_cast<std::int16_t>(k), al_abrir[k]});
    pasos.push_back(static_cast<std::uint32_t>(cambios.size()));
    ++hechos;
}

void anula_paso() {
    if (!abierto) return;
    abierto = false;
    for (int k = 0; k < CELDAS; ++k)
        if (al_abrir[k] != arreglo[k].inttag2) pon_codigo(arreglo[k], al_abrir[k]);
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
