// Opening a stage: the file (picked in the file dialog, named on the command line or dropped on
// the window) is read into mietapa and every grid cell takes the code of its entry and that
// code's picture.
#include "editor/abrir_etapa.h"

#include "editor/cambios.h"
#include "editor/deshacer.h"
#include "editor/globales.h"
#include "editor/herramientas.h"
#include "editor/rescate.h"
#include "filedialog/abrir.h"
#include "platform/disk/disco.h"
#include "platform/core/texto.h"

#include <cstdint>
#include <cstdio>

namespace {

// Reads at most 520 bytes into mietapa from its start, low byte first; entries past the end
// of a short file keep what they held. False when the file cannot be opened.
bool lee_etapa(const char* nombre) {
    // Opened for reading only: a read-only stage can be opened and looked at.
    std::FILE* archivo = dos::fopen(nombre, "rb"); // behaviour: etapa-lectura
    if (archivo == nullptr) return false;
    unsigned char bytes[BYTES_ETAPA];
    const std::size_t leidos = std::fread(bytes, 1, sizeof bytes, archivo);
    std::fclose(archivo);
    etapa_de_bytes(bytes, leidos, mietapa);
    return true;
}

// The stage read into mietapa onto the grid, as one undo step.
void muestra_etapa() {
    if (hay_cambios()) {
        etapa vieja;
        etapa_de_rejilla(vieja);
        rescata_reemplazada(vieja); // behaviour: reemplazada-guardada
    }
    abre_paso();
    // Every code is kept as read, one outside the table too, so saving gives the file back.
    for (int k = 0; k < CELDAS; ++k)
        pon_codigo(arreglo[k], mietapa.matriz[k % FILAS][k / FILAS]);
    cierra_paso();
    marca_guardado();
}

} // namespace

char abrir_etapa(cboton* /*me*/) {
    // Only a file picked and read names the stage: Esc, or a file that cannot be read, leaves
    // the grid, the name and the title as they were.
    char antes[sizeof nom_arch_open];
    copia_texto(antes, nom_arch_open);
    nom_arch_open[0] = '\0';
    abrir(0, 10, 4, 14, camino, PATRON_ETAPAS);
    if (nom_arch_open[0] == '\0' || !lee_etapa(nom_arch_open)) { // behaviour: esc-abrir
        copia_texto(nom_arch_open, antes);
        return ACCION_SIGUE;
    }
    muestra_etapa();
    return ACCION_SIGUE;
}

bool abre_etapa(const char* nombre) {
    if (!lee_etapa(nombre)) return false;
    copia_texto(nom_arch_open, nombre);
    muestra_etapa();
    return true;
}
