// Effects on the adapter's colour table, reached through its ports (retrace wait, loading a
// palette, the four-ramp palette and its fade), and the two-tone bevel line.
#pragma once

#include <cstdint>

constexpr int TAM_PALETA = 768; // 256 entries of red, green, blue, 6 bits each

void EsperarRetrace();                 // returns when the next vertical retrace begins
void setpal(const unsigned char* pal); // loads all 256 entries, from entry 0
void coolpal(unsigned char* pal);      // fills the caller's buffer with the four ramps and loads it

// One step of the fade, in step with the display: at the start of the next retrace loads
// `pal` whole, and after each byte is written raises it by 1 below 63 (hacia_blanco) or
// lowers it by 1 above 0.
void paso_de_fundido(unsigned char* pal, bool hacia_blanco);

// The ramps fade to white and then to black, one step a frame, 128 frames; the colour table
// is left all black.
void desmaterializar();

// bevel 0 engraved (black over white), 1 raised (white over black), the second line two
// pixels lower; any other bevel draws nothing. The second line's colour stays set.
void linea(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::int16_t bevel);
