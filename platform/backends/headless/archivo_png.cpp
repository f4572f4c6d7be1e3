// PNG files through libpng's simplified interface.
#include "archivo_png.h"

#include <png.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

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

namespace {

// The picture as indices into at most 256 colours (RGB, 3 bytes each); false when it has more.
bool indexa(const imagen& img, bool con_alfa, std::vector<std::uint8_t>& indices,
            std::vector<std::uint8_t>& paleta) {
    std::vector<std::uint32_t> colores;
    indices.resize(img.pixeles.size());
    const std::uint32_t mascara = con_alfa ? 0xFFFFFFFFu : 0xFFFFFFu;
    std::uint32_t ultimo = 0;
    std::size_t indice_ultimo = 256;
    for (std::size_t i = 0; i < img.pixeles.size(); ++i) {
        const std::uint32_t p = img.pixeles[i] & mascara;
        if (indice_ultimo == 256 || p != ultimo) {
            std::size_t n = 0;
            while (n < colores.size() && colores[n] != p)
                ++n;
            if (n == colores.size()) {
                if (n == 256) return false;
                colores.push_back(p);
            }
            ultimo = p;
            indice_ultimo = n;
        }
        indices[i] = static_cast<std::uint8_t>(indice_ultimo);
    }
    paleta.clear();
    for (std::uint32_t c : colores) {
        paleta.push_back(static_cast<std::uint8_t>(c >> 16));
        paleta.push_back(static_cast<std::uint8_t>(c >> 8));
        paleta.push_back(static_cast<std::uint8_t>(c));
        if (con_alfa) paleta.push_back(static_cast<std::uint8_t>(c >> 24));
    }
    return true;
}

} // namespace

std::string codifica(const imagen& img, std::vector<std::uint8_t>& archivo, bool con_alfa) {
    std::vector<std::uint8_t> indices, paleta;
    png_image imagen_png = cabecera(img, con_alfa);
    std::vector<std::uint8_t> bytes;
    const void* mapa = nullptr;
    if (indexa(img, con_alfa, indices, paleta)) {
        imagen_png.format = con_alfa ? PNG_FORMAT_RGBA_COLORMAP : PNG_FORMAT_RGB_COLORMAP;
        // The editor's own few colours pack well without libpng's search for the best filter.
        imagen_png.flags |= PNG_IMAGE_FLAG_FAST;
        imagen_png.colormap_entries = static_cast<png_uint_32>(paleta.size() / (con_alfa ? 4 : 3));
        bytes.swap(indices);
        mapa = paleta.data();
    } else {
        bytes = muestras(img, con_alfa);
    }
    // Room for the largest file such a picture can make, so it is compressed only once; left
    // unfilled, since a file takes only a little of it and the rest is never touched.
    png_alloc_size_t largo = PNG_IMAGE_PNG_SIZE_MAX(imagen_png);
    const std::unique_ptr<std::uint8_t[]> sitio(new std::uint8_t[largo]);
    if (png_image_write_to_memory(&imagen_png, sitio.get(), &largo, 0, bytes.data(), 0, mapa)) {
        archivo.assign(sitio.get(), sitio.get() + largo);
        return {};
    }
    std::string error = std::string("cannot make PNG: ") + imagen_png.message;
    png_image_free(&imagen_png);
    return error;
}

namespace {

// Deflate packs at most 1032 bytes into one, and a pixel takes at least one bit of the picture
// data, so a header that names more pixels than that is a lie about what follows.
constexpr std::uint64_t MAXIMA_COMPRESION = 1032;

// Reads the picture at `ruta`; when `ancho` and `alto` are given, a header naming any other size
// is refused before anything is taken for its pixels.
std::string lee_png(const std::string& ruta, imagen& img, const int* ancho, const int* alto) {
    std::FILE* f = std::fopen(ruta.c_str(), "rb");
    if (f == nullptr) return ruta + ": cannot read PNG: " + std::strerror(errno);
    struct stat datos;
    const std::uint64_t bytes_archivo =
        fstat(fileno(f), &datos) == 0 ? static_cast<std::uint64_t>(datos.st_size) : 0;
    png_image imagen_png;
    std::memset(&imagen_png, 0, sizeof imagen_png);
    imagen_png.version = PNG_IMAGE_VERSION;
    const auto falla = [&](const std::string& error) {
        png_image_free(&imagen_png);
        std::fclose(f);
        return ruta + ": " + error;
    };
    if (!png_image_begin_read_from_stdio(&imagen_png, f))
        return falla(std::string("cannot read PNG: ") + imagen_png.message);
    const std::uint64_t w = imagen_png.width, h = imagen_png.height;
    const std::string tamano = std::to_string(w) + " x " + std::to_string(h);
    if (ancho != nullptr &&
        (w != static_cast<unsigned>(*ancho) || h != static_cast<unsigned>(*alto)))
        return falla("picture is " + tamano + ", not " + std::to_string(*ancho) + " x " +
                     std::to_string(*alto));
    if (h * ((w + 7) / 8) > MAXIMA_COMPRESION * bytes_archivo)
        return falla("header says " + tamano + ", more than a file of " +
                     std::to_string(bytes_archivo) + " bytes can hold");
    imagen_png.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(w * h * 4));
    if (!png_image_finish_read(&imagen_png, nullptr, bytes.data(), 0, nullptr))
        return falla(std::string("cannot read PNG: ") + imagen_png.message);
    std::fclose(f);
    img.ancho = static_cast<int>(w);
    img.alto = static_cast<int>(h);
    img.pixeles.resize(static_cast<std::size_t>(w * h));
    for (std::size_t i = 0; i < img.pixeles.size(); ++i) {
        const std::uint8_t* b = &bytes[i * 4];
        img.pixeles[i] = (std::uint32_t{b[3]} << 24) | (std::uint32_t{b[0]} << 16) |
                         (std::uint32_t{b[1]} << 8) | b[2];
    }
    return {};
}

} // namespace

std::string lee(const std::string& ruta, imagen& img) {
    return lee_png(ruta, img, nullptr, nullptr);
}

std::string lee(const std::string& ruta, imagen& img, int ancho, int alto) {
    return lee_png(ruta, img, &ancho, &alto);
}

} // namespace png
