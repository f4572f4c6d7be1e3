// Laying out a contact sheet: a grid of enlarged pictures with their names below them.
#include "tools/hoja_contacto.h"

#include "platform/backends/headless/archivo_png.h"
#include "platform/video/consola_psf.h"
#include "tools/libiconos.h"

#include <algorithm>

namespace iconos {

namespace {

// Neither colour is one of the 16, so transparency never looks like a drawn pixel.
constexpr std::uint32_t FONDO_HOJA = 0xFF20202C;
constexpr std::uint32_t CUADRO_CLARO = 0xFF9696AA;
constexpr std::uint32_t CUADRO_OSCURO = 0xFF6E6E82;
constexpr std::uint32_t COLOR_NOMBRE = 0xFFF0F0F0;
// Left free on every side of a sheet cell, around the picture and its name together.
constexpr int MARGEN = 8;
constexpr int LADO_CUADRO = 8;
constexpr int ANCHO_LETRA = 8;

} // namespace

// The sheet is composed whole in memory and written once at the end, so bad options or a font that
// fails to load leave the output path untouched.
std::string hoja_contacto(const std::string& ruta, const std::vector<pieza_hoja>& piezas,
                          const opciones_hoja& opciones) {
    // Must precede the layout: with no pieces the column count would be 0, and the row count
    // divides by it.
    if (piezas.empty()) return ruta + ": no pictures for the sheet";
    if (opciones.escala < 1 || opciones.columnas < 1 || opciones.fondo < -1 ||
        opciones.fondo >= COLORES)
        return ruta + ": bad sheet options";
    maquina::fuente_consola fuente;
    if (std::string error = maquina::carga_fuente_consola(fuente); !error.empty()) return error;

    const int lado = LADO_ICONO * opciones.escala;
    std::size_t nombre_mayor = 0;
    for (const pieza_hoja& p : piezas)
        nombre_mayor = std::max(nombre_mayor, p.nombre.size());
    // The longest name or the picture sets one width for all cells, so no name runs into its
    // neighbour.
    const int ancho_celda =
        std::max(lado, static_cast<int>(nombre_mayor) * ANCHO_LETRA) + 2 * MARGEN;
    const int alto_celda = lado + 4 + maquina::ALTO_CARACTER + 2 * MARGEN;
    const int columnas = std::min(opciones.columnas, static_cast<int>(piezas.size()));
    // Rounds up: nine pictures in eight columns give (9 + 7) / 8 = 2 rows.
    const int filas = (static_cast<int>(piezas.size()) + columnas - 1) / columnas;

    png::imagen hoja;
    hoja.ancho = columnas * ancho_celda;
    hoja.alto = filas * alto_celda;
    hoja.pixeles.assign(static_cast<std::size_t>(hoja.ancho) * hoja.alto, FONDO_HOJA);
    const auto pon = [&](int x, int y, std::uint32_t color) {
        hoja.pixeles[static_cast<std::size_t>(y) * hoja.ancho + x] = color;
    };

    for (std::size_t k = 0; k < piezas.size(); ++k) {
        const int cx = static_cast<int>(k) % columnas * ancho_celda;
        const int cy = static_cast<int>(k) / columnas * alto_celda;
        const int x0 = cx + (ancho_celda - lado) / 2, y0 = cy + MARGEN;
        for (int y = 0; y < lado; ++y)
            for (int x = 0; x < lado; ++x) {
                // Dividing by the scale repeats each icon pixel: at scale 4, x from 0 to 3 reads
                // column 0.
                const std::int16_t v =
                    piezas[k].icono.matriz[y / opciones.escala][x / opciones.escala];
                std::uint32_t color;
                // The validity test guards the colour table's index; values that fail it are shown
                // as background, like transparent ones.
                if (celda_valida(v) && v != TRANSPARENTE)
                    color = 0xFF000000u | rgb_color[v];
                else if (opciones.fondo >= 0)
                    color = 0xFF000000u | rgb_color[opciones.fondo];
                else
                    color = (x / LADO_CUADRO + y / LADO_CUADRO) % 2 ? CUADRO_CLARO : CUADRO_OSCURO;
                pon(x0 + x, y0 + y, color);
            }
        const std::string& nombre = piezas[k].nombre;
        // Centred by this name's own length: 5 letters take 40 pixels, so a cell of 144 leaves 52
        // on the left.
        const int nx = cx + (ancho_celda - static_cast<int>(nombre.size()) * ANCHO_LETRA) / 2;
        const int ny = y0 + lado + 4;
        for (std::size_t i = 0; i < nombre.size(); ++i) {
            // Made unsigned so that bytes above 127 pick a later glyph instead of a negative
            // index.
            const auto c = static_cast<unsigned char>(nombre[i]);
            for (int fila = 0; fila < maquina::ALTO_CARACTER; ++fila) {
                // The font stores one byte per glyph row. With 16 rows, letter 65 starts at byte
                // 1040.
                const std::uint8_t bits = fuente[c * maquina::ALTO_CARACTER + fila];
                // The highest bit is the leftmost pixel.
                for (int col = 0; col < ANCHO_LETRA; ++col)
                    if (bits & (0x80 >> col))
                        pon(nx + static_cast<int>(i) * ANCHO_LETRA + col, ny + fila, COLOR_NOMBRE);
            }
        }
    }
    return png::escribe(ruta, hoja);
}

} // namespace iconos
