// Where the pictures come from: the stage folder when it holds any, else the template folder
// installed with the program; a word at start when neither has them, for the tool bar would be
// blank buttons and nothing else would say why.
#include "editor/editor.h"

#include "platform/disk/disco.h"
#include "platform/disk/unidades.h"

#include <cstdio>

void elige_dibujos() {
    dos::find_t hallado;
    // A stage folder's own pictures win, all of them: one it lacks stays blank, as etapa png
    // draws it.
    if (dos::_dos_findfirst("*.icc", 0, &hallado) == 0) return; // behaviour: sin-dibujos
    maquina::usa_plantilla();
    if (std::FILE* f = dos::abre_propio("hojas.icc")) {
        std::fclose(f);
        return;
    }
    const std::string& plantilla = maquina::carpeta_plantilla();
    std::fprintf(stderr, "quoredit: no pictures in %s, nor in %s\n", maquina::carpeta_c().c_str(),
                 plantilla.empty() ? "a template folder beside the program (not installed?)"
                                   : plantilla.c_str());
}
