// The unsaved mark: the grid's codes as they were last saved, opened or started new, and the
// window title that shows the stage being edited and whether it has changed since.
#pragma once

// The grid as it is now is the one just saved, opened or started new.
void marca_guardado();
// The grid's codes differ from those last saved, opened or started new.
bool hay_cambios();
// Shows the stage and the mark in the window title; call it after any change of the grid or
// of the stage's name (the main loop does after every click).
void refresca_titulo();
