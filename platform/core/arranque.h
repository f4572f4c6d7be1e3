// The machine's start at the moment the program chooses (it starts by itself on first use).
#pragma once

namespace maquina {

// Starts the machine on its backend now, checking the video settings and the backend's own
// (a window's scale, the headless script, tone log and clock): a bad one ends the program with
// one line on standard error and status 2 before the program has written anything else.
void enciende();

} // namespace maquina
