// Joining while painting: the cells an action painted are noted as it paints them, and
// joined once it has painted them all, so a shape's cells see each other.
#include "editor/juntar.h"

#include "editor/etapa.h"
#include "editor/globales.h"
#include "editor/herramientas.h"
#include "editor/piezas.h"

#include <vector>

bool juntando = false;

namespace {

std::vector<lugar> pintadas;

} // namespace

void cambia_juntar() {
    juntando = !juntando;
}

void anota_pintada(int slot) {
    if (juntando) pintadas.push_back({slot % FILAS, slot / FILAS});
}

void junta_pintadas() { // behaviour: juntar
    if (pintadas.empty()) return;
    etapa e;
    etapa_de_rejilla(e);
    for (const lugar& l : junta_alrededor(e, pintadas))
        pon_codigo(arreglo[FILAS * l.columna + l.fila], e.matriz[l.fila][l.columna]);
    pintadas.clear();
}
