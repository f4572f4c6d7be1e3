// Reading and writing the picture formats: text sources, .icc, .fcc and PNG.
#include "tools/libiconos.h"

#include "platform/backends/headless/archivo_png.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace iconos {

// Indexed by colour number: escribe_png looks a cell up here and lee_png searches for an exact
// match. The entries must stay distinct, because lee_png keeps the last match and a repeated
// colour would come back under the higher number.
const std::uint32_t rgb_color[COLORES] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// The accepted values are not one range: 16 lies between the last colour and 17, the transparent
// value, and is refused, as are negatives.
bool celda_valida(std::int16_t valor) {
    return (valor >= 0 && valor < COLORES) || valor == TRANSPARENTE;
}

namespace {

// unique_ptr never calls its deleter on a null pointer, so a failed fopen can be stored and
// tested. The result of fclose is dropped, which suits files that are only read; escribe_bytes
// needs that result and closes its own handle.
struct cierra_archivo {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using archivo = std::unique_ptr<std::FILE, cierra_archivo>;

// Call it straight after the failed fopen, since other library calls may change errno.
std::string no_abre(const std::string& ruta) {
    return ruta + ": cannot open: " + std::strerror(errno);
}

// The whole file, byte by byte.
std::string lee_bytes(const std::string& ruta, std::vector<std::uint8_t>& bytes) {
    // Binary mode keeps every byte as stored, so cell data is not altered and lee_fuente can see
    // carriage returns.
    archivo f(std::fopen(ruta.c_str(), "rb"));
    if (!f) return no_abre(ruta);
    bytes.clear();
    // c is an int so that EOF stays distinct from a 0xFF byte.
    for (int c; (c = std::fgetc(f.get())) != EOF;)
        bytes.push_back(static_cast<std::uint8_t>(c));
    // fgetc returns EOF both at the end and on failure; only ferror tells them apart.
    if (std::ferror(f.get())) return ruta + ": read error";
    return {};
}

// Writes the bytes whole or removes the file, so a failed write never leaves half a picture
// behind for the build to take as done.
std::string escribe_bytes(const std::string& ruta, const std::vector<std::uint8_t>& bytes) {
    std::FILE* f = std::fopen(ruta.c_str(), "wb");
    if (!f) return ruta + ": cannot create: " + std::strerror(errno);
    bool bien = true;
    for (std::uint8_t b : bytes)
        if (std::fputc(b, f) == EOF) {
            bien = false;
            break;
        }
    // Buffered bytes may reach the disk only at fclose, so a full disk can show up here first. The
    // close also has to come before the remove.
    if (std::fclose(f) != 0) bien = false;
    if (!bien) {
        std::remove(ruta.c_str());
        return ruta + ": write error";
    }
    return {};
}

std::string posicion(const std::string& ruta, int linea, int columna) {
    return ruta + ":" + std::to_string(linea) + ":" + std::to_string(columna) + ": ";
}

// Returns -1 for a character that is no cell; 'c' gives 12, while a capital 'C' is refused.
int valor_caracter(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c == '.') return TRANSPARENTE;
    return -1;
}

// Control and non-ASCII bytes are spelled out so that the error stays one readable line: 0x09
// becomes "byte 0x09".
std::string nombra_caracter(unsigned char c) {
    char texto[32];
    if (c == '\r')
        std::snprintf(texto, sizeof texto, "carriage return");
    else if (c >= 32 && c < 127)
        std::snprintf(texto, sizeof texto, "'%c'", c);
    else
        std::snprintf(texto, sizeof texto, "byte 0x%02X", c);
    return texto;
}

std::string celda_mala(const std::string& ruta, int x, int y, int valor) {
    return ruta + ": cell (" + std::to_string(x) + ", " + std::to_string(y) + ") holds " +
           std::to_string(valor) + ", not a colour 0-15 nor 17 (transparent)";
}

// Stops at the first bad cell, row by row. Writers run it first because they use cell values as
// indexes into digitos and rgb_color; binary readers run it after de_bytes, which accepts any
// value.
std::string revisa(const std::string& ruta, const reg& icono) {
    for (int y = 0; y < LADO_ICONO; ++y)
        for (int x = 0; x < LADO_ICONO; ++x)
            if (!celda_valida(icono.matriz[y][x]))
                return celda_mala(ruta, x, y, icono.matriz[y][x]);
    return {};
}

} // namespace

