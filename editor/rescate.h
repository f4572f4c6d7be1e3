// The rescue copy: painting not saved when the program ends is kept as ETAPA_.RES in the
// start folder of drive C:, a stage file the open dialog lists like any other.
#pragma once

// At start: notes the start folder, and has every way out (exit included) write the copy.
void prepara_rescate();
// Writes the copy once, if the grid differs from what was last saved, opened or started new;
// says on standard error where it went, or that it could not be written.
void escribe_rescate();
