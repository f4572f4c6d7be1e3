// The open tool: pick a stage file, read it into the record and show it on the grid.
#pragma once

#include "toolkit/boton.h"

char abrir_etapa(cboton* me); // "z"