// Cells are stored as they are parsed, so after an error icono may hold part of the new picture.
std::string lee_fuente(const std::string& ruta, reg& icono) {
    std::vector<std::uint8_t> bytes;
    if (std::string error = lee_bytes(ruta, bytes); !error.empty()) return error;
    std::size_t i = 0;
    int linea = 0;
    while (i < bytes.size()) {
        ++linea;
        if (linea > LADO_ICONO)
            return posicion(ruta, linea, 1) + "more than " + std::to_string(LADO_ICONO) + " lines";
        int columna = 0;
        for (; i < bytes.size() && bytes[i] != '\n'; ++i) {
            ++columna;
            // Checked before the store below, so the column index stays within the row. With CR LF
            // line ends the carriage return lands at column 33, hence its own message.
            if (columna > LADO_ICONO)
                return posicion(ruta, linea, columna) +
                       (bytes[i] == '\r'
                            ? std::string("carriage return: save with plain line ends")
                            : "line longer than " + std::to_string(LADO_ICONO) + " characters");
            const int valor = valor_caracter(bytes[i]);
            if (valor < 0)
                return posicion(ruta, linea, columna) + "unknown character " +
                       nombra_caracter(bytes[i]) + " (0-9, a-f or '.')";
            icono.matriz[linea - 1][columna - 1] = static_cast<std::int16_t>(valor);
        }
        // Points at the first missing cell: a line of 30 characters is reported at column 31.
        if (columna < LADO_ICONO)
            return posicion(ruta, linea, columna + 1) + "line has " + std::to_string(columna) +
                   " characters, " + std::to_string(LADO_ICONO) + " needed";
        ++i; // the line end
    }
    if (linea < LADO_ICONO)
        return posicion(ruta, linea + 1, 1) + "only " + std::to_string(linea) + " lines, " +
               std::to_string(LADO_ICONO) + " needed";
    return {};
}

std::string escribe_fuente(const std::string& ruta, const reg& icono) {
    // Checking before the file is opened means a bad icon leaves an existing file untouched.
    if (std::string error = revisa(ruta, icono); !error.empty()) return error;
    static const char digitos[] = "0123456789abcdef";
    std::vector<std::uint8_t> bytes;
    for (int y = 0; y < LADO_ICONO; ++y) {
        for (int x = 0; x < LADO_ICONO; ++x) {
            const std::int16_t v = icono.matriz[y][x];
            bytes.push_back(static_cast<std::uint8_t>(v == TRANSPARENTE ? '.' : digitos[v]));
        }
        bytes.push_back('\n');
    }
    return escribe_bytes(ruta, bytes);
}

// The caller provides BYTES_ICONO bytes. A row takes 64 bytes, two per cell, so the cell at x = 3,
// y = 2 goes to bytes 134 and 135, low byte first.
void a_bytes(const reg& icono, std::uint8_t* bytes) {
    for (int y = 0; y < LADO_ICONO; ++y)
        for (int x = 0; x < LADO_ICONO; ++x) {
            const auto v = static_cast<std::uint16_t>(icono.matriz[y][x]);
            bytes[64 * y + 2 * x] = static_cast<std::uint8_t>(v & 0xFF);
            bytes[64 * y + 2 * x + 1] = static_cast<std::uint8_t>(v >> 8);
        }
}

