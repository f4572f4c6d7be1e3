// Reading and writing RGB(A) PNG files, for screenshots and the picture tools.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace png {

// Pixels are 0xAARRGGBB, row by row (alpha 255 is opaque).
struct imagen {
    int ancho = 0, alto = 0;
    std::vector<std::uint32_t> pixeles;
};

// Writes an 8-bit RGB PNG (alpha dropped), or RGBA when `con_alfa`. Empty error on success.
std::string escribe(const std::string& ruta, const imagen& img, bool con_alfa = false);
// A PNG file's bytes, in memory, for a caller that writes them its own way: a palette PNG
// when the picture has at most 256 colours (much smaller and quicker to make), else RGB (or
// RGBA when `con_alfa`). Read back, it holds the same pixels. Empty error on success.
std::string codifica(const imagen& img, std::vector<std::uint8_t>& archivo, bool con_alfa = false);
// Reads any PNG into 8-bit RGBA. Empty error on success. A header that names more pixels than
// the file could hold is refused before memory is taken for them.
std::string lee(const std::string& ruta, imagen& img);
// The same for a picture that must be `ancho` x `alto`: a header naming any other size is
// refused at once, the size it names in the error.
std::string lee(const std::string& ruta, imagen& img, int ancho, int alto);

} // namespace png
