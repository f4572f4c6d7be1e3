// Undo and redo of painting: a history of steps (a stroke, a new stage, an opened stage), each
// holding only the codes of the cells it changed.
#pragma once

void abre_paso();   // a new stage or an opened one begins a step of its own
bool sigue_trazo(); // a cell is about to be painted: true when this begins a new stroke
void cierra_paso(); // the step going on, if any, ends; one that changed no code is not kept
void anula_paso();  // the step going on is taken back: the grid returns to where it began
void deshace();     // Ctrl+Z: the last step done is undone; nothing when there is none
void rehace();      // Ctrl+Y: the last step undone is done again; nothing when there is none
