// etapa runs where there is no display: its machine is always the headless one, started by
// etapas::prepara_maquina, so the window backend is left out of the program and neither SDL
// nor any display library is linked in. This takes its place for the machine's start-up from
// QUORREL_VIDEO, which etapa never reaches.
#include "platform/core/backend.h"

const maquina::backend& maquina::backend_sdl() {
    return backend_sin_ventana();
}
