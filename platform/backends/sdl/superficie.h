// The window's picture: where a frame goes in the window surface, and the frame scaled into it
// pixel for pixel (each picture pixel a square block), with the pointer's arrow over it.
#pragma once

#include "platform/core/backend.h"

#include <SDL.h>

namespace maquina::sdl {

// A frame's place in a surface: its scale and the surface pixel of its top left corner.
struct colocacion {
    int escala, x, y;
};

// Centred at the largest integer scale that fits w x h; scale 1 when none fits (the surface
// then shows the middle of the picture).
colocacion coloca(int w, int h, int ancho, int alto);
// The largest scale at which the 640 x 480 screen fits an area of w x h, at least 1.
int escala_que_cabe(int w, int h);

// Draws zone z of frame f into s placed at c; returns the surface rectangle it drew (w 0 when
// none of it is on the surface). Only whole blocks are drawn.
SDL_Rect pinta_zona(SDL_Surface* s, const colocacion& c, const fotograma& f, const zona& z);
void pinta_flecha(SDL_Surface* s, const colocacion& c, const fotograma& f); // when shown
// The whole surface: black around the picture, the picture, the arrow.
void pinta_todo(SDL_Surface* s, const colocacion& c, const fotograma& f);

// A surface pixel to the screen's 640 x 480 pixels (the pointer reports those in every mode),
// clamped to the screen.
void al_puntero(const colocacion& c, int ancho, int alto, long px, long py, int& x, int& y);

} // namespace maquina::sdl
