// Joining while painting (the key J, off at start): every cell painted or erased, with any
// shape, and its neighbours take the piece the pieces' table calls for, in the same undo step.
#pragma once

extern bool juntando;
void cambia_juntar(); // J

// A grid cell just painted or erased: noted while joining is on.
void anota_pintada(int slot);
// At the end of each painting action: the cells noted and their neighbours are joined, and
// each cell that changes is drawn.
void junta_pintadas();
