// The help box on F1: every tool, shape, key and gesture, in the toolkit's window.
#pragma once

// Opens the box over the grid, waits for any key or click, and puts the screen back.
void muestra_ayuda();