// Inverse of a_bytes, with no check of the values: FF FF becomes -1, which revisa then refuses.
void de_bytes(const std::uint8_t* bytes, reg& icono) {
    for (int y = 0; y < LADO_ICONO; ++y)
        for (int x = 0; x < LADO_ICONO; ++x)
            icono.matriz[y][x] =
                static_cast<std::int16_t>(bytes[64 * y + 2 * x] | (bytes[64 * y + 2 * x + 1] << 8));
}

std::string lee_icc(const std::string& ruta, reg& icono) {
    std::vector<std::uint8_t> bytes;
    if (std::string error = lee_bytes(ruta, bytes); !error.empty()) return error;
    // The exact size is required before de_bytes, which reads a full record without knowing the
    // length.
    if (bytes.size() != BYTES_ICONO)
        return ruta + ": " + std::to_string(bytes.size()) + " bytes, an icon file has " +
               std::to_string(BYTES_ICONO);
    de_bytes(bytes.data(), icono);
    return revisa(ruta, icono);
}

std::string escribe_icc(const std::string& ruta, const reg& icono) {
    if (std::string error = revisa(ruta, icono); !error.empty()) return error;
    std::vector<std::uint8_t> bytes(BYTES_ICONO);
    a_bytes(icono, bytes.data());
    return escribe_bytes(ruta, bytes);
}

std::string lee_fcc(const std::string& ruta, std::vector<reg>& glifos) {
    std::vector<std::uint8_t> bytes;
    if (std::string error = lee_bytes(ruta, bytes); !error.empty()) return error;
    // Empty is tested on its own because 0 is also a multiple of the record size.
    if (bytes.empty() || bytes.size() % BYTES_ICONO != 0)
        return ruta + ": " + std::to_string(bytes.size()) +
               " bytes, not a whole number of 2048-byte records";
    glifos.assign(bytes.size() / BYTES_ICONO, reg{});
    for (std::size_t g = 0; g < glifos.size(); ++g) {
        de_bytes(bytes.data() + g * BYTES_ICONO, glifos[g]);
        // The record number, counted from 1, is joined to the path so that revisa's message names
        // the glyph as well as the cell.
        if (std::string error = revisa(ruta + ": record " + std::to_string(g + 1), glifos[g]);
            !error.empty())
            return error;
    }
    return {};
}

// All records are checked and packed in memory before the file is created, so one bad glyph
// prevents any writing.
std::string escribe_fcc(const std::string& ruta, const std::vector<reg>& glifos) {
    std::vector<std::uint8_t> bytes(glifos.size() * BYTES_ICONO);
    for (std::size_t g = 0; g < glifos.size(); ++g) {
        if (std::string error = revisa(ruta + ": record " + std::to_string(g + 1), glifos[g]);
            !error.empty())
            return error;
        a_bytes(glifos[g], bytes.data() + g * BYTES_ICONO);
    }
    return escribe_bytes(ruta, bytes);
}

std::string lee_letras(const std::string& carpeta, std::vector<reg>& glifos) {
    glifos.assign(GLIFOS, reg{});
    for (int g = 1; g <= GLIFOS; ++g) {
        char nombre[8];
        std::snprintf(nombre, sizeof nombre, "%02d.txt", g);
        const std::string ruta = carpeta + "/" + nombre;
        // Opened only to name the glyph in the error if this fails; lee_fuente opens the path
        // again to read it.
        archivo existe(std::fopen(ruta.c_str(), "rb"));
        if (!existe) {
            char texto[16];
            const unsigned char c = caracter_glifo(g);
            // Code 165 is outside ASCII, so it is described in words instead of being put raw into
            // the message.
            if (c == 165)
                std::snprintf(texto, sizeof texto, "N with tilde");
            else
                std::snprintf(texto, sizeof texto, "'%c'", c);
            return ruta + ": glyph " + std::to_string(g) + " (" + texto + ") is missing";
        }
        if (std::string error = lee_fuente(ruta, glifos[g - 1]); !error.empty()) return error;
    }
    return {};
}

