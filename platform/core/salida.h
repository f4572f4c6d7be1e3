// The way out: the program's exit statuses, and the one function every exit of the program
// takes, so what must happen at the end (the rescue copy, the removal of the screen dumps,
// the backend's close) cannot be skipped by a new way out.
#pragma once

namespace salida {

constexpr int PUERTA = 0;      // the door (the quit tool, Esc in the main loop) or a closed window
constexpr int ESCAPE = 1;      // Esc in a message box or a popup menu: out at once, no closing text
constexpr int AJUSTE_MALO = 2; // a machine setting it cannot start with (one line on stderr)
constexpr int GUION_ACABADO = 3; // the headless script ran out while the program still waited
constexpr int SENAL = 128;       // plus the signal's number: SIGTERM, SIGHUP, SIGINT

// Ends the program with `estado`: the handlers given to al_salir run (last given, first run),
// then the process ends. Returning from main ends it the same way.
[[noreturn]] void termina(int estado);
// `accion` runs once at the end of the program, however it ends but by a signal's default
// action; false when it could not be registered.
bool al_salir(void (*accion)());

} // namespace salida
