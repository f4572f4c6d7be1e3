// The web backend ("web"): the screen in the page's canvas, the browser's mouse and keys as
// DOS sees them, the clock, and the speaker through WebAudio (pagina.js).
//   Settings: none of its own; the page (index.html) holds the canvas "pantalla".
//   Limits: one canvas; the program's loops and delays give the browser its turn only in
//   `espera`, through ASYNCIFY; the arrow is drawn on a canvas of its own over the screen.
//   Depends on: the machine's core, emscripten; the page's files (pagina.js, index.html) beside
//   it, and the native build's template folder for the pictures and sample stages it carries.
#pragma once

#include "platform/core/backend.h"

namespace maquina {

const backend& backend_web();

} // namespace maquina
