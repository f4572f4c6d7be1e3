// The rescue copy ETAPA_.RES. Every way out of the program passes here: the end of the main
// loop, and exit (Esc in a box, a popup or a region wait, the window closed, a signal); and
// the machine's keeping of what is unsaved, the program going on (the page hidden).
#include "editor/rescate.h"

#include "editor/cambios.h"
#include "editor/etapa.h"
#include "platform/disk/disco.h"
#include "platform/core/texto.h"
#include "toolkit/directorio.h"
#include "platform/core/salida.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

char ruta_rescate[dos::LARGO_COMPLETA + 12] = "";
bool escrito = false;

void al_salir() {
    escribe_rescate();
}

// Writes the stage to `ruta` by the safe whole-file write and says on standard error where it
// went, or why it could not be written there.
bool escribe_copia(const char* ruta, const etapa& e) {
    unsigned char bytes[BYTES_ETAPA];
    bytes_de_etapa(e, bytes);
    const dos::escritura resultado = dos::reemplaza_archivo(ruta, bytes, sizeof bytes);
    char completa[dos::LARGO_COMPLETA];
    std::string host;
    const std::string donde = dos::ruta_completa(ruta, completa, host) ? host : std::string(ruta);
    if (resultado == dos::escritura::bien) {
        std::fprintf(stderr, "Quorrel Editor: the unsaved painting is kept in %s\n", donde.c_str());
        return true;
    }
    std::fprintf(stderr, "Quorrel Editor: the unsaved painting could not be kept in %s (%s)\n",
                 donde.c_str(), dos::motivo(resultado));
    return false;
}

// The grid to the copy, when it differs from what was last saved, opened or started new.
void copia_rejilla() {
    if (ruta_rescate[0] == '\0' || !hay_cambios()) return; // behaviour: rescate
    etapa e{};
    etapa_de_rejilla(e);
    escribe_copia(ruta_rescate, e);
}

} // namespace

void prepara_rescate() {
    char carpeta[80];
    copia_texto(ruta_rescate, directorio_de_unidad(3, carpeta));
    const std::size_t largo = std::strlen(ruta_rescate);
    if (largo > 0 && ruta_rescate[largo - 1] != '\\') agrega_texto(ruta_rescate, "\\");
    agrega_texto(ruta_rescate, "ETAPA_.RES");
    escrito = false;
    static bool registrado = false;
    if (!registrado) registrado = salida::al_salir(al_salir); // behaviour: rescate
    salida::al_conservar(conserva_rescate);                   // behaviour: pagina-oculta
}

void escribe_rescate() {
    if (escrito) return;
    escrito = true;
    copia_rejilla();
}

void conserva_rescate() {
    if (!escrito) copia_rejilla();
}

void rescata_reemplazada(const etapa& e) {
    if (ruta_rescate[0] == '\0') return;
    // ETAPA_.001, ETAPA_.002, ...: names the open tool lists, beside the copy made at the end.
    // The name is taken by creating the file, so no file already there is ever replaced;
    // the safe write then fills it.
    const int carpeta_y_base = static_cast<int>(std::strlen(ruta_rescate)) - 3; // up to "RES"
    char ruta[sizeof ruta_rescate];
    for (int n = 1; n <= 999; ++n) {
        std::snprintf(ruta, sizeof ruta, "%.*s%03d", carpeta_y_base, ruta_rescate, n);
        std::FILE* nuevo = dos::fopen(ruta, "wbx");
        if (nuevo == nullptr) {
            dos::find_t hallado;
            if (dos::_dos_findfirst(ruta, dos::A_CARPETA, &hallado) == 0) continue; // taken
            escribe_copia(ruta, e); // the folder takes no new file: this says why
            return;
        }
        std::fclose(nuevo);
        if (!escribe_copia(ruta, e)) dos::unlink(ruta);
        return;
    }
    std::fprintf(stderr, "Quorrel Editor: the unsaved painting could not be kept (no free name "
                         "ETAPA_.001 to ETAPA_.999)\n");
}
