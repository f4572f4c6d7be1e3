// The editor's start-up steps after graphics mode, its main loop and the quit tool.
#pragma once

#include "toolkit/boton.h"

void elige_dibujos();        // the stage folder's pictures or the template's; one line when neither
void toma_camino();          // camino: the working folder with one final backslash
void dispone_panel();        // the bottom panel, raised, without caption
void pone_titulo();          // the title, in the style the panel leaves in effect
void dispone_herramientas(); // the twelve tool buttons
void dispone_rejilla();      // the 260 grid cells
void dispone_pantalla();     // all of the above in order, with the empty brush
void bucle_principal();      // runs menu over slots 0..273 until it yields "s"
// After a dialog: when its screen area could not be put back, draws again all the editor
// owns (the grid, the panel with its title, the tool bar), so no dead dialog stays in sight.
void limpia_dialogo();

char salir(cboton* me); // the quit tool: "s"
