// Saving a screen rectangle to a file and painting it back: one little-endian 16-bit word
// per pixel, rows from top to bottom, both corners included, no header.
#pragma once

#include <cstdint>

void salvapedazo(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom,
                 const char* file);
void restaurapedazo(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom,
                    const char* file);
// How many times restaurapedazo could not paint its area back whole (no dump could be kept,
// or a short one): what the dialog drew there is still on the screen, for the program to
// draw again.
extern int pedazos_perdidos;
// Deletes the dump file of that name that salvapedazo made; any other file of that name,
// one the program did not make, is never touched.
void borra_pedazo(const char* file);
