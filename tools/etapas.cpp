// Stages outside the editor: drawing the grid with the editor's own pieces (its cell geometry,
// its code-to-picture table, its picture reading and drawing) on a machine without a window,
// contact sheets, and the checks of a stage file.
#include "tools/etapas.h"

#include "platform/disk/disco.h"
#include "platform/video/graficos.h"
#include "platform/backends/headless/sin_ventana.h"
#include "platform/core/maquina.h"
#include "platform/core/texto.h"
#include "platform/disk/unidades.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace etapas {

namespace {

// Stage files come in as bounded byte strings and leave as lists of problems, enlarged pictures or
// PNG contact sheets. The machine's screen is the shared workspace: prepara_maquina has to run
// first, then carga_dibujos draws and reads back the cells, and dispone_hoja letters the names.
// What they gather sits in dibujos and hoja_dispuesta, so area_de_etapa, dibuja_etapa and
// codifica_hoja work from memory and leave the screen alone. Failures travel as text, with an
// empty text for success.
constexpr std::int16_t PRIMER_QUOR = 21; // the creature's codes
// Both ends belong to the range: revisa lets at most one cell of a stage hold a code from 21 to
// 32.
constexpr std::int16_t ULTIMO_QUOR = 32;

// Shared by lee_etapa and revisa, so both word a wrong size alike. The length is the one
// lee_entrada reports, which can exceed what was read.
std::string tamano_malo(const std::string& ruta, std::size_t largo) {
    return ruta + ": " + std::to_string(largo) + " bytes, a stage file has " +
           std::to_string(BYTES_ETAPA);
}

// Callers ask only after S_ISREG has failed, so the last line covers whatever kind is left. The
// article is part of each text because it follows "is".
const char* clase_de(mode_t modo) {
    if (S_ISDIR(modo)) return "a folder";
    if (S_ISCHR(modo) || S_ISBLK(modo)) return "a device";
    if (S_ISFIFO(modo)) return "a FIFO";
    if (S_ISSOCK(modo)) return "a socket";
    return "not a regular file";
}

} // namespace

// behaviour: etapa-entradas
std::string lee_entrada(const std::string& ruta, std::size_t maximo, std::string& bytes,
                        std::size_t& largo) {
    // Both results are reset first, so a file that cannot be opened leaves them empty and zero.
    bytes.clear();
    largo = 0;
    // Without blocking: a FIFO must not hold the tool up before it is refused.
    const int fd = ::open(ruta.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return ruta + ": cannot open: " + std::strerror(errno);
    struct stat st {};
    // Once the file is open, errors are kept here instead of returned, so that each path reaches
    // the close below.
    std::string error;
    // The open descriptor is examined, not the path, so the kind that is checked belongs to the
    // very file that is read.
    if (::fstat(fd, &st) != 0) {
        error = ruta + ": cannot open: " + std::strerror(errno);
    } else if (!S_ISREG(st.st_mode)) {
        error = ruta + ": is " + std::string(clase_de(st.st_mode)) + ", not a file";
    } else {
        // The extra byte tells a file that fits from one that is too long: with a limit of 520,
        // reading 521 bytes proves the excess even if the reported size is smaller.
        bytes.resize(maximo + 1);
        std::size_t leidos = 0;
        // A read may deliver less than was asked for, so it is repeated until the buffer is full
        // or the file ends.
        while (leidos < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + leidos, bytes.size() - leidos);
            // A signal interrupted the call before any byte arrived; it is tried again and is no
            // error.
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                error = ruta + ": read error: " + std::strerror(errno);
                break;
            }
            if (n == 0) break;
            leidos += static_cast<std::size_t>(n);
        }
        bytes.resize(leidos);
        // The larger figure wins. A file of 10,000 bytes yields 521 read and a length of 10,000;
        // one that reports 0 but yields 521 gets 521.
        largo = std::max(leidos, static_cast<std::size_t>(st.st_size));
    }
    ::close(fd);
    return error;
}

