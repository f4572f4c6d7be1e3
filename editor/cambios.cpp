// The unsaved mark and the window title: "Quorrel Editor 1.0", then the stage's DOS name and
// host path once it has one, with a leading "*" while the grid differs from the one last
// saved, opened or started new. The mark compares codes, so painting a cell back as it was
// clears it again.
#include "editor/cambios.h"

#include "editor/etapa.h"
#include "editor/globales.h"
#include "platform/disk/disco.h"
#include "platform/core/texto.h"
#include "platform/core/titulo.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

std::int16_t guardado[CELDAS] = {}; // the grid at start is all empty

// The name part of the title, worked out again only when the name changes or a save may have
// created the file, since it looks the path up on the disk.
char nombre_visto[sizeof nom_arch_open] = "";
bool nombre_al_dia = false;
std::string parte_nombre;

const std::string& nombre_en_titulo() {
    if (!nombre_al_dia || std::strcmp(nombre_visto, nom_arch_open) != 0) {
        copia_texto(nombre_visto, nom_arch_open);
        nombre_al_dia = true;
        parte_nombre.clear();
        char completa[dos::LARGO_COMPLETA];
        std::string host;
        if (nom_arch_open[0] != '\0' && dos::ruta_completa(nom_arch_open, completa, host))
            parte_nombre = std::string(" - ") + completa + " (" + host + ")";
    }
    return parte_nombre;
}

} // namespace

void marca_guardado() {
    for (int k = 0; k < CELDAS; ++k)
        guardado[k] = arreglo[k].inttag2;
    nombre_al_dia = false;
    refresca_titulo();
}

bool hay_cambios() {
    for (int k = 0; k < CELDAS; ++k)
        if (arreglo[k].inttag2 != guardado[k]) return true;
    return false;
}

void refresca_titulo() {
    // behaviour: titulo
    const std::string texto =
        std::string(hay_cambios() ? "*" : "") + "Quorrel Editor 1.0" + nombre_en_titulo();
    pon_titulo(texto.c_str());
}
