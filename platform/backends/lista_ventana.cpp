// The backends of a native program with a window: the window, its default, and the headless
// machine (QUORREL_VIDEO=headless).
#include "platform/backends/headless/sin_ventana.h"
#include "platform/backends/sdl/sdl.h"
#include "platform/core/maquina.h"

std::span<const maquina::backend* const> maquina::backends_del_programa() {
    static const backend* const lista[] = {&backend_sdl(), &backend_sin_ventana()};
    return lista;
}