// On failure the caller's stage stays as it was, since it is cleared and filled only after the
// reading and the size have both passed.
std::string lee_etapa(const std::string& ruta, etapa& e) {
    std::string bytes;
    std::size_t largo = 0;
    if (std::string error = lee_entrada(ruta, BYTES_ETAPA, bytes, largo); !error.empty())
        return error;
    if (largo != BYTES_ETAPA) return tamano_malo(ruta, largo);
    e = {};
    etapa_de_bytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), e);
    return {};
}

// behaviour: etapa-entradas
std::string comprueba_salida(const std::string& salida, const std::vector<std::string>& entradas) {
    struct stat fuera {};
    // stat follows symbolic links, so a link to an input counts as that input. A path it cannot
    // examine is taken as new, and then only the comparison of paths below applies.
    const bool existe = ::stat(salida.c_str(), &fuera) == 0;
    if (existe && !S_ISREG(fuera.st_mode))
        return salida + ": is " + std::string(clase_de(fuera.st_mode)) +
               ", not a file; nothing is written there";
    for (const std::string& entrada : entradas) {
        struct stat dentro {};
        // The test of existe comes first because fuera holds meaningful numbers only when its stat
        // succeeded. Device and inode together identify a file, so two spellings or hard links of
        // one file match.
        const bool mismo_archivo = existe && ::stat(entrada.c_str(), &dentro) == 0 &&
                                   dentro.st_dev == fuera.st_dev && dentro.st_ino == fuera.st_ino;
        if (mismo_archivo || entrada == salida)
            return salida + ": is also the input " + entrada + "; it is not written over";
    }
    return {};
}

// Graphics mode comes last, after the machine has started, and carga_dibujos and rotula draw in
// it. The settings are removed from the whole process's environment, so programs it starts later
// lack them too.
void prepara_maquina() {
    // The tool's machine takes none of the editor's machine settings: no script, no tone
    // log, no clock, no diskette.
    for (const char* ajuste : {"QUORREL_SCRIPT", "QUORREL_TONES", "QUORREL_CLOCK", "QUORREL_A"})
        ::unsetenv(ajuste);
    maquina::sin_ventana::prepara_guion("");
    maquina::arranca_con(maquina::backend_sin_ventana());
    std::int16_t controlador = 0, modo = 0;
    initgraph(&controlador, &modo, "");
}

int carga_dibujos(const std::string& carpeta, dibujos& d) {
    // The folder becomes drive C:, so each picture is found under the name the editor asks
    // for exactly as the editor finds it.
    ::setenv("QUORREL_C", carpeta.c_str(), 1);
    maquina::reinicia_unidades();
    // Each cell is drawn once, side by side along the top of the screen, and read back
    // through the machine's colour path, as a shot of the editor reads its screen.
    int hallados = 0;
    d.archivos.clear();
    // Blackening the strip first makes a code without a picture read back black, not as whatever
    // an earlier call drew there.
    setfillstyle(RELLENO_SOLIDO, 0);
    bar(0, 0, ANCHO_PANTALLA - 1, 2 * LADO_CELDA);
    for (std::int16_t codigo = 0; codigo <= DESCONOCIDO; ++codigo) {
        // The read-back loop below uses this same formula; the two must agree or codes would get
        // each other's pictures.
        const int x = codigo % COLUMNAS * LADO_CELDA, y = codigo / COLUMNAS * LADO_CELDA;
        char nombre[20];
        if (!icono_de_codigo(codigo, nombre)) copia_texto(nombre, ICONO_DESCONOCIDO);
        reg imagen;
        d.hallado[codigo] = lee_icono(nombre, imagen);
        if (!d.hallado[codigo]) continue;
        dibuja_registro(x, y, imagen);
        // Code 0 and the unknown picture are drawn and listed in archivos but not counted, so that
        // list can be longer than the returned number, which is at most 36.
        if (codigo > 0 && codigo <= ULTIMO_CODIGO) ++hallados;
        char completa[dos::LARGO_COMPLETA];
        std::string host;
        if (dos::ruta_completa(nombre, completa, host)) d.archivos.push_back(host);
    }
    std::vector<std::uint32_t> rgb;
    int ancho = 0, alto = 0;
    // The rows of this image are indexed below with ANCHO_PANTALLA as their length, so it has to
    // be the full screen.
    maquina::imagen_actual(rgb, ancho, alto);
    for (int codigo = 0; codigo <= DESCONOCIDO; ++codigo) {
        const int x = codigo % COLUMNAS * LADO_CELDA, y = codigo / COLUMNAS * LADO_CELDA;
        // Copies from rows of screen width into rows of cell width, setting the top byte of each
        // colour to full opacity.
        for (int i = 0; i < LADO_CELDA; ++i)
            for (int j = 0; j < LADO_CELDA; ++j)
                d.celda[codigo][i * LADO_CELDA + j] =
                    0xFF000000u | rgb[static_cast<std::size_t>(y + i) * ANCHO_PANTALLA + x + j];
    }
    d.fondo = 0xFF000000u | rgb[rgb.size() - 1]; // never drawn on: the cleared screen
    return hallados;
}

