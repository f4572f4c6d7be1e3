// The rescue copy: painting not saved when the program ends is kept as ETAPA_.RES in the
// start folder of drive C:, a stage file the open dialog lists like any other.
#pragma once

// At start: notes the start folder, and has every way out (exit included) write the copy.
void prepara_rescate();
// Writes the copy once, if the grid differs from what was last saved, opened or started new;
// says on standard error where it went, or that it could not be written.
void escribe_rescate();

struct etapa;
// A new or an opened stage replaces a grid that holds unsaved painting: that grid `e` is kept
// at once as the first free ETAPA_.001 to ETAPA_.999 of the same folder, named on standard
// error.
void rescata_reemplazada(const etapa& e);
