// The page's one backend.
#include "platform/backends/web/web.h"
#include "platform/core/maquina.h"

// Returns a view of a static one-entry array, so it stays valid after the call.
std::span<const maquina::backend* const> maquina::backends_del_programa() {
    static const backend* const lista[] = {&backend_web()};
    return lista;
}