// This is the bounds check for indexing dibujos::celda: -1, 37 and 500 all become 37, the slot of
// the unknown picture.
int celda_de_codigo(std::int16_t codigo) {
    return codigo >= 0 && codigo <= ULTIMO_CODIGO ? codigo : DESCONOCIDO;
}

// Falls back to the unknown picture in the same cases as carga_dibujos, so the name given is that
// of the picture drawn.
std::string nombre_dibujo(int celda) {
    char nombre[20];
    if (celda == DESCONOCIDO || !icono_de_codigo(static_cast<std::int16_t>(celda), nombre))
        copia_texto(nombre, ICONO_DESCONOCIDO);
    return nombre;
}

void area_de_etapa(const etapa& e, const dibujos& d, std::vector<std::uint32_t>& area) {
    // Every pixel is set again, so the caller may reuse one vector for many stages; whatever no
    // cell covers keeps this colour.
    area.assign(static_cast<std::size_t>(ANCHO_PANTALLA) * ALTO_AREA_REJILLA, d.fondo);
    for (int r = 0; r < FILAS; ++r)
        for (int c = 0; c < COLUMNAS; ++c) {
            const std::int16_t codigo = e.matriz[r][c];
            const std::uint32_t* celda = d.celda[celda_de_codigo(codigo)];
            const int x = x_de_columna(c), y = y_de_fila(r);
            // Cells are cut at the right and bottom edges only: one starting 10 pixels before the
            // right edge copies at most 10 per row. Without the cut it would run into the next
            // row, or past the end of the area.
            const int ancho = std::min(LADO_CELDA, ANCHO_PANTALLA - x);
            const int alto = std::min(LADO_CELDA, ALTO_AREA_REJILLA - y);
            for (int i = 0; i < alto; ++i)
                std::copy(celda + i * LADO_CELDA, celda + i * LADO_CELDA + ancho,
                          &area[static_cast<std::size_t>(y + i) * ANCHO_PANTALLA + x]);
        }
}

png::imagen dibuja_etapa(const etapa& e, const dibujos& d, int escala) {
    std::vector<std::uint32_t> area;
    area_de_etapa(e, d, area);
    png::imagen img;
    img.ancho = ANCHO_PANTALLA * escala;
    img.alto = ALTO_AREA_REJILLA * escala;
    if (escala == 1) {
        // At scale 1 the area already is the picture, so its storage is handed over without
        // copying.
        img.pixeles.swap(area);
        return img;
    }
    img.pixeles.resize(static_cast<std::size_t>(img.ancho) * img.alto);
    for (int y = 0; y < img.alto; ++y) {
        std::uint32_t* fila = &img.pixeles[static_cast<std::size_t>(y) * img.ancho];
        // Integer division repeats the rows, as it does the columns below: at scale 3, rows 0 to 2
        // take source row 0 and rows 3 to 5 take row 1.
        const std::uint32_t* fuente = &area[static_cast<std::size_t>(y / escala) * ANCHO_PANTALLA];
        for (int x = 0; x < img.ancho; ++x)
            fila[x] = fuente[x / escala];
    }
    return img;
}

