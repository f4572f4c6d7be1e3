// The one-line text input field.
#pragma once

#include <cstdint>

// A sunken white box with outer corners (x, y) and (x_fin, y_fin).
void cuadro_lectura(std::int16_t x, std::int16_t y, std::int16_t x_fin, std::int16_t y_fin);

// Reads at most `limite` upper-case characters at (x, y) with a blinking caret; `pass` shows
// them as X. `*val`: -1 after Enter, down arrow or typing past the limit, 1 after up arrow,
// untouched after Esc (which returns "#escape"). The text lives in the field's own buffer
// until the next call.
char* leer(std::int16_t x, std::int16_t y, std::int16_t limite, std::int16_t pass,
           std::int16_t* val, const char* texto);
