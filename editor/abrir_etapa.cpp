// The open tool: a stage file picked in the file dialog is read into mietapa and every grid
// cell takes the code and picture of its entry.
#include "editor/abrir_etapa.h"

#include "editor/cambios.h"
#include "editor/deshacer.h"
#include "editor/globales.h"
#include "editor/herramientas.h"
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

} // namespace

char abrir_etapa(cboton* /*me*/) {
    copia_texto(nom_arch_open, "etapa0.001"); // behaviour: esc-dialogo
    // A file picked in the dialog sets nom_arch_open to its full path; Esc leaves the default.
    abrir(0, 10, 4, 14, camino, "etapa?.*");
    if (!lee_etapa(nom_arch_open)) return ACCION_SIGUE;
    abre_paso();
    for (int k = 0; k < CELDAS; ++k) {
        const std::int16_t codigo = mietapa.matriz[k % FILAS][k / FILAS];
        char cadena[20];
        if (icono_de_codigo(codigo, cadena)) {
            arreglo[k].inttag2 = codigo;
            copia_texto(arreglo[k].icon, cadena);
        }
        arreglo[k].actualizar();
    }
    cierra_paso();
    marca_guardado();
    return ACCION_SIGUE;
}
