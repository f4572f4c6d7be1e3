// platform/video: the machine's pictures.
//   What it is: the graphics screen, 640 x 480 colour numbers 0..15 drawn in the old graphics
//   library's terms (this header, graficos.cpp); the small stroked font (letra.cpp, its
//   stroke table made at build time by fuente/genera_letra.cpp from Hershey's Roman Simplex);
//   the 80 x 25 text screen and console (texto_pantalla.cpp, drawn by pinta_texto.cpp); the
//   8 x 16 console font (consola_psf.h).
//   Settings: none.
//   Limits: one fill pattern (solid), one stroked font; everything is clipped to the screen
//   and nothing is written past it.
//   Depends on: the machine's core; the console font's file (Debian's console-data), read by
//   whatever the program links as lee_fuente_consola (quorrel_consola_gz natively).
#pragma once

#include <cstdint>

constexpr int ANCHO_PANTALLA = 640;
constexpr int ALTO_PANTALLA = 480;

constexpr int RELLENO_SOLIDO = 1; // the only fill pattern in use
constexpr int LETRA_PEQUENA = 2;  // the small stroked font
constexpr int HORIZONTAL = 0;     // text directions
constexpr int VERTICAL = 1;       // reads bottom to top

// Enters 640 x 480 16-colour graphics mode (screen cleared to 0). The driver number 0 asks
// for detection; both numbers are filled in. The path is where the old library looked for
// its driver files: this machine needs none, so it is accepted and not used.
void initgraph(std::int16_t* controlador, std::int16_t* modo, const char* ruta);
void closegraph();     // leaves graphics mode
void restorecrtmode(); // back to the text mode that was on before initgraph

void setcolor(int color);                  // colour of line and outtextxy
void setfillstyle(int patron, int color);  // fill of bar (pattern 1: solid)
void bar(int x1, int y1, int x2, int y2);  // both corners included, no outline
void line(int x1, int y1, int x2, int y2); // one pixel wide, both end points included
void putpixel(int x, int y, int color);
unsigned getpixel(int x, int y); // what putpixel wrote; 0 outside the screen
// A row of `n` pixels from (x, y) rightwards at once, as that many putpixel and getpixel
// calls would: colores[i] goes to (x + i, y) unless it is `transparente` (by default -1,
// which no colour number is).
void pon_pixeles(int x, int y, const std::int16_t* colores, int n, int transparente = -1);
void lee_pixeles(int x, int y, std::int16_t* colores, int n);

// Font 2 is the small stroked font; size is a multiplier from 1 to 10 (4 the base size; one
// outside is taken as the nearest); direction 0 is horizontal, 1 vertical reading bottom to
// top. (x, y) is the text's top left corner.
// Codes are code page 437.
void settextstyle(int font, int direccion, int tamano);
void outtextxy(int x, int y, const char* texto);
// outtextxy, but only the text's pixels inside the rectangle (both corners included) are drawn:
// a text too long for its place is cut at the rectangle's edges.
void outtextxy_recortado(int x, int y, const char* texto, int x1, int y1, int x2, int y2);
