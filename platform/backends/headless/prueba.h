// Test hooks of the headless machine: start a fresh machine on a script, and read back what
// it did. Only tests include this.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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
