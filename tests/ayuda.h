// Small fixtures shared by the tests: a temporary folder made drive C: with tiny icon files,
// a fresh headless machine in graphics mode, and ways to read the screen and shots back.
#pragma once

#include "platform/backends/headless/archivo_png.h"
#include "platform/bios/dos.h"
#include "platform/video/graficos.h"
#include "platform/backends/headless/sin_ventana.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace ayuda {

namespace fs = std::filesystem;

using punto = std::pair<int, int>;

// Keeps the headless machine alive for many reads without any input arriving.
inline constexpr const char* SIN_ENTRADA = "wait 86400000\n";

// A call of the mouse driver's function `funcion` (int 33h); what it answered.
inline dos::REGS raton(std::uint16_t funcion) {
    dos::REGS r{};
    r.ax = funcion;
    dos::int86(0x33, &r, &r);
    return r;
}

// Writes an icon file of `largo` bytes: cell (r, c) gets celda(r, c), little-endian.
template <typename F> void escribe_icono(const fs::path& ruta, F celda, std::size_t largo = 2048) {
    std::ofstream f(ruta, std::ios::binary);
    std::string bytes;
    for (int r = 0; r < 32; ++r)
        for (int c = 0; c < 32; ++c) {
            const auto v = static_cast<std::uint16_t>(celda(r, c));
            bytes.push_back(static_cast<char>(v & 0xFF));
            bytes.push_back(static_cast<char>(v >> 8));
        }
    bytes.resize(largo, '\0');
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// An icon of one colour over its whole square.
inline void escribe_icono_lleno(const fs::path& ruta, int color) {
    escribe_icono(ruta, [color](int, int) { return color; });
}

// A folder of the test's own under TMPDIR, made by mkdtemp so that suites run side by side
// never meet in one, and removed with all it holds when the object goes (a test may have made
// it read-only). A death test's child, which gtest runs afresh in a process of its own up
// to the statement, takes the folder its parent made under the same name, named in the
// environment, and leaves it to the parent.
class carpeta_temporal {
  public:
    explicit carpeta_temporal(const std::string& nombre) : variable_("QUORREL_PRUEBA_" + nombre) {
        const char* del_padre = std::getenv(variable_.c_str());
        if (del_padre != nullptr && !GTEST_FLAG_GET(internal_run_death_test).empty()) {
            ruta_ = del_padre;
            return;
        }
        std::string plantilla = (fs::temp_directory_path() / (nombre + "-XXXXXX")).string();
        if (::mkdtemp(plantilla.data()) == nullptr) {
            ADD_FAILURE() << "cannot make the folder " << plantilla;
            return;
        }
        ruta_ = plantilla;
        propia_ = true;
        ::setenv(variable_.c_str(), ruta_.c_str(), 1);
    }
    ~carpeta_temporal() {
        if (!propia_) return;
        ::unsetenv(variable_.c_str());
        std::error_code ec;
        fs::permissions(ruta_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(ruta_, ec);
    }
    carpeta_temporal(const carpeta_temporal&) = delete;
    carpeta_temporal& operator=(const carpeta_temporal&) = delete;
    const fs::path& ruta() const { return ruta_; }

  private:
    std::string variable_; // where a death test's child finds the folder
    fs::path ruta_;
    bool propia_ = false; // made here, so removed here
};

// A temporary folder that is drive C: for the machines started while it lives.
class carpeta_c {
  public:
    explicit carpeta_c(const std::string& nombre) : carpeta_(nombre) {
        ::setenv("QUORREL_C", carpeta_.ruta().c_str(), 1);
    }
    const fs::path& ruta() const { return carpeta_.ruta(); }

  private:
    carpeta_temporal carpeta_;
};

// A fresh headless machine on `guion`, in graphics mode.
inline void arranca_grafico(const std::string& guion) {
    ::setenv("QUORREL_VIDEO", "headless", 1);
    prueba::arranca(guion);
    std::int16_t controlador = 0, modo = 0;
    initgraph(&controlador, &modo, "");
}

// The points of the rectangle (both corners included) that hold colour `color`.
inline std::set<punto> puntos_de_color(int color, int x1, int y1, int x2, int y2) {
    std::set<punto> puntos;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            if (static_cast<int>(getpixel(x, y)) == color) puntos.insert({x, y});
    return puntos;
}

// What outtextxy draws for `texto` with this style and colour, alone on a cleared screen
// (cleared to a colour other than the text's). Leaves the screen cleared to 0.
inline std::set<punto> texto_de_referencia(int x, int y, const char* texto, int font, int direccion,
                                           int tamano, int color) {
    setfillstyle(RELLENO_SOLIDO, color == 0 ? 15 : 0);
    bar(0, 0, ANCHO_PANTALLA - 1, ALTO_PANTALLA - 1);
    settextstyle(font, direccion, tamano);
    setcolor(color);
    outtextxy(x, y, texto);
    std::set<punto> puntos = puntos_de_color(color, 0, 0, ANCHO_PANTALLA - 1, ALTO_PANTALLA - 1);
    setfillstyle(RELLENO_SOLIDO, 0);
    bar(0, 0, ANCHO_PANTALLA - 1, ALTO_PANTALLA - 1);
    return puntos;
}

// Every pixel of the rectangle has colour `color`.
inline bool todo_de_color(int color, int x1, int y1, int x2, int y2) {
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            if (static_cast<int>(getpixel(x, y)) != color) return false;
    return true;
}

// The screen's pixels in the rectangle (both corners included), row by row.
inline std::vector<unsigned> region_de_pantalla(int x1, int y1, int x2, int y2) {
    std::vector<unsigned> p;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            p.push_back(getpixel(x, y));
    return p;
}

inline std::vector<unsigned> pantalla_entera() {
    return region_de_pantalla(0, 0, ANCHO_PANTALLA - 1, ALTO_PANTALLA - 1);
}

// A chequered picture in colours no frame or box uses, to see that a dialog puts the screen
// back as it found it.
inline unsigned ajedrez(int x, int y) {
    return (x / 8 + y / 8) % 2 ? 4 : 6;
}

inline void pinta_ajedrez() {
    for (int y = 0; y < ALTO_PANTALLA; ++y)
        for (int x = 0; x < ANCHO_PANTALLA; ++x)
            putpixel(x, y, static_cast<int>(ajedrez(x, y)));
}

// A shot of the graphics screen as colour numbers (99 for a colour outside the standard 16).
struct foto {
    std::vector<unsigned> c;

    foto() = default;
    explicit foto(const fs::path& ruta) {
        static const std::map<std::uint32_t, unsigned> PALETA = {
            {0x000000, 0},  {0x0000AA, 1},  {0x00AA00, 2},  {0x00AAAA, 3},
            {0xAA0000, 4},  {0xAA00AA, 5},  {0xAA5500, 6},  {0xAAAAAA, 7},
            {0x555555, 8},  {0x5555FF, 9},  {0x55FF55, 10}, {0x55FFFF, 11},
            {0xFF5555, 12}, {0xFF55FF, 13}, {0xFFFF55, 14}, {0xFFFFFF, 15},
        };
        png::imagen img;
        EXPECT_EQ(png::lee(ruta.string(), img), "");
        EXPECT_EQ(img.ancho, ANCHO_PANTALLA);
        EXPECT_EQ(img.alto, ALTO_PANTALLA);
        for (std::uint32_t p : img.pixeles) {
            const auto it = PALETA.find(p & 0xFFFFFF);
            c.push_back(it == PALETA.end() ? 99 : it->second);
        }
        c.resize(static_cast<std::size_t>(ANCHO_PANTALLA) * ALTO_PANTALLA, 99);
    }
    unsigned operator()(int x, int y) const { return c.at(y * ANCHO_PANTALLA + x); }
    // The rectangle's pixels (both corners included), row by row.
    std::vector<unsigned> region(int x1, int y1, int x2, int y2) const {
        std::vector<unsigned> p;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                p.push_back((*this)(x, y));
        return p;
    }
    // How many of the rectangle's pixels hold `color`.
    int cuenta(int x1, int y1, int x2, int y2, unsigned color) const {
        int n = 0;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                n += (*this)(x, y) == color;
        return n;
    }
    // How many do not.
    int distintos(int x1, int y1, int x2, int y2, unsigned color) const {
        return (x2 - x1 + 1) * (y2 - y1 + 1) - cuenta(x1, y1, x2, y2, color);
    }
};

} // namespace ayuda
