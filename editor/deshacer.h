// Undo and redo of painting: a history of steps (a stroke, a new stage, an opened stage), each
// holding only the cells it changed and the creature record.
#pragma once

void abre_paso();   // a new stage or an opened one begins a step of its own
void sigue_trazo(); // a cell is about to be painted: a stroke begins unless one is going on
void cierra_paso(); // the step going on, if any, ends; one that changed nothing is not kept
void deshace();     // Ctrl+Z: the last step done is undone; nothing when there is none
void rehace();      // Ctrl+Y: the last step undone is done again; nothing when there is none
