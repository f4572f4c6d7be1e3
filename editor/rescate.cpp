// The rescue copy ETAPA_.RES. Every way out of the program passes here: the end of the main
// loop, and exit (Esc in a box, a popup or a region wait, the window closed, a signal).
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
}

void escribe_rescate() {
    if (escrito || ruta_rescate[0] == '\0' || !hay_cambios()) return; // behaviour: rescate
    escrito = true;
    etapa e{};
    etapa_de_rejilla(e);
    unsigned char bytes[BYTES_ETAPA];
    bytes_de_etapa(e, bytes);
    const dos::escritura resultado = dos::reemplaza_archivo(ruta_rescate, bytes, sizeof bytes);
    char completa[dos::LARGO_COMPLETA];
    std::string host;
    const std::string donde =
        dos::ruta_completa(ruta_rescate, completa, host) ? host : std::string(ruta_rescate);
    if (resultado == dos::escritura::bien) {
        std::fprintf(stderr, "Quorrel Editor: the unsaved painting is kept in %s\n", donde.c_str());
        return;
    }
    std::fprintf(stderr, "Quorrel Editor: the unsaved painting could not be kept in %s (%s)\n",
                 donde.c_str(), dos::motivo(resultado));
}
