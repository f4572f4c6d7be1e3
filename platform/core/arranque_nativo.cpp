// Which backend the machine starts on in the native build.
#include "platform/core/maquina.h"
#include "platform/backends/headless/sin_ventana.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace maquina {

// QUORREL_VIDEO picks the window (sdl, the default) or the scripted headless machine.
void arranca_desde_ajustes() {
    const char* video = std::getenv("QUORREL_VIDEO");
    if (video == nullptr || std::strcmp(video, "sdl") == 0) {
        arranca_con(backend_sdl());
    } else if (std::strcmp(video, "headless") == 0) {
        arranca_con(backend_sin_ventana(), sin_ventana::adelanta);
    } else {
        std::fprintf(stderr, "QUORREL_VIDEO: unknown value '%s' (expected sdl or headless)\n",
                     video);
        std::exit(2);
    }
}

} // namespace maquina