std::string escribe_archivo(const std::string& ruta, const void* datos, std::size_t largo,
                            dos::alcance hasta) {
    const dos::escritura r = dos::reemplaza_archivo_host(ruta.c_str(), datos, largo, hasta);
    if (r == dos::escritura::bien) return {};
    return ruta + ": cannot write: " + dos::motivo(r);
}

std::string escribe_png(const std::string& ruta, const png::imagen& img) {
    std::vector<std::uint8_t> bytes;
    // The picture is encoded fully in memory first, so a failure here leaves an existing file
    // untouched.
    if (std::string error = png::codifica(img, bytes); !error.empty()) return ruta + ": " + error;
    // A picture of stages can be drawn again from them: it needs to be whole, not flushed.
    return escribe_archivo(ruta, bytes.data(), bytes.size(), dos::alcance::entero);
}

namespace {

// The sheet's colours are none of the 16, as in the picture sheets, so a stage's black edge
// shows against them.
constexpr std::uint32_t FONDO_HOJA = 0xFF20202C;
constexpr std::uint32_t COLOR_NOMBRE = 0xFFF0F0F0;
// Applied on all four sides of each sheet cell, so neighbouring cells keep 16 pixels between their
// contents.
constexpr int MARGEN = 8;
constexpr int SEPARACION_NOMBRE = 4;
// Names are lettered on the screen below the grid's area, then copied into the sheet.
constexpr int Y_NOMBRE = 424;

// The screen serves as scratch paper: the name is drawn, then found again by scanning for lit
// pixels. Graphics mode must be on, and the part of a name beyond the screen's edge is lost.
letrero rotula(const std::string& nombre) {
    setfillstyle(RELLENO_SOLIDO, 0);
    // Wipes the previous name, whose pixels would otherwise be collected with this one.
    bar(0, Y_NOMBRE, ANCHO_PANTALLA - 1, ALTO_PANTALLA - 1);
    settextstyle(LETRA_PEQUENA, HORIZONTAL, 4);
    setcolor(15);
    outtextxy(0, Y_NOMBRE, nombre.c_str());
    letrero l;
    for (int y = Y_NOMBRE; y < ALTO_PANTALLA; ++y)
        for (int x = 0; x < ANCHO_PANTALLA; ++x)
            if (getpixel(x, y) != 0) {
                // Heights are counted from the top of the strip, and the extents are one past the
                // farthest pixel: x = 10 gives a width of at least 11. A name with nothing lit
                // keeps both at 0.
                l.puntos.push_back({x, y - Y_NOMBRE});
                l.ancho = std::max(l.ancho, x + 1);
                l.alto = std::max(l.alto, y - Y_NOMBRE + 1);
            }
    return l;
}

// libpng's writes go to memory; its errors come back as a jump out of its calls.
void a_memoria(png_structp png, png_bytep datos, png_size_t largo) {
    // The pointer is the vector that codifica_hoja registers with png_set_write_fn.
    auto* archivo = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    archivo->insert(archivo->end(), datos, datos + largo);
}

// Memory needs no flushing, but a null here would make libpng use its own flush, which takes the
// pointer for a FILE.
void sin_vaciar(png_structp) {}

} // namespace

std::uint64_t hoja_dispuesta::pixeles() const {
    // Each factor is widened before multiplying, since 70,000 by 70,000 pixels already exceeds 32
    // bits.
    return static_cast<std::uint64_t>(columnas) * static_cast<std::uint64_t>(ancho_celda) *
           static_cast<std::uint64_t>(filas) * static_cast<std::uint64_t>(alto_celda);
}

