// The text screen and the console: 80 x 25 cells, the text cursor, and std::cout teed to the
// real standard output and to the screen, as DOS wrote characters through the BIOS.
#include "platform/video/consola_psf.h"
#include "platform/bios/dos.h"
#include "platform/core/maquina.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <streambuf>

namespace maquina {

namespace {

fuente_consola fuente{};
bool hay_fuente = false;

// In graphics mode the BIOS draws the character into the picture: an 8 x 16 cell, the glyph
// in light grey over black; the screen holds 30 such rows.
constexpr int FILAS_GRAFICO = 480 / ALTO_CARACTER;
constexpr std::uint8_t COLOR_CONSOLA = 7;

int filas(const estado& e) {
    return e.grafico ? FILAS_GRAFICO : FILAS_TEXTO;
}

void sube_una_fila(estado& e) {
    if (e.grafico) {
        const std::size_t fila = static_cast<std::size_t>(640) * ALTO_CARACTER;
        std::copy(e.pantalla.begin() + fila, e.pantalla.end(), e.pantalla.begin());
        std::fill(e.pantalla.end() - fila, e.pantalla.end(), 0);
    } else {
        std::copy(e.texto.begin() + COLUMNAS_TEXTO, e.texto.end(), e.texto.begin());
        std::fill(e.texto.end() - COLUMNAS_TEXTO, e.texto.end(), celda{});
    }
    marca_todo(e);
}

void pon_caracter(estado& e, unsigned char c) {
    // A cell is 8 x 16 pixels of the frame in either mode.
    marca(e, e.cursor_columna * 8, e.cursor_fila * ALTO_CARACTER, e.cursor_columna * 8 + 7,
          e.cursor_fila * ALTO_CARACTER + ALTO_CARACTER - 1);
    if (!e.grafico) {
        e.texto[e.cursor_fila * COLUMNAS_TEXTO + e.cursor_columna] = celda{c, 7};
        return;
    }
    carga_fuente_una_vez();
    const std::uint8_t* g = glifo_consola(c);
    for (int y = 0; y < ALTO_CARACTER; ++y) {
        const unsigned bits = g ? g[y] : 0;
        std::uint8_t* p =
            &e.pantalla[static_cast<std::size_t>(e.cursor_fila * ALTO_CARACTER + y) * 640 +
                        e.cursor_columna * 8];
        for (int x = 0; x < 8; ++x)
            p[x] = (bits & (0x80u >> x)) ? COLOR_CONSOLA : 0;
    }
}

// What std::cout writes goes to the real standard output and to the console, unbuffered so
// the two never drift apart.
class consola_doble : public std::streambuf {
  public:
    explicit consola_doble(std::streambuf* real) : real_(real) {}

  protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        const char ch = traits_type::to_char_type(c);
        escribe_consola(ch);
        return real_->sputc(ch);
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        for (std::streamsize i = 0; i < n; ++i)
            escribe_consola(s[i]);
        return real_->sputn(s, n);
    }
    int sync() override { return real_->pubsync(); }

  private:
    std::streambuf* real_;
};

} // namespace

void carga_fuente_una_vez() {
    static bool intentado = false;
    if (intentado) return;
    intentado = true;
    const std::string error = carga_fuente_consola(fuente);
    hay_fuente = error.empty();
    if (!hay_fuente) std::fprintf(stderr, "%s\n", error.c_str());
}

const std::uint8_t* glifo_consola(unsigned char c) {
    return hay_fuente ? &fuente[static_cast<std::size_t>(c) * ALTO_CARACTER] : nullptr;
}

void modo_texto() {
    estado& e = m();
    e.grafico = false;
    e.dac = dac_inicial(); // setting a mode loads the colour table afresh, as the BIOS does
    e.texto.fill(celda{});
    e.cursor_columna = 0;
    e.cursor_fila = 0;
    marca_todo(e);
}

void escribe_consola(char ch) {
    estado& e = m();
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
    case '\n':
        e.cursor_columna = 0;
        ++e.cursor_fila;
        break;
    case '\r':
        e.cursor_columna = 0;
        break;
    case '\b':
        if (e.cursor_columna > 0) --e.cursor_columna;
        break;
    case '\a':
        break;
    case '\t':
        e.cursor_columna = (e.cursor_columna / 8 + 1) * 8;
        if (e.cursor_columna >= COLUMNAS_TEXTO) {
            e.cursor_columna = 0;
            ++e.cursor_fila;
        }
        break;
    default:
        pon_caracter(e, c);
        if (++e.cursor_columna >= COLUMNAS_TEXTO) {
            e.cursor_columna = 0;
            ++e.cursor_fila;
        }
    }
    if (e.cursor_fila >= filas(e)) {
        sube_una_fila(e);
        e.cursor_fila = filas(e) - 1;
    }
}

void instala_consola() {
    static bool instalada = false;
    if (instalada) return;
    instalada = true;
    // Never freed: std::cout may still be flushed through it while the program ends.
    std::cout.rdbuf(new consola_doble(std::cout.rdbuf()));
}

} // namespace maquina

void dos::gotoxy(int x, int y) {
    maquina::estado& e = maquina::m();
    const int filas = e.grafico ? 480 / maquina::ALTO_CARACTER : maquina::FILAS_TEXTO;
    e.cursor_columna =
        x < 1 ? 0 : (x > maquina::COLUMNAS_TEXTO ? maquina::COLUMNAS_TEXTO - 1 : x - 1);
    e.cursor_fila = y < 1 ? 0 : (y > filas ? filas - 1 : y - 1);
}
