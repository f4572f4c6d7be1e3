// The file dialog's drive, page and folder actions, and the sort of its entries.
#include "filedialog/carpetas.h"

#include "platform/disk/disco.h"
#include "platform/core/texto.h"
#include "toolkit/directorio.h"
#include "toolkit/ventana.h"

#include <cctype>
#include <cstring>
#include <utility>

// The drive and folder actions talk to the dialog through these buffers and their return code:
// nuevaruta names the folder to list next, and ACCION_RELEE asks for the listing.
char nuevaruta[LARGO_RUTA];
char laruta[LARGO_RUTA];
char filepath[LARGO_RUTA];

namespace {

char sin_diskette() {
    message(170, 190, 295, 120, "No se pudo accesar a ", "la unidad A:.", "Pintarel", 0);
    return ACCION_RELEE;
}

} // namespace

char discoduro(cboton* /*me*/) {
    dos::setdisk(2);
    dos::chdir("c:\\");
    copia_texto(nuevaruta, laruta);
    return ACCION_RELEE;
}

char disco(cboton* /*me*/) {
    // _chdrive counts drives from 1, so 1 is A:, while setdisk in discoduro counts from 0. On
    // failure nuevaruta is left alone.
    if (dos::_chdrive(1) != 0) return sin_diskette();
    if (dos::chdir("a:\\") != 0) return sin_diskette();
    copia_texto(nuevaruta, "a:\\");
    return ACCION_RELEE;
}

char funcion2(cboton* /*me*/) {
    return ACCION_DETALLE;
}

char funcion3(cboton* /*me*/) {
    return ACCION_CANCELA;
}

char carpeta(cboton* me) {
    char aux[LARGO_RUTA];
    // filepath holds the file name pattern but serves below as scratch for the joined path, so it
    // is kept here and put back on both outcomes.
    copia_texto(aux, filepath);
    copia_texto(filepath, nuevaruta);
    const std::size_t largo = std::strlen(filepath);
    const bool separa = largo == 0 || filepath[largo - 1] != '\\';
    const bool cabe =
        (!separa || agrega_texto(filepath, "\\")) && agrega_texto(filepath, me->caption_);
    // A path that no longer fits in the buffers is not entered: the same folder is listed again.
    if (cabe) { // behaviour: sin-cortes
        dos::chdir(filepath);
        if (std::strcmp(me->caption_, "..") == 0) {
            // For "c:\JUEGOS" this gives 2, and the call takes 3, counting from A: as 1.
            const int unidad = std::toupper(static_cast<unsigned char>(filepath[0])) - 'A';
            directorio_de_unidad(unidad + 1, filepath);
        }
        copia_texto(nuevaruta, filepath);
        dos::chdir(nuevaruta);
    }
    copia_texto(filepath, aux);
    return ACCION_RELEE;
}

int ascendentecad(const char* e, const char* f) {
    return std::strcmp(e, f) > 0 ? 1 : 0;
}

int descendentecad(const char* e, const char* f) {
    return std::strcmp(e, f) < 0 ? 1 : 0;
}

void ordenarcad(char** p, int (*apunt)(const char*, const char*), std::int16_t cuantas,
                std::int16_t** tipo) {
    for (int i = 0; i < cuantas; ++i) {
        for (int j = i; j < cuantas; ++j) {
            // After each pass over j, position i holds its final entry: with ascendentecad, C A B
            // becomes A C B, then A B C. Equal names give 0 and are not exchanged.
            if (apunt(p[i], p[j]) != 0 && *tipo[i] != TIPO_CARPETA) { // behaviour: lista-dialogo
                std::swap(p[i], p[j]);
                std::swap(tipo[i], tipo[j]);
            }
        }
    }
}
