// The rescue copy ETAPA_.RES. Every way out of the program passes here: the end of the main
// loop, and exit (Esc in a box, a popup or a region wait, the window closed, a signal).
#include "editor/rescate.h"

#include "editor/cambios.h"
#include "editor/etapa.h"
#include "platform/disco.h"
#include "platform/texto.h"
#include "toolkit/directorio.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

namespace {

char ruta_rescate[dos::LARGO_COMPLETA + 12] = "";
bool escrito = false;

struct razon {
    dos::escritura resultado;
    const char* texto;
};
constexpr razon RAZONES[] = {
    {dos::escritura::nombre_invalido, "the path is too long for DOS"},
    {dos::escritura::sin_unidad, "the drive or folder is missing"},
    {dos::escritura::es_carpeta, "a folder has that name"},
    {dos::escritura::solo_lectura, "the file or folder is read-only"},
    {dos::escritura::sin_espacio, "the disk is full"},
    {dos::escritura::fallo, "the write failed"},
};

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
    if (!registrado) registrado = std::atexit(al_salir) == 0; // behaviour: rescate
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
    const razon* r = &RAZONES[std::size(RAZONES) - 1];
    for (const razon& k : RAZONES)
        if (k.resultado == resultado) r = &k;
    std::fprintf(stderr, "Quorrel Editor: the unsaved painting could not be kept in %s (%s)\n",
                 donde.c_str(), r->texto);
}