// The letters and digits are runs: 26 gives 'Z', 31 gives '1' and 39 gives '9'. Numbers outside
// 1-39 give '?'.
unsigned char caracter_glifo(int g) {
    if (g >= 1 && g <= 26) return static_cast<unsigned char>('A' + g - 1);
    if (g >= 31 && g <= 39) return static_cast<unsigned char>('1' + g - 31);
    switch (g) {
    case 27:
        return 165;
    case 28:
        return '.';
    case 29:
        return '-';
    case 30:
        return '+';
    default:
        return '?';
    }
}

std::string lee_png(const std::string& ruta, reg& icono) {
    png::imagen img;
    // behaviour: png-medido
    if (std::string error = png::lee(ruta, img, LADO_ICONO, LADO_ICONO); !error.empty())
        return error;
    for (int y = 0; y < LADO_ICONO; ++y)
        for (int x = 0; x < LADO_ICONO; ++x) {
            // Pixels are packed as 0xAARRGGBB, with alpha in the top byte.
            const std::uint32_t p = img.pixeles[static_cast<std::size_t>(y) * LADO_ICONO + x];
            const std::uint32_t alfa = p >> 24;
            // Stays -1 when nothing matches. Alpha 0 means transparent whatever the RGB; partial
            // alpha is refused even over a palette colour. 0xFFAA5500 gives colour 6.
            int color = -1;
            if (alfa == 0)
                color = TRANSPARENTE;
            else if (alfa == 0xFF)
                for (int c = 0; c < COLORES; ++c)
                    if (rgb_color[c] == (p & 0xFFFFFF)) color = c;
            if (color < 0) {
                char texto[120];
                std::snprintf(texto, sizeof texto,
                              ": pixel (%d, %d) has colour #%06X%02X, neither one of the 16 "
                              "colours nor fully transparent",
                              x, y, static_cast<unsigned>(p & 0xFFFFFF),
                              static_cast<unsigned>(alfa));
                return ruta + texto;
            }
            icono.matriz[y][x] = static_cast<std::int16_t>(color);
        }
    return {};
}

std::string escribe_png(const std::string& ruta, const reg& icono, int escala) {
    // Also keeps the divisions by escala below from dividing by zero.
    if (escala < 1) return ruta + ": scale must be 1 or more";
    if (std::string error = revisa(ruta, icono); !error.empty()) return error;
    png::imagen img;
    img.ancho = img.alto = LADO_ICONO * escala;
    img.pixeles.resize(static_cast<std::size_t>(img.ancho) * img.alto);
    for (int y = 0; y < img.alto; ++y)
        for (int x = 0; x < img.ancho; ++x) {
            // Integer division repeats each cell as a square of escala by escala pixels: at scale
            // 4, pixel x = 13, y = 6 takes the cell x = 3, y = 1.
            const std::int16_t v = icono.matriz[y / escala][x / escala];
            img.pixeles[static_cast<std::size_t>(y) * img.ancho + x] =
                v == TRANSPARENTE ? 0u : 0xFF000000u | rgb_color[v];
        }
    return png::escribe(ruta, img, true);
}

// The extension match is case-sensitive, so ".PNG" is refused. Fonts are not accepted, as the
// result is a single icon.
std::string lee_imagen(const std::string& ruta, reg& icono) {
    const auto termina = [&](const char* extension) {
        const std::size_t n = std::strlen(extension);
        // The length test must come first: for a shorter path the unsigned subtraction would wrap
        // and compare would throw.
        return ruta.size() >= n && ruta.compare(ruta.size() - n, n, extension) == 0;
    };
    if (termina(".txt")) return lee_fuente(ruta, icono);
    if (termina(".icc")) return lee_icc(ruta, icono);
    if (termina(".png")) return lee_png(ruta, icono);
    return ruta + ": not a picture this tool reads (.txt, .icc or .png)";
}

} // namespace iconos
