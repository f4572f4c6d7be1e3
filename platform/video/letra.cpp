// The small stroked font: text style and outtextxy over the stroke table made at build time.
// At size 4 a capital is 8 pixels tall; everything scales with the size.
#include "platform/video/graficos.h"

#include "platform/core/maquina.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using maquina::m;

namespace {

constexpr double ARRIBA = -12; // the capitals' top line, the text's top
constexpr double ABAJO = 16;   // the lowest descender
constexpr double ALTO_MAYUSCULA = 21;
constexpr double ANCHO_BLOQUE = 9 * ALTO_MAYUSCULA / 8; // 9 pixels at size 4
constexpr unsigned char BLOQUE = 219;

double escala(int tamano) {
    return 2.0 * tamano / ALTO_MAYUSCULA;
}

double avance(unsigned char c) {
    if (c == BLOQUE) return ANCHO_BLOQUE;
    const unsigned char dibujado =
        maquina::glifos_letra[c].existe ? c : static_cast<unsigned char>(' ');
    const maquina::glifo_letra& g = maquina::glifos_letra[dibujado];
    return static_cast<double>(g.derecha - g.izquierda) / maquina::FINURA_LETRA;
}

// Places a point of a glyph on the screen: the glyph starts `origen` along the text, the point
// lies `u` further along and `v` down from the text's top, all in font units. The glyph's start
// is rounded to a whole pixel first, so a letter has the same pixels wherever it stands.
struct colocador {
    int x, y;
    double s;
    bool vertical;
    double largo; // the whole text's advance: vertical text starts at the bottom of its box
    void pon(double origen, double u, double v, int& px, int& py) const {
        const int pu = static_cast<int>(std::lround(origen * s) + std::lround(u * s));
        const int pv = static_cast<int>(std::lround(v * s));
        if (vertical) {
            px = x + pv;
            py = y + static_cast<int>(std::lround(largo * s)) - pu;
        } else {
            px = x + pu;
            py = y + pv;
        }
    }
};

void bloque(const colocador& c, double u) {
    int ax, ay, bx, by;
    c.pon(u, 0, 0, ax, ay);
    c.pon(u, ANCHO_BLOQUE, ABAJO - ARRIBA, bx, by);
    // The far edge belongs to the next cell along the text.
    if (c.vertical)
        by += 1;
    else
        bx -= 1;
    maquina::estado& e = m();
    const int patron = e.relleno_patron, color = e.relleno_color;
    e.relleno_patron = RELLENO_SOLIDO;
    e.relleno_color = e.color;
    bar(ax, ay, bx, by);
    e.relleno_patron = patron;
    e.relleno_color = color;
}

void trazos(const colocador& c, double u, unsigned char codigo) {
    const maquina::glifo_letra& g = maquina::glifos_letra[codigo];
    if (!g.existe) return;
    bool pluma = false;
    int px = 0, py = 0;
    for (int i = 0; i < g.largo; ++i) {
        const int gx = maquina::puntos_letra[(g.inicio + i) * 2],
                  gy = maquina::puntos_letra[(g.inicio + i) * 2 + 1];
        if (gx == -128) {
            pluma = false;
            continue;
        }
        int qx, qy;
        c.pon(u, static_cast<double>(gx - g.izquierda) / maquina::FINURA_LETRA,
              static_cast<double>(gy) / maquina::FINURA_LETRA - ARRIBA, qx, qy);
        if (pluma)
            line(px, py, qx, qy);
        else if (i + 1 >= g.largo || maquina::puntos_letra[(g.inicio + i + 1) * 2] == -128)
            putpixel(qx, qy, m().color); // a stroke of one point is a dot
        px = qx;
        py = qy;
        pluma = true;
    }
}

} // namespace

void settextstyle(int font, int direccion, int tamano) {
    maquina::estado& e = m();
    e.letra = font;
    e.direccion = direccion == VERTICAL ? VERTICAL : HORIZONTAL;
    e.tamano = tamano < 1 ? 1 : (tamano > 10 ? 10 : tamano);
}

void outtextxy(int x, int y, const char* texto) {
    if (texto == nullptr) return;
    maquina::estado& e = m();
    colocador c{x, y, escala(e.tamano), e.direccion == VERTICAL, 0};
    for (const char* p = texto; *p; ++p)
        c.largo += avance(static_cast<unsigned char>(*p));
    double u = 0;
    for (const char* p = texto; *p; ++p) {
        const auto codigo = static_cast<unsigned char>(*p);
        if (codigo == BLOQUE)
            bloque(c, u);
        else
            trazos(c, u, codigo);
        u += avance(codigo);
    }
}

void outtextxy_recortado(int x, int y, const char* texto, int x1, int y1, int x2, int y2) {
    maquina::estado& e = m();
    const auto pantalla = e.recorte;
    e.recorte.x1 = std::max(pantalla.x1, std::min(x1, x2));
    e.recorte.y1 = std::max(pantalla.y1, std::min(y1, y2));
    e.recorte.x2 = std::min(pantalla.x2, std::max(x1, x2));
    e.recorte.y2 = std::min(pantalla.y2, std::max(y1, y2));
    outtextxy(x, y, texto);
    e.recorte = pantalla;
}
