// platform/core: the machine's core, for the platform's own files and its backends.
//   What it is: the machine's state (screen memory, text screen, colour table, pointer
//   driver, key queue, speaker), frames and presenting at most once a display frame, the
//   pacing of an idle program, start-up on the one table of backends, signals, the way out
//   (salida.h), the window title. The devices built on it are platform/video (graphics,
//   stroked letters, text screen, console font), platform/bios (mouse driver, keyboard and
//   key tables, ports, clock, speaker) and platform/disk (DOS drives and files); together
//   they are the core library, quorrel_maquina.
//   Settings: QUORREL_VIDEO picks the backend by name among those the program offers (the
//   first when unset); the backends and the disk read their own.
//   Limits: one machine in the process, one thread; 640 x 480 in 16 colours, 80 x 25 text.
//   Depends on: the C++ standard library and POSIX only; no SDL, X11, libpng or zlib. A
//   program brings its backends (backends_del_programa) and the console font's reader
//   (lee_fuente_consola, video/consola_psf.h).
#pragma once

#include "platform/core/backend.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace maquina {

constexpr int COLUMNAS_TEXTO = 80;
constexpr int FILAS_TEXTO = 25;
constexpr int ANCHO_MODO_TEXTO = 640;             // 80 cells of 8 pixels
constexpr int ALTO_MODO_TEXTO = 400;              // 25 cells of 16 pixels
constexpr std::uint64_t MICROS_FOTOGRAMA = 16667; // 60 frames a second
constexpr std::uint64_t MICROS_RETRAZO = 1000;    // vertical retrace at the start of each frame
constexpr std::uint64_t MICROS_LECTURA_SEGUIDA =
    200; // reads of 0x3DA closer than this are a busy wait
// An input read that finds nothing new sleeps this long at most; once the picture has not
// changed for a second, longer (input still wakes it at once), so an idle program costs
// next to nothing while a caret or a drag keeps its pace.
constexpr unsigned ESPERA_OCIOSA_MS = 10;
constexpr unsigned ESPERA_QUIETA_MS = 250;
constexpr std::uint64_t MICROS_HASTA_QUIETO = 1000000;

struct celda {
    std::uint8_t caracter = ' ';
    std::uint8_t atributo = 7;
};

// What changed in the picture since the last present: for each row of the frame (480 in
// graphics mode, 400 in text mode) the leftmost and rightmost changed column; a row with
// desde > hasta is unchanged. Row spans cost two comparisons a pixel to keep, and a diagonal
// line stays a thin band instead of its whole bounding box.
struct cambios {
    std::array<std::int16_t, 480> desde, hasta;
    bool entero = false; // all of it (a colour-table write marks it 768 times in a row)
    cambios() { limpia(); }
    void limpia() {
        desde.fill(640);
        hasta.fill(-1);
        entero = false;
    }
};

struct estado {
    const backend* b = nullptr;

    bool grafico = false; // graphics mode, else 80 x 25 text mode
    std::array<std::uint8_t, 640 * 480> pantalla{};
    std::array<celda, COLUMNAS_TEXTO * FILAS_TEXTO> texto{};
    int cursor_columna = 0, cursor_fila = 0;

    std::array<std::uint8_t, 768> dac{}; // 256 entries of 6-bit red, green, blue
    unsigned dac_indice = 0, dac_componente = 0;
    std::uint64_t ultimo_tramo = ~std::uint64_t{0}; // the stretch of the last read of 0x3DA
    std::uint64_t ultima_lectura_estado = 0;        // backend clock at that read

    int contador_raton = -1;   // the driver's cursor flag: 0 shown, below 0 hidden
    bool rueda_activa = false; // the program asked for the wheel (function 0x11)
    entrada in;
    // Keyboard reads and delays since the last mouse read. A press is kept for the next mouse
    // read only while the program polls the mouse between keyboard polls; once it does anything
    // else (a text field, a key wait, a delay) the press is dropped, never fired later.
    int sin_raton = 0;

    // Graphics state of the old library.
    int color = 15, relleno_patron = 1, relleno_color = 15;
    int letra = 2, direccion = 0, tamano = 4;
    // Drawing lands only inside this rectangle, both corners included: the whole screen but
    // while a text is drawn cut to a box (outtextxy_recortado).
    struct {
        int x1 = 0, y1 = 0, x2 = 639, y2 = 479;
    } recorte;

    unsigned tono_hercios = 0;
    std::uint64_t tono_desde = 0; // backend clock when the tone started

    std::string titulo = TITULO_INICIAL; // the window title last set
    std::string portapapeles;            // the clipboard, where the backend has none

