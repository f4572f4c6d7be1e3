// PNG files through libpng's simplified interface.
#include "archivo_png.h"

#include <png.h>

#include <cstring>

namespace png {

namespace {

std::vector<std::uint8_t> muestras(const imagen& img, bool con_alfa) {
    const int canales = con_alfa ? 4 : 3;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(img.ancho) * img.alto * canales);
    for (std::size_t i = 0; i < img.pixeles.size(); ++i) {
        const std::uint32_t p = img.pixeles[i];
        std::uint8_t* b = &bytes[i * canales];
        b[0] = static_cast<std::uint8_t>(p >> 16);
        b[1] = static_cast<std::uint8_t>(p >> 8);
        b[2] = static_cast<std::uint8_t>(p);
        if (con_alfa) b[3] = static_cast<std::uint8_t>(p >> 24);
    }
    return bytes;
}

png_image cabecera(const imagen& img, bool con_alfa) {
    png_image imagen_png;
    std::memset(&imagen_png, 0, sizeof imagen_png);
    imagen_png.version = PNG_IMAGE_VERSION;
    imagen_png.width = static_cast<png_uint_32>(img.ancho);
    imagen_png.height = static_cast<png_uint_32>(img.alto);
    imagen_png.format = con_alfa ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    return imagen_png;
}

} // namespace

std::string escribe(const std::string& ruta, const imagen& img, bool con_alfa) {
    const std::vector<std::uint8_t> bytes = muestras(img, con_alfa);
    png_image imagen_png = cabecera(img, con_alfa);
    if (!png_image_write_to_file(&imagen_png, ruta.c_str(), 0, bytes.data(), 0, nullptr)) {
        std::string error = ruta + ": cannot write PNG: " + imagen_png.message;
        png_image_free(&imagen_png);
        return error;
    }
    return {};
}

std::string codifica(const imagen& img, std::vector<std::uint8_t>& archivo, bool con_alfa) {
    const std::vector<std::uint8_t> bytes = muestras(img, con_alfa);
    png_image imagen_png = cabecera(img, con_alfa);
    png_alloc_size_t largo = 0;
    // The first call only measures; the second writes into a buffer of that size.
    if (png_image_write_get_memory_size(imagen_png, largo, 0, bytes.data(), 0, nullptr)) {
        archivo.resize(largo);
        if (png_image_write_to_memory(&imagen_png, archivo.data(), &largo, 0, bytes.data(), 0,
                                      nullptr)) {
            archivo.resize(largo);
            return {};
        }
    }
    std::string error = std::string("cannot make PNG: ") + imagen_png.message;
    png_image_free(&imagen_png);
    return error;
}

std::string lee(const std::string& ruta, imagen& img) {
    png_image imagen_png;
    std::memset(&imagen_png, 0, sizeof imagen_png);
    imagen_png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&imagen_png, ruta.c_str()))
        return ruta + ": cannot read PNG: " + imagen_png.message;
    imagen_png.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> bytes(PNG_IMAGE_SIZE(imagen_png));
    if (!png_image_finish_read(&imagen_png, nullptr, bytes.data(), 0, nullptr)) {
        std::string error = ruta + ": cannot read PNG: " + imagen_png.message;
        png_image_free(&imagen_png);
        return error;
    }
    img.ancho = static_cast<int>(imagen_png.width);
    img.alto = static_cast<int>(imagen_png.height);
    img.pixeles.resize(static_cast<std::size_t>(img.ancho) * img.alto);
    for (std::size_t i = 0; i < img.pixeles.size(); ++i) {
        const std::uint8_t* b = &bytes[i * 4];
        img.pixeles[i] = (std::uint32_t{b[3]} << 24) | (std::uint32_t{b[0]} << 16) |
                         (std::uint32_t{b[1]} << 8) | b[2];
    }
    return {};
}

} // namespace png
