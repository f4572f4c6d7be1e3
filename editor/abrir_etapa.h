// The open tool: pick a stage file, read it into the record and show it on the grid.
#pragma once

#include "toolkit/boton.h"

char abrir_etapa(cboton* me); // "z"

// Opens the stage of that DOS path as a pick in the file dialog does, one undo step; false,
// and nothing changed, when it cannot be read.
bool abre_etapa(const char* nombre);
