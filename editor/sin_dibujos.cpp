// The word at start when the stage folder holds none of the pictures: the tool bar would be
// blank buttons, and nothing else would say why or where the pictures are.
#include "editor/editor.h"

#include "platform/disk/disco.h"
#include "platform/disk/unidades.h"

#include <cstdio>

void avisa_sin_dibujos() {
    dos::find_t hallado;
    if (dos::_dos_findfirst("*.icc", 0, &hallado) == 0) return; // behaviour: sin-dibujos
    std::fprintf(stderr, "quoredit: no pictures in %s; copy them from %s\n",
                 maquina::carpeta_c().c_str(), QUORREL_PLANTILLA);
}