    bool cambiado = true; // the picture or the arrow differs from what was last presented
    cambios sucio;        // which parts of the picture
    bool presentado = false;
    std::uint64_t ultima_presentacion = 0;
    // What the backend was last given: in text mode the picture's colour numbers (drawn from
    // the cells only where they changed; graphics mode gives the screen memory itself), the
    // picture's height and the arrow's place.
    std::vector<std::uint8_t> imagen_texto;
    int alto_presentado = 0;
    zona flecha_presentada{0, 0, 0, 0};
    std::vector<zona> zonas;
};

// Marks a rectangle of the frame as changed, both corners included; clipped to 640 x 480.
inline void marca(estado& e, int x1, int y1, int x2, int y2) {
    if (x1 < 0) x1 = 0;
    if (y1 < 0) y1 = 0;
    if (x2 > 639) x2 = 639;
    if (y2 > 479) y2 = 479;
    if (x1 > x2 || y1 > y2) return;
    e.cambiado = true;
    if (e.sucio.entero) return;
    for (int y = y1; y <= y2; ++y) {
        if (x1 < e.sucio.desde[y]) e.sucio.desde[y] = static_cast<std::int16_t>(x1);
        if (x2 > e.sucio.hasta[y]) e.sucio.hasta[y] = static_cast<std::int16_t>(x2);
    }
}
// One pixel already known to be on the screen.
inline void marca_punto(estado& e, int x, int y) {
    if (x < e.sucio.desde[y]) e.sucio.desde[y] = static_cast<std::int16_t>(x);
    if (x > e.sucio.hasta[y]) e.sucio.hasta[y] = static_cast<std::int16_t>(x);
    e.cambiado = true;
}
inline void marca_todo(estado& e) {
    e.sucio.entero = true;
    e.cambiado = true;
}
// The changed rows of `c` (of a frame `alto` rows high) as few rectangles: consecutive rows
// join while the joined rectangle stays within about twice the pixels they changed.
void junta_zonas(const cambios& c, int alto, std::vector<zona>& zonas);

// The machine, started on first use by arranca_desde_ajustes.
estado& m();
// Starts the machine afresh on `b` (power-on state).
void arranca_con(const backend& b);
// The one table of backends: those this program offers, its default first. Each program
// has its list compiled in (platform/backends/lista_*.cpp), naming the backends it links.
std::span<const backend* const> backends_del_programa();
// Starts the machine on the backend QUORREL_VIDEO names among the program's (the first when
// unset); an unknown name ends the process with status 2.
void arranca_desde_ajustes();

// The colour table at power-on.
std::array<std::uint8_t, 768> dac_inicial();
// Colour number 0..15 of the screen -> colour table entry.
int entrada_de_color(int color);
// What the screen shows now, 0x00RRGGBB: 640 x 480 in graphics mode, 640 x 400 in text mode.
void imagen_actual(std::vector<std::uint32_t>& rgb, int& ancho, int& alto);
int alto_actual(); // 480 in graphics mode, 400 in text mode

// Presents the picture when it changed and a frame has passed since the last one.
void presenta_si_toca();
void presenta_ya(); // when it changed, whatever the time (the start of a retrace)
// One input read of the program: script, backend, pacing. Returns true when something changed.
bool lee_entrada(lectura que);
// Lets `microsegundos` of the backend clock pass, still collecting input.
void deja_pasar(std::uint64_t microsegundos);
// SIGTERM, SIGHUP and SIGINT only set a flag; the next input read ends the program through
// salida::termina (so every handler at the end runs) with status salida::SENAL plus its number.
void sale_si_hay_senal();
std::uint64_t reloj();

// Text screen and console.
void modo_texto();            // 80 x 25 text mode, cleared, cursor home
void instala_consola();       // std::cout writes to the real standard output and to the console
void escribe_consola(char c); // at the text cursor, as a console does
void carga_fuente_una_vez();
const std::uint8_t* glifo_consola(unsigned char c); // 16 row bytes, or null without a font

// The small stroked font, made at build time from a Hershey font: coordinates in font units
// (FINURA_LETRA parts to a unit), y down, the capitals from -12 to 9 (the baseline),
// descenders down to 16.
constexpr int FINURA_LETRA = 2;
struct glifo_letra {
    std::uint8_t existe;
    std::int8_t izquierda, derecha; // the advance is derecha - izquierda
    std::uint16_t inicio, largo;    // points in puntos_letra; (-128, -128) lifts the pen
};
extern const glifo_letra glifos_letra[256];
extern const std::int8_t puntos_letra[]; // x, y of each point

} // namespace maquina
