// The headless backend: no window and no sound device; a virtual clock that moves on at
// once, input from a script (QUORREL_SCRIPT, or one given by prepara_guion), PNG shots, a
// tone log.
//   Settings: QUORREL_SCRIPT (the script's file), QUORREL_CLOCK (HH:MM of the time of day at
//   the start, 12:00 when unset), QUORREL_TONES (a file every ended tone is added to).
//   Limits: a script is read whole before the run; one tone at a time; a script that runs
//   out while the program still waits ends the run with status 3.
//   Depends on: the machine's core, libpng (archivo_png.cpp) for the shots.
// Below the backend, its test accessors (namespace prueba): only tests and tools use them.
#pragma once

#include "platform/core/backend.h"

#include <cstdint>
#include <string>
#include <vector>

namespace maquina {

const backend& backend_sin_ventana();

} // namespace maquina

namespace maquina::sin_ventana {

// The next opening takes its script from `texto` instead of the file QUORREL_SCRIPT names.
void prepara_guion(const std::string& texto);
void adelanta(std::uint64_t microsegundos); // the virtual clock moves on at once
// Reads a script as an opening would, taking nothing from it: empty when every line reads,
// otherwise the line that names the first fault ("QUORREL_SCRIPT line N: ...").
std::string revisa_guion(const std::string& texto);

} // namespace maquina::sin_ventana

// Test hooks of the headless machine: start a fresh machine on a script, and read back what
// it did.
namespace prueba {

// Starts the headless machine afresh: text mode, graphics memory and colour table as at
// power-on, pointer hidden at (320, 240), no keys waiting, no buttons down, tone log empty,
// the clock at QUORREL_CLOCK (12:00 when unset) and the drives read again from QUORREL_C and
// QUORREL_A. `guion` is the text of an input script. A script that cannot be read ends the
// process with status 2, as at start-up.
void arranca(const std::string& guion);

struct tono {
    unsigned hercios;
    unsigned milisegundos;
};
const std::vector<tono>& tonos(); // every tone that has ended, in order

std::uint64_t milisegundos(); // the virtual clock since arranca
const std::string& titulo();  // the window title as the program last set it
bool puntero_visible();
int ocultaciones(); // the pointer counter's hides outstanding (0: shown)

// What the screen shows now, without the pointer: 0x00RRGGBB, row by row, 640 x 480 in
// graphics mode, 640 x 400 in text mode.
std::vector<std::uint32_t> imagen(int& ancho, int& alto);
void foto(const std::string& ruta_png);

// The text screen: character and attribute of cell (columna, fila), 0-based.
unsigned char caracter(int columna, int fila);
unsigned char atributo(int columna, int fila);

} // namespace prueba
