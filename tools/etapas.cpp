// Stages outside the editor: drawing the grid with the editor's own pieces (its cell geometry,
// its code-to-picture table, its picture reading and drawing) on a machine without a window,
// contact sheets, the text form of a stage, and the checks of a stage file.
#include "tools/etapas.h"

#include "platform/disk/disco.h"
#include "platform/video/graficos.h"
#include "platform/backends/headless/sin_ventana.h"
#include "platform/core/maquina.h"
#include "platform/core/texto.h"
#include "platform/disk/unidades.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

namespace etapas {

namespace {

constexpr std::int16_t PRIMER_QUOR = 21; // the creature's codes
constexpr std::int16_t ULTIMO_QUOR = 32;

std::string tamano_malo(const std::string& ruta, std::size_t largo) {
    return ruta + ": " + std::to_string(largo) + " bytes, a stage file has " +
           std::to_string(BYTES_ETAPA);
}

// The whole file, or false with the reason.
bool lee_bytes(const std::string& ruta, std::vector<unsigned char>& bytes, std::string& error) {
    std::ifstream f(ruta, std::ios::binary);
    if (!f) {
        error = ruta + ": cannot open: " + std::strerror(errno);
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    if (f.bad()) {
        error = ruta + ": read error";
        return false;
    }
    return true;
}

} // namespace

std::string lee_etapa(const std::string& ruta, etapa& e) {
    std::vector<unsigned char> bytes;
    std::string error;
    if (!lee_bytes(ruta, bytes, error)) return error;
    if (bytes.size() != BYTES_ETAPA) return tamano_malo(ruta, bytes.size());
    e = {};
    etapa_de_bytes(bytes.data(), bytes.size(), e);
    return {};
}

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
    setfillstyle(RELLENO_SOLIDO, 0);
    bar(0, 0, ANCHO_PANTALLA - 1, 2 * LADO_CELDA);
    for (std::int16_t codigo = 0; codigo <= DESCONOCIDO; ++codigo) {
        const int x = codigo % COLUMNAS * LADO_CELDA, y = codigo / COLUMNAS * LADO_CELDA;
        char nombre[20];
        if (!icono_de_codigo(codigo, nombre)) copia_texto(nombre, ICONO_DESCONOCIDO);
        reg imagen;
        if (lee_icono(nombre, imagen)) {
            dibuja_registro(x, y, imagen);
            if (codigo > 0 && codigo <= ULTIMO_CODIGO) ++hallados;
        }
    }
    std::vector<std::uint32_t> rgb;
    int ancho = 0, alto = 0;
    maquina::imagen_actual(rgb, ancho, alto);
    for (int codigo = 0; codigo <= DESCONOCIDO; ++codigo) {
        const int x = codigo % COLUMNAS * LADO_CELDA, y = codigo / COLUMNAS * LADO_CELDA;
        for (int i = 0; i < LADO_CELDA; ++i)
            for (int j = 0; j < LADO_CELDA; ++j)
                d.celda[codigo][i * LADO_CELDA + j] =
                    0xFF000000u | rgb[static_cast<std::size_t>(y + i) * ANCHO_PANTALLA + x + j];
    }
    d.fondo = 0xFF000000u | rgb[rgb.size() - 1]; // never drawn on: the cleared screen
    return hallados;
}

void area_de_etapa(const etapa& e, const dibujos& d, std::vector<std::uint32_t>& area) {
    area.assign(static_cast<std::size_t>(ANCHO_PANTALLA) * ALTO_AREA_REJILLA, d.fondo);
    for (int r = 0; r < FILAS; ++r)
        for (int c = 0; c < COLUMNAS; ++c) {
            const std::int16_t codigo = e.matriz[r][c];
            const std::uint32_t* celda =
                d.celda[codigo >= 0 && codigo <= ULTIMO_CODIGO ? codigo : DESCONOCIDO];
            const int x = x_de_columna(c), y = y_de_fila(r);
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
        img.pixeles.swap(area);
        return img;
    }
    img.pixeles.resize(static_cast<std::size_t>(img.ancho) * img.alto);
    for (int y = 0; y < img.alto; ++y) {
        std::uint32_t* fila = &img.pixeles[static_cast<std::size_t>(y) * img.ancho];
        const std::uint32_t* fuente = &area[static_cast<std::size_t>(y / escala) * ANCHO_PANTALLA];
        for (int x = 0; x < img.ancho; ++x)
            fila[x] = fuente[x / escala];
    }
    return img;
}

std::string escribe_archivo(const std::string& ruta, const void* datos, std::size_t largo) {
    const dos::escritura r = dos::reemplaza_archivo_host(ruta.c_str(), datos, largo);
    if (r == dos::escritura::bien) return {};
    return ruta + ": cannot write: " + dos::motivo(r);
}

std::string escribe_png(const std::string& ruta, const png::imagen& img) {
    std::vector<std::uint8_t> bytes;
    if (std::string error = png::codifica(img, bytes); !error.empty()) return ruta + ": " + error;
    return escribe_archivo(ruta, bytes.data(), bytes.size());
}

namespace {

// The sheet's colours are none of the 16, as in the picture sheets, so a stage's black edge
// shows against them.
constexpr std::uint32_t FONDO_HOJA = 0xFF20202C;
constexpr std::uint32_t COLOR_NOMBRE = 0xFFF0F0F0;
constexpr int MARGEN = 8;
constexpr int SEPARACION_NOMBRE = 4;
// Names are lettered on the screen below the grid's area, then copied into the sheet.
constexpr int Y_NOMBRE = 424;

// The lit pixels of a name in the stroked font, and how far they reach.
struct letrero {
    std::vector<std::pair<int, int>> puntos;
    int ancho = 0, alto = 0;
};

letrero rotula(const std::string& nombre) {
    setfillstyle(RELLENO_SOLIDO, 0);
    bar(0, Y_NOMBRE, ANCHO_PANTALLA - 1, ALTO_PANTALLA - 1);
    settextstyle(LETRA_PEQUENA, HORIZONTAL, 4);
    setcolor(15);
    outtextxy(0, Y_NOMBRE, nombre.c_str());
    letrero l;
    for (int y = Y_NOMBRE; y < ALTO_PANTALLA; ++y)
        for (int x = 0; x < ANCHO_PANTALLA; ++x)
            if (getpixel(x, y) != 0) {
                l.puntos.push_back({x, y - Y_NOMBRE});
                l.ancho = std::max(l.ancho, x + 1);
                l.alto = std::max(l.alto, y - Y_NOMBRE + 1);
            }
    return l;
}

} // namespace

png::imagen hoja(const std::vector<pieza_hoja>& piezas, const std::vector<const dibujos*>& de_cada,
                 int escala, int columnas) {
    // A quarter takes every fourth pixel of the grid's area; a scale repeats each pixel.
    const int ancho_etapa = escala == 0 ? ANCHO_PANTALLA / 4 : ANCHO_PANTALLA * escala;
    const int alto_etapa = escala == 0 ? ALTO_AREA_REJILLA / 4 : ALTO_AREA_REJILLA * escala;
    std::vector<letrero> letreros;
    int ancho_nombres = 0, alto_nombres = 0;
    for (const pieza_hoja& p : piezas) {
        letreros.push_back(rotula(p.nombre));
        ancho_nombres = std::max(ancho_nombres, letreros.back().ancho);
        alto_nombres = std::max(alto_nombres, letreros.back().alto);
    }
    const int ancho_celda = std::max(ancho_etapa, ancho_nombres) + 2 * MARGEN;
    const int alto_celda = alto_etapa + SEPARACION_NOMBRE + alto_nombres + 2 * MARGEN;
    const int n = static_cast<int>(piezas.size());
    columnas = std::max(1, std::min(columnas, n));
    const int filas = (n + columnas - 1) / columnas;

    png::imagen h;
    h.ancho = columnas * ancho_celda;
    h.alto = std::max(1, filas) * alto_celda;
    h.pixeles.assign(static_cast<std::size_t>(h.ancho) * h.alto, FONDO_HOJA);
    std::vector<std::uint32_t> area;
    for (int k = 0; k < n; ++k) {
        const int cx = k % columnas * ancho_celda, cy = k / columnas * alto_celda;
        const int x0 = cx + (ancho_celda - ancho_etapa) / 2, y0 = cy + MARGEN;
        area_de_etapa(piezas[static_cast<std::size_t>(k)].e, *de_cada[static_cast<std::size_t>(k)],
                      area);
        for (int y = 0; y < alto_etapa; ++y) {
            const std::uint32_t* fuente =
                &area[static_cast<std::size_t>(escala == 0 ? 4 * y : y / escala) * ANCHO_PANTALLA];
            std::uint32_t* fila = &h.pixeles[static_cast<std::size_t>(y0 + y) * h.ancho + x0];
            for (int x = 0; x < ancho_etapa; ++x)
                fila[x] = fuente[escala == 0 ? 4 * x : x / escala];
        }
        const letrero& l = letreros[static_cast<std::size_t>(k)];
        const int nx = cx + (ancho_celda - l.ancho) / 2, ny = y0 + alto_etapa + SEPARACION_NOMBRE;
        for (const auto& [x, y] : l.puntos)
            h.pixeles[static_cast<std::size_t>(ny + y) * h.ancho + nx + x] = COLOR_NOMBRE;
    }
    return h;
}

std::string nombre_dos(const std::string& ruta) {
    std::string nombre = ruta.substr(ruta.find_last_of('/') + 1);
    for (char& c : nombre)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return nombre;
}

namespace {

// One token per tile code: the tile's letter and its variant (10 to 12 as a to c).
constexpr const char* TOKENS[ULTIMO_CODIGO + 1] = {
    "..",                                                                   // 0 empty
    "ho",                                                                   // 1 leaves
    "m1", "m2", "m3", "m4", "m5", "m6", "m7", "m8",                         // 2-9 metal
    "t1", "t2", "t3", "t4", "t5", "t6", "t7", "t8",                         // 10-17 brick wall
    "ce",                                                                   // 18 fence
    "a1", "a2",                                                             // 19-20 water
    "q1", "q2", "q3", "q4", "q5", "q6", "q7", "q8", "q9", "qa", "qb", "qc", // 21-32 creature
    "c1", "c2", "c3", "c4",                                                 // 33-36 things
};

std::string posicion(const std::string& ruta, std::size_t linea, std::size_t columna) {
    return ruta + ":" + std::to_string(linea) + ":" + std::to_string(columna) + ": ";
}

// A token or a whole number that a 16-bit code holds.
bool codigo_de_token(const std::string& t, std::int16_t& codigo) {
    for (std::int16_t c = 0; c <= ULTIMO_CODIGO; ++c)
        if (t == TOKENS[c]) {
            codigo = c;
            return true;
        }
    const std::size_t digitos = t[0] == '-' ? 1 : 0;
    if (t.size() == digitos || t.size() > digitos + 5) return false;
    for (std::size_t i = digitos; i < t.size(); ++i)
        if (t[i] < '0' || t[i] > '9') return false;
    const long v = std::strtol(t.c_str(), nullptr, 10);
    if (v < INT16_MIN || v > INT16_MAX) return false;
    codigo = static_cast<std::int16_t>(v);
    return true;
}

} // namespace

const char* token_de_codigo(std::int16_t codigo) {
    return codigo >= 0 && codigo <= ULTIMO_CODIGO ? TOKENS[codigo] : nullptr;
}

std::string texto_de_etapa(const etapa& e) {
    std::string texto = std::string(CABECERA_TEXTO) + "\n";
    for (const auto& fila : e.matriz) {
        for (int c = 0; c < COLUMNAS; ++c) {
            if (c > 0) texto += ' ';
            const char* t = token_de_codigo(fila[c]);
            texto += t != nullptr ? std::string(t) : std::to_string(fila[c]);
        }
        texto += '\n';
    }
    return texto;
}

std::string etapa_de_texto(const std::string& ruta, const std::string& texto, etapa& e) {
    std::vector<std::string> lineas;
    std::istringstream entrada(texto);
    for (std::string l; std::getline(entrada, l);) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        lineas.push_back(l);
    }
    // Blank lines at the end are only the file's last line end, or more of them.
    while (lineas.size() > 1 + FILAS && lineas.back().find_first_not_of(' ') == std::string::npos)
        lineas.pop_back();
    if (lineas.empty() || lineas[0] != CABECERA_TEXTO)
        return posicion(ruta, 1, 1) + "the first line must be '" + CABECERA_TEXTO + "'";
    etapa leida{};
    for (int r = 0; r < FILAS; ++r) {
        const std::size_t numero = static_cast<std::size_t>(r) + 2;
        if (lineas.size() < numero)
            return posicion(ruta, numero, 1) + "missing row " + std::to_string(r + 1) + " of " +
                   std::to_string(FILAS);
        const std::string& l = lineas[numero - 1];
        int celdas = 0;
        std::size_t i = 0;
        for (;;) {
            i = l.find_first_not_of(' ', i);
            if (i == std::string::npos) break;
            const std::size_t fin = std::min(l.find(' ', i), l.size());
            const std::string token = l.substr(i, fin - i);
            if (celdas == COLUMNAS)
                return posicion(ruta, numero, i + 1) + "more than " + std::to_string(COLUMNAS) +
                       " cells in the row";
            std::int16_t codigo = 0;
            if (!codigo_de_token(token, codigo))
                return posicion(ruta, numero, i + 1) + "'" + token +
                       "' is neither a tile token nor a code from -32768 to 32767";
            leida.matriz[r][celdas++] = codigo;
            i = fin;
        }
        if (celdas < COLUMNAS)
            return posicion(ruta, numero, l.size() + 1) + "only " + std::to_string(celdas) +
                   " cells in the row, a row has " + std::to_string(COLUMNAS);
    }
    if (lineas.size() > 1 + FILAS) return posicion(ruta, 2 + FILAS, 1) + "text after the last row";
    e = leida;
    return {};
}

std::vector<std::string> revisa(const std::string& ruta) {
    std::vector<unsigned char> bytes;
    std::string error;
    if (!lee_bytes(ruta, bytes, error)) return {error};
    std::vector<std::string> problemas;
    if (bytes.size() != BYTES_ETAPA) problemas.push_back(tamano_malo(ruta, bytes.size()));
    // The whole entries the file holds are checked all the same.
    etapa e{};
    const std::size_t enteras = std::min<std::size_t>(bytes.size(), BYTES_ETAPA) / 2;
    etapa_de_bytes(bytes.data(), 2 * enteras, e);
    const auto lugar = [&](std::size_t k) {
        return "row " + std::to_string(k / COLUMNAS + 1) + ", column " +
               std::to_string(k % COLUMNAS + 1);
    };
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
