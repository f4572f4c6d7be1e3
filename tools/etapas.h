// Stages outside the editor, for the `etapa` tool, its tests and its benchmark: the grid drawn
// as the editor shows it, contact sheets, and checking stages (the text forms of a stage and
// of a block are the editor's: editor/texto_etapa.h).
// Every function that can fail returns an empty text on success, otherwise the lines of what
// is wrong, each naming the file.
#pragma once

#include "editor/etapa.h"
#include "editor/herramientas.h"
#include "platform/backends/headless/archivo_png.h"
#include "platform/disk/disco.h"
#include "toolkit/iconos.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace etapas {

// Reads an input: only a regular file, and never more than `maximo` + 1 bytes of it, so an
// endless or huge input costs no more than that. `largo` is the file's size (at least what was
// read), `bytes` what was read.
std::string lee_entrada(const std::string& ruta, std::size_t maximo, std::string& bytes,
                        std::size_t& largo);
// The most a stage's or a block's text may hold: a stage's canonical text is under 2,000 bytes.
constexpr std::size_t MAXIMO_TEXTO = 64 * 1024;

// A stage file's bytes, whole: exactly 520 of them.
std::string lee_etapa(const std::string& ruta, etapa& e);

// An output may replace only a regular file, or be new, and is none of the command's inputs
// (the same file, by device and inode, or the same path): empty, or the reason it is refused.
std::string comprueba_salida(const std::string& salida, const std::vector<std::string>& entradas);

// How the cell of each tile code 0 to 36 looks, drawn on the machine's screen with the
// editor's own pieces: a black square with the code's picture (its file named by the
// editor's table, read and drawn as the editor reads and draws it) over it; RGB, row by row.
// A code outside 0 to 36 shows the editor's picture for an unknown code, kept at DESCONOCIDO.
constexpr int DESCONOCIDO = ULTIMO_CODIGO + 1;
struct dibujos {
    std::uint32_t celda[DESCONOCIDO + 1][LADO_CELDA * LADO_CELDA];
    std::uint32_t fondo;               // the screen outside the cells
    bool hallado[DESCONOCIDO + 1];     // the cell's picture was found
    std::vector<std::string> archivos; // the host path of every picture found
};
// Starts the machine afresh without any window, in graphics mode.
void prepara_maquina();
// Reads the pictures from a host folder, looked up as the editor looks them up (without
// regard to case, in 8.3 form), and draws the cells on the machine's screen. Returns how many
// tile pictures (codes 1 to 36) it found; a missing one leaves its cell black.
int carga_dibujos(const std::string& carpeta, dibujos& d);
// The cell a code is drawn with (codes outside 0 to 36 share DESCONOCIDO), and the file name
// of its picture.
int celda_de_codigo(std::int16_t codigo);
std::string nombre_dibujo(int celda);

// The grid's area (640 x 416) as the editor shows the stage after opening it in a fresh
// editor, RGB row by row: black around the cells, the last column clipped.
void area_de_etapa(const etapa& e, const dibujos& d, std::vector<std::uint32_t>& area);
// The same, each pixel made `escala` times larger.
png::imagen dibuja_etapa(const etapa& e, const dibujos& d, int escala);

// Write through the safe whole-file write: on failure nothing changes on disk. A stage goes to
// the disk, flushed; a PNG (a picture of stages) is only written whole.
std::string escribe_archivo(const std::string& ruta, const void* datos, std::size_t largo,
                            dos::alcance hasta = dos::alcance::disco);
std::string escribe_png(const std::string& ruta, const png::imagen& img);

// A contact sheet of stages with their DOS names under them, in the stroked font: each stage
// a quarter of its size (escala 0), or `escala` times its size.
struct pieza_hoja {
    std::string nombre;
    etapa e;
};
// The sheet is made a row of stages at a time and encoded row by row, so its memory is that
// of one row of stages and of the compressed file, whatever the number of stages; a sheet of
// more than MAXIMO_PIXELES_HOJA pixels is refused before anything is drawn.
constexpr std::uint64_t MAXIMO_PIXELES_HOJA = std::uint64_t{1} << 28;
// The lit pixels of a name in the stroked font, and how far they reach.
struct letrero {
    std::vector<std::pair<int, int>> puntos;
    int ancho = 0, alto = 0;
};
struct hoja_dispuesta {
    int escala = 0, columnas = 0;
    int ancho_etapa = 0, alto_etapa = 0, ancho_celda = 0, alto_celda = 0, filas = 0;
    std::uint64_t pixeles() const;
    std::vector<letrero> letreros; // each stage's name, lettered
};
// Letters the names and lays the sheet out: `columnas` to a row (fewer when there are fewer
// stages).
hoja_dispuesta dispone_hoja(const std::vector<pieza_hoja>& piezas, int escala, int columnas);
// The sheet as a PNG file's bytes; `de_cada` holds the pictures of each stage. Empty error on
// success.
std::string codifica_hoja(const hoja_dispuesta& h, const std::vector<pieza_hoja>& piezas,
                          const std::vector<const dibujos*>& de_cada,
                          std::vector<std::uint8_t>& archivo);
// The DOS name shown under a stage: the file's name, in capitals.
std::string nombre_dos(const std::string& ruta);

// Every problem of one stage file, one line each: its size, each code outside 0 to 36, each
// creature after the first (rows and columns from 1). Empty when the file is good.
std::vector<std::string> revisa(const std::string& ruta);

} // namespace etapas
