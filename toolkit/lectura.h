// The one-line text input field.
#pragma once

#include <cstdint>

// A tone for a tenth of a second: 300 Hz for a key refused, 400 Hz for a field full.
void tono(unsigned hercios);

// A sunken white box with outer corners (x, y) and (x_fin, y_fin).
void cuadro_lectura(std::int16_t x, std::int16_t y, std::int16_t x_fin, std::int16_t y_fin);

// Reads at most `limite` upper-case characters at (x, y) with a blinking caret; `pass` shows
// them as X. `*val`: -1 after Enter, down arrow or typing past the limit, 1 after up arrow,
// untouched after Esc (which returns "#escape"). The text lives in the field's own buffer
// until the next call.
char* leer(std::int16_t x, std::int16_t y, std::int16_t limite, std::int16_t pass,
           std::int16_t* val, const char* texto);

// The field's box, both corners included: what leer draws over.
struct caja {
    std::int16_t x, y, x_fin, y_fin;
};
constexpr caja caja_de_lectura(std::int16_t x, std::int16_t y, std::int16_t limite) {
    return {static_cast<std::int16_t>(x - 3), static_cast<std::int16_t>(y - 3),
            static_cast<std::int16_t>(x + 10 * limite + 3), static_cast<std::int16_t>(y + 15)};
}

// As leer, and when the field closes the screen under its box is as it was before: no old
// text stays behind, and whatever the box covered (a button's edge) shows again untouched.
char* leer_y_quitar(std::int16_t x, std::int16_t y, std::int16_t limite, std::int16_t pass,
                    std::int16_t* val, const char* texto);
