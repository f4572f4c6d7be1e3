// The editor's globals. The buttons carry explicit construction places so that they are
// numbered after hora, slot 0 first, and panel last (see globales.h).
#include "editor/globales.h"

cboton arreglo[BOTONES_EDITOR] ORDEN_GLOBAL(ORDEN_ARREGLO);
cboton panel ORDEN_GLOBAL(ORDEN_PANEL);
char camino[LARGO_RUTA] = "";
char icono[20] = "";
std::int16_t tag = 0;
char nom_arch_open[100] = "";
etapa mietapa = {};
