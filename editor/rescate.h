// The rescue copy: painting not saved when the program ends is kept as ETAPA_.RES in the
// start folder of drive C:, a stage file the open dialog lists like any other.
#pragma once

// At start: notes the start folder, has every way out (exit included) write the copy, and
// the machine's keeping of what is unsaved (salida::conserva) write it too.
void prepara_rescate();
// On the way out: writes the copy once, if the grid differs from what was last saved, opened
// or started new; says on standard error where it went, or that it could not be written.
void escribe_rescate();
// The same copy now, the program going on (the page hidden): written as often as asked, until
// the way out has written its own, which a copy kept before never prevents.
void conserva_rescate();

struct etapa;
// A new or an opened stage replaces a grid that holds unsaved painting: that grid `e` is kept
// at once as the first free ETAPA_.001 to ETAPA_.999 of the same folder, named on standard
// error.
void rescata_reemplazada(const etapa& e);