hoja_dispuesta dispone_hoja(const std::vector<pieza_hoja>& piezas, int escala, int columnas) {
    hoja_dispuesta h;
    h.escala = escala;
    // A quarter takes every fourth pixel of the grid's area; a scale repeats each pixel.
    h.ancho_etapa = escala == 0 ? ANCHO_PANTALLA / 4 : ANCHO_PANTALLA * escala;
    // With an area of 640 x 416, a quarter is 160 x 104.
    h.alto_etapa = escala == 0 ? ALTO_AREA_REJILLA / 4 : ALTO_AREA_REJILLA * escala;
    int ancho_nombres = 0, alto_nombres = 0;
    for (const pieza_hoja& p : piezas) {
        h.letreros.push_back(rotula(p.nombre));
        ancho_nombres = std::max(ancho_nombres, h.letreros.back().ancho);
        alto_nombres = std::max(alto_nombres, h.letreros.back().alto);
    }
    // All cells share one size, set by the widest and tallest name. At a quarter, names narrower
    // than 160 pixels give cells of 160 + 16 = 176.
    h.ancho_celda = std::max(h.ancho_etapa, ancho_nombres) + 2 * MARGEN;
    h.alto_celda = h.alto_etapa + SEPARACION_NOMBRE + alto_nombres + 2 * MARGEN;
    const int n = static_cast<int>(piezas.size());
    // Three stages with eight columns asked for make three columns. The lower bound of 1 keeps the
    // division below valid when there are no stages.
    h.columnas = std::max(1, std::min(columnas, n));
    // Rounds up: ten stages in four columns give (10 + 3) / 4 = 3 rows. No stages still give one
    // row, of plain background.
    h.filas = std::max(1, (n + h.columnas - 1) / h.columnas);
    return h;
}

