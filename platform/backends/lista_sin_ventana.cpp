// The backends of a native program without a window: the headless machine alone.
#include "platform/backends/headless/sin_ventana.h"
#include "platform/core/maquina.h"

std::span<const maquina::backend* const> maquina::backends_del_programa() {
    static const backend* const lista[] = {&backend_sin_ventana()};
    return lista;
}
