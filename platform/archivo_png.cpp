// PNG files through libpng's simplified interface.
#include "archivo_png.h"

#include <png.h>

#include <cstring>

namespace png {

namespace {

// Turns pictures held as 0xAARRGGBB words into PNG files or PNG bytes, and PNG files back into
// such words, through libpng's png_image. Writing starts from two helpers: one spreads the pixels
// into R, G, B and optional A bytes, the other fills the libpng header with the matching size and
// format. The in-memory encoder first tries to reduce the picture to a palette and falls back to
// the full samples. The picture must hold exactly width times height pixels, since buffers are
// sized by one and loops run by the other. Failures come back as text, and an empty string means
// success.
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

// libpng wants this structure zeroed and its version set before any call. The format must agree
// with the bytes passed along with it, so codifica replaces it when it sends indices.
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
    // The first 0 says the samples are already 8-bit; the second, the row stride, lets libpng take
    // the rows as packed with no padding, as muestras lays them out.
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
    // Without alpha the top byte is ignored, so 0xFF102030 and 0x00102030 share one palette entry.
    const std::uint32_t mascara = con_alfa ? 0xFFFFFFFFu : 0xFFFFFFu;
    std::uint32_t ultimo = 0;
    // 256 can never be a stored index, so it marks that no colour has been looked up yet. `ultimo`
    // alone could not tell, because its starting 0 is also a real colour, black. Later, runs of
    // one colour skip the search.
    std::size_t indice_ultimo = 256;
    for (std::size_t i = 0; i < img.pixeles.size(); ++i) {
        const std::uint32_t p = img.pixeles[i] & mascara;
        if (indice_ultimo == 256 || p != ultimo) {
            std::size_t n = 0;
            while (n < colores.size() && colores[n] != p) ++n;
            if (n == colores.size()) {
                // The 257th colour would not fit a one-byte index. `indices` is left partly filled
                // here, and codifica then uses neither output.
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
        // This counts colours, not bytes: a 12-byte palette is 4 entries in RGB but 3 in RGBA.
        imagen_png.colormap_entries = static_cast<png_uint_32>(paleta.size() / (con_alfa ? 4 : 3));
        bytes.swap(indices);
        // The pointer leads into `paleta`, which must not change until the write is over.
        mapa = paleta.data();
    } else {
        bytes = muestras(img, con_alfa);
    }
    // Room for the largest file such a picture can make, so it is compressed only once.
    png_alloc_size_t largo = PNG_IMAGE_PNG_SIZE_MAX(imagen_png);
    archivo.resize(largo);
    if (png_image_write_to_memory(&imagen_png, archivo.data(), &largo, 0, bytes.data(), 0, mapa)) {
        // libpng takes the room in `largo` and puts the file's real length there, so this cuts off
        // the unused tail. After a failure `archivo` holds nothing usable.
        archivo.resize(largo);
        return {};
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
    // Set between the two libpng calls: the first fills in the file's own format, and both the
    // buffer size below and the conversion in the second follow this one.
    imagen_png.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> bytes(PNG_IMAGE_SIZE(imagen_png));
    if (!png_image_finish_read(&imagen_png, nullptr, bytes.data(), 0, nullptr)) {
        std::string error = ruta + ": cannot read PNG: " + imagen_png.message;
        png_image_free(&imagen_png);
        return error;
    }
    // `img` is first touched here, so a failed read leaves the caller's picture as it was.
    img.ancho = static_cast<int>(imagen_png.width);
    img.alto = static_cast<int>(imagen_png.height);
    img.pixeles.resize(static_cast<std::size_t>(img.ancho) * img.alto);
    for (std::size_t i = 0; i < img.pixeles.size(); ++i) {
        const std::uint8_t* b = &bytes[i * 4];
        // Bytes 10 20 30 FF (hex) become 0xFF102030, the reverse of muestras.
        img.pixeles[i] = (std::uint32_t{b[3]} << 24) | (std::uint32_t{b[0]} << 16) |
                         (std::uint32_t{b[1]} << 8) | b[2];
    }
    return {};
}

} // namespace png