// The layout must come from dispone_hoja for these same pieces, and de_cada needs a valid pointer
// for each, because all three are read with the same index.
std::string codifica_hoja(const hoja_dispuesta& h, const std::vector<pieza_hoja>& piezas,
                          const std::vector<const dibujos*>& de_cada,
                          std::vector<std::uint8_t>& archivo) {
    archivo.clear();
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png == nullptr ? nullptr : png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return "cannot make PNG: out of memory";
    }
    // These products fit an int as long as pixeles() has been held to MAXIMO_PIXELES_HOJA.
    const int ancho = h.columnas * h.ancho_celda, alto = h.filas * h.alto_celda;
    // One row of stages at a time: their areas, and the sheet's pixel row being encoded.
    std::vector<std::vector<std::uint32_t>> areas(static_cast<std::size_t>(h.columnas));
    std::vector<std::uint8_t> fila(static_cast<std::size_t>(ancho) * 3);
    // Splits a colour into the three bytes of RGB and drops its opacity: 0xFF20202C becomes 0x20,
    // 0x20, 0x2C.
    const auto pon = [&](int x, std::uint32_t color) {
        std::uint8_t* p = &fila[static_cast<std::size_t>(x) * 3];
        p[0] = static_cast<std::uint8_t>(color >> 16);
        p[1] = static_cast<std::uint8_t>(color >> 8);
        p[2] = static_cast<std::uint8_t>(color);
    };
    // An error inside the libpng calls below resumes here with a nonzero value. The vectors are
    // declared above this point, so they are still alive and are released by the return; the
    // half-made file is discarded.
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        archivo.clear();
        return "cannot make PNG";
    }
    png_set_write_fn(png, &archivo, a_memoria, sin_vaciar);
    // A sheet may be taller or wider than libpng's default guard for pictures it reads.
    png_set_user_limits(png, 0x7FFFFFFF, 0x7FFFFFFF);
    // Without interlacing each row is written once, from top to bottom, which is what allows the
    // sheet to be produced row by row.
    png_set_IHDR(png, info, static_cast<png_uint_32>(ancho), static_cast<png_uint_32>(alto), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const int n = static_cast<int>(piezas.size());
    for (int r = 0; r < h.filas; ++r) {
        // The last row may be short: with ten stages in four columns, row 2 starts at stage 8 and
        // holds 2. The places left over stay background.
        const int primera = r * h.columnas, cuantas = std::min(h.columnas, n - primera);
        for (int i = 0; i < cuantas; ++i) {
            const auto k = static_cast<std::size_t>(primera + i);
            area_de_etapa(piezas[k].e, *de_cada[k], areas[static_cast<std::size_t>(i)]);
        }
        for (int y = 0; y < h.alto_celda; ++y) {
            // The buffer still holds the row written before, so it is painted over completely.
            for (int x = 0; x < ancho; ++x)
                pon(x, FONDO_HOJA);
            for (int i = 0; i < cuantas; ++i) {
                const int cx = i * h.ancho_celda;
                const int ye = y - MARGEN; // the row of the stage's picture
                if (ye >= 0 && ye < h.alto_etapa) {
                    // Centres the picture when a long name has made the cell wider than the stage.
                    const int x0 = cx + (h.ancho_celda - h.ancho_etapa) / 2;
                    const std::uint32_t* fuente =
                        &areas[static_cast<std::size_t>(i)]
                              [static_cast<std::size_t>(h.escala == 0 ? 4 * ye : ye / h.escala) *
                               ANCHO_PANTALLA];
                    for (int x = 0; x < h.ancho_etapa; ++x)
                        pon(x0 + x, fuente[h.escala == 0 ? 4 * x : x / h.escala]);
                }
                const letrero& l = h.letreros[static_cast<std::size_t>(primera + i)];
                const int yn = ye - h.alto_etapa - SEPARACION_NOMBRE; // the row of the name
                // Skips the gap above the name and, for names lower than the tallest one, the rows
                // beneath them.
                if (yn < 0 || yn >= l.alto) continue;
                const int nx = cx + (h.ancho_celda - l.ancho) / 2;
                for (const auto& [x, yp] : l.puntos)
                    if (yp == yn) pon(nx + x, COLOR_NOMBRE);
            }
            // Runs filas times alto_celda times, exactly the height declared in the header, as
            // libpng requires before the file can be ended.
            png_write_row(png, fila.data());
        }
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return {};
}

std::string nombre_dos(const std::string& ruta) {
    // Without a slash the search gives npos, and adding 1 wraps to 0, so the whole text is kept.
    std::string nombre = ruta.substr(ruta.find_last_of('/') + 1);
    for (char& c : nombre)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return nombre;
}

// Unlike lee_etapa, this goes on after a wrong size and collects all it finds; only a failed
// reading ends it at once.
std::vector<std::string> revisa(const std::string& ruta) {
    std::string bytes;
    std::size_t largo = 0;
    if (std::string error = lee_entrada(ruta, BYTES_ETAPA, bytes, largo); !error.empty())
        return {error};
    std::vector<std::string> problemas;
    if (largo != BYTES_ETAPA) problemas.push_back(tamano_malo(ruta, largo));
    // The whole entries the file holds are checked all the same.
    etapa e{};
    // An entry takes two bytes: 7 bytes give 3 entries and the odd byte is ignored, while 521 are
    // cut to 520 and give 260.
    const std::size_t enteras = std::min<std::size_t>(bytes.size(), BYTES_ETAPA) / 2;
    etapa_de_bytes(reinterpret_cast<const unsigned char*>(bytes.data()), 2 * enteras, e);
    const auto lugar = [&](std::size_t k) {
        return "row " + std::to_string(k / COLUMNAS + 1) + ", column " +
               std::to_string(k % COLUMNAS + 1);
    };
    // CELDAS means that no creature has been seen yet. Later ones are each reported against the
    // first, not against the one before.
    std::size_t primer_quor = CELDAS;
    for (std::size_t k = 0; k < enteras; ++k) {
        const std::int16_t codigo = e.matriz[k / COLUMNAS][k % COLUMNAS];
        const std::string cabeza = ruta + ": " + lugar(k) + ": code " + std::to_string(codigo);
        if (codigo < 0 || codigo > ULTIMO_CODIGO) {
            problemas.push_back(cabeza + " is not a tile (0 to " + std::to_string(ULTIMO_CODIGO) +
                                ")");
        } else if (codigo >= PRIMER_QUOR && codigo <= ULTIMO_QUOR) {
            if (primer_quor == CELDAS)
                primer_quor = k;
            else
                problemas.push_back(cabeza + " is a second creature (the first is at " +
                                    lugar(primer_quor) + ")");
        }
    }
    return problemas;
}

} // namespace etapas
