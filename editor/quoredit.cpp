// The editor's entry: the stage folder and the machine's settings first, then graphics mode for
// the screen object's lifetime, the layout, a stage given on the command line, the loop.
#include "editor/abrir_etapa.h"
#include "editor/cambios.h"
#include "editor/editor.h"
#include "editor/pantalla.h"
#include "editor/rescate.h"
#include "platform/core/arranque.h"
#include "platform/core/salida.h"
#include "platform/disk/carpeta_de_etapas.h"
#include "platform/disk/unidades.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
        std::fprintf(stderr, "usage: quoredit [STAGE]\n");
        return salida::AJUSTE_MALO;
    }
    // Every setting is checked before anything else is said. // behaviour: ajustes-primero
    char etapa[dos::LARGO_COMPLETA];
    const maquina::carpeta_elegida carpeta =
        maquina::elige_carpeta_de_etapas(argc == 2 ? argv[1] : nullptr, etapa);
    maquina::enciende();
    if (carpeta == maquina::carpeta_elegida::propia)
        std::fprintf(stderr, "quoredit: the stages are in %s\n", maquina::carpeta_c().c_str());
    elige_dibujos();
    pantalla grafica;
    dispone_pantalla();
    prepara_rescate();
    if (etapa[0] != '\0' && abre_etapa(etapa)) refresca_titulo();
    bucle_principal();
    escribe_rescate(); // before the closing text, whose key wait may never end
    return 0;
}
