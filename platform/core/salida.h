// The way out: the program's exit statuses, and the one function every exit of the program
// takes, so what must happen at the end (the rescue copy, the removal of the screen dumps,
// the backend's close) cannot be skipped by a new way out; and what is kept at once when the
// end may come with no time left for it (a page hidden, which the browser may then discard).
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

// `accion` keeps what is unsaved now, the program going on: a backend runs it through conserva
// when the program may be ended with no warning (the page hidden). One at a time: a later one
// replaces it.
void al_conservar(void (*accion)());
// Runs what al_conservar gave, if anything.
void conserva();

} // namespace salida
