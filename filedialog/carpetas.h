// The file dialog's drive, page and folder actions, its three path buffers and its sort.
#pragma once

#include "toolkit/boton.h"

#include <cstdint>

constexpr int LARGO_RUTA = 80; // 79 characters and the terminator

extern char nuevaruta[LARGO_RUTA]; // the folder the dialog lists
extern char laruta[LARGO_RUTA];    // the dialog's start folder
extern char filepath[LARGO_RUTA];  // the dialog's file name pattern

char discoduro(cboton* me); // back to the start folder: "i"
char disco(cboton* me);     // the root of drive A:, or a message box when it cannot be read: "i"
char funcion2(cboton* me);  // next page: "d"
char funcion3(cboton* me);  // previous page: "c"
char carpeta(cboton* me);   // into the folder entry's folder (".." to the parent): "i"

// 1 when the pair stands in the wrong order, else 0.
int ascendentecad(const char* e, const char* f);
int descendentecad(const char* e, const char* f);

constexpr std::int16_t TIPO_CARPETA = 6;

// Exchange sort of the pointers p[0..cuantas-1] and their type pointers alongside; an entry
// of type 6 at position i is never moved away from it, so folders listed first keep their order.
void ordenarcad(char** p, int (*apunt)(const char*, const char*), std::int16_t cuantas,
                std::int16_t** tipo);
