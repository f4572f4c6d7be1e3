// The editor's globals. The buttons are built in the order hora, arreglo (slot 0 first),
// panel, so hora is button 1, slot k of arreglo is button k + 2 and panel is button 291.
#pragma once

#include "editor/etapa.h"
#include "filedialog/carpetas.h"
#include "toolkit/boton.h"

#include <cstdint>

constexpr int BOTONES_EDITOR = 289;
// The tool bar's buttons of the shapes and of the selection, in what was its empty gap.
constexpr int SLOT_FORMAS = 267, SLOT_SELECCION = 268;

extern cboton arreglo[BOTONES_EDITOR]; // 0-259 grid cells, 260-273 the tool bar
extern cboton panel;                   // the bottom panel
extern char camino[LARGO_RUTA];        // the working folder, ending in one backslash
extern char icono[20];                 // the brush's icon file
extern std::int16_t tag;               // the brush's tile code
extern char nom_arch_open[100];        // the current stage file
extern etapa mietapa;                  // the stage record
