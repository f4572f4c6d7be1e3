// Build-time tool: turns a Hershey font file (.jhf) into the stroke table of the small stroked
// font, narrowed to fit the program's buttons, with the few code page 437 letters the font
// lacks composed from its own glyphs.
// Usage: genera_letra <font.jhf> <output.cpp>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int LEVANTA = -128; // pen up between strokes
constexpr int ARRIBA = -12;   // the capitals' top line
// Widths, in font units (at size 4 a unit is 8/21 of a pixel). The file dialog shows a name of
// up to 12 characters in 75 pixels: 11 letters and a full stop. So no glyph advances more
// than 17 units, and none keeps more than 3 units of blank on a side; between two letters with
// their full blank there is then always a clear pixel.
constexpr int AVANCE_MAXIMO = 17;
constexpr int LADO = 3;
// The table holds halves of a font unit, so that a narrowed curve keeps its shape; maquina.h's
// FINURA_LETRA says the same to the drawing.
constexpr int FINURA = 2;

struct glifo {
    int izquierda = 0, derecha = 0;
    std::vector<std::pair<int, int>> puntos; // (LEVANTA, LEVANTA) lifts the pen
    bool existe = false;
};

// Each glyph: 5 digits of number, 3 of vertex count, then pairs of letters offset from 'R';
// the first pair is the left and right bound, " R" lifts the pen.
bool lee_fuente(const std::string& ruta, std::vector<glifo>& glifos, std::string& error) {
    std::ifstream f(ruta);
    if (!f) {
        error = ruta + ": cannot open";
        return false;
    }
    std::string todo((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::string limpio; // a long glyph may run over several lines
    std::vector<std::string> lineas;
    std::istringstream s(todo);
    for (std::string linea; std::getline(s, linea);) {
        if (!linea.empty() && linea.back() == '\r') linea.pop_back();
        if (linea.empty()) continue;
        lineas.push_back(linea);
    }
    std::size_t i = 0;
    while (i < lineas.size()) {
        std::string l = lineas[i++];
        if (l.size() < 8) {
            error = ruta + ": short glyph line";
            return false;
        }
        const int vertices = std::stoi(l.substr(5, 3));
        std::string datos = l.substr(8);
        while (static_cast<int>(datos.size()) < vertices * 2 && i < lineas.size())
            datos += lineas[i++];
        if (static_cast<int>(datos.size()) < vertices * 2) {
            error = ruta + ": glyph data cut short";
            return false;
        }
        glifo g;
        g.existe = true;
        g.izquierda = datos[0] - 'R';
        g.derecha = datos[1] - 'R';
        for (int v = 1; v < vertices; ++v) {
            const char a = datos[2 * v], b = datos[2 * v + 1];
            if (a == ' ' && b == 'R')
                g.puntos.push_back({LEVANTA, LEVANTA});
            else
                g.puntos.push_back({a - 'R', b - 'R'});
        }
        glifos.push_back(g);
    }
    if (glifos.size() < 95) {
        error = ruta + ": fewer than 95 glyphs";
        return false;
    }
    return true;
}

// Adds `origen`'s strokes to `g`, each point mapped as (x * ex + dx, y * ey + dy) / 1 rounded.
void agrega(glifo& g, const glifo& origen, double ex, double ey, double dx, double dy) {
    if (!g.puntos.empty()) g.puntos.push_back({LEVANTA, LEVANTA});
    for (auto [x, y] : origen.puntos) {
        if (x == LEVANTA) {
            g.puntos.push_back({LEVANTA, LEVANTA});
            continue;
        }
        const double nx = x * ex + dx, ny = y * ey + dy;
        g.puntos.push_back({static_cast<int>(nx < 0 ? nx - 0.5 : nx + 0.5),
                            static_cast<int>(ny < 0 ? ny - 0.5 : ny + 0.5)});
    }
}

void a_finura(glifo& g) {
    g.izquierda *= FINURA;
    g.derecha *= FINURA;
    for (auto& [x, y] : g.puntos)
        if (x != LEVANTA) {
            x *= FINURA;
            y *= FINURA;
        }
}

// In the table's units: the blank on either side of the ink is cut to LADO (a glyph with less
// keeps its own); ink that would still make the advance longer than AVANCE_MAXIMO is narrowed
// about its middle.
void estrecha(glifo& g) {
    auto tinta = [&g](int& izq, int& der) {
        izq = 100;
        der = -100;
        for (auto [x, y] : g.puntos)
            if (x != LEVANTA) {
                izq = std::min(izq, x);
                der = std::max(der, x);
            }
        return izq <= der;
    };
    int izq, der;
    if (!tinta(izq, der)) return;
    const int lado_izq = std::min(izq - g.izquierda, LADO * FINURA);
    const int lado_der = std::min(g.derecha - der, LADO * FINURA);
    const int ancho = AVANCE_MAXIMO * FINURA - lado_izq - lado_der;
    if (der - izq > ancho) {
        const double medio = (izq + der) / 2.0;
        const double e = static_cast<double>(ancho) / (der - izq);
        for (auto& [x, y] : g.puntos)
            if (x != LEVANTA) x = static_cast<int>(std::floor(medio + (x - medio) * e + 0.5));
        tinta(izq, der);
    }
    g.izquierda = izq - lado_izq;
    g.derecha = der + lado_der;
}

void tilde(glifo& g, int centro, int y) {
    if (!g.puntos.empty()) g.puntos.push_back({LEVANTA, LEVANTA});
    const int forma[][2] = {{-4, 1}, {-3, 0}, {-1, 0}, {1, 1}, {3, 1}, {4, 0}};
    for (auto& p : forma)
        g.puntos.push_back({centro + p[0], y + p[1]});
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: genera_letra <font.jhf> <output.cpp>\n";
        return 2;
    }
    std::vector<glifo> fuente;
    std::string error;
    if (!lee_fuente(argv[1], fuente, error)) {
        std::cerr << "genera_letra: " << error << "\n";
        return 1;
    }
    std::vector<glifo> tabla(256);
    for (std::size_t k = 0; k < fuente.size() && 32 + k < 127; ++k)
        tabla[32 + k] = fuente[k];
    // Brackets, slashes and the like rise above the capitals: squeeze them down to the
    // capitals' top line, which is the text's top, keeping their lowest point.
    for (glifo& g : tabla) {
        int arriba = 0, abajo = -100;
        for (auto [x, y] : g.puntos)
            if (x != LEVANTA) {
                arriba = std::min(arriba, y);
                abajo = std::max(abajo, y);
            }
        if (arriba >= ARRIBA) continue;
        const double e = static_cast<double>(abajo - ARRIBA) / (abajo - arriba);
        glifo original = g;
        g.puntos.clear();
        agrega(g, original, 1, e, 0, abajo - abajo * e);
    }
    auto de = [&](char c) -> const glifo& { return tabla[static_cast<unsigned char>(c)]; };

    // n with tilde: the tilde sits where a capital's top half would be.
    glifo& nt = tabla[164];
    nt.existe = true;
    nt.izquierda = de('n').izquierda;
    nt.derecha = de('n').derecha;
    agrega(nt, de('n'), 1, 1, 0, 0);
    tilde(nt, (de('n').izquierda + de('n').derecha) / 2, -10);

    // N with tilde: the N squeezed below the tilde so both stay within the capitals' height.
    glifo& mt = tabla[165];
    mt.existe = true;
    mt.izquierda = de('N').izquierda;
    mt.derecha = de('N').derecha;
    agrega(mt, de('N'), 1, 16.0 / 21.0, 0, 9 - 9 * 16.0 / 21.0);
    tilde(mt, (de('N').izquierda + de('N').derecha) / 2, -12);

    // One half: a 1 high on the left, a slash, a 2 low on the right. At the base size the
    // glyph is 8 pixels tall, too few for the font's own digits made small (the 2 read as a
    // 4): these are drawn square, a pixel apart, in a glyph wider than a letter. No DOS name
    // holds it, so the file dialog's widths do not bind it. // behaviour: letras-legibles
    glifo& medio = tabla[171];
    medio.existe = true;
    medio.izquierda = -13;
    medio.derecha = 11;
    medio.puntos = {{-13, -10},
                    {-10, -12},
                    {-10, -4},
                    {LEVANTA, LEVANTA},
                    {-2, -12},
                    {-11, 9},
                    {LEVANTA, LEVANTA},
                    {0, -2},
                    {8, -2},
                    {8, 1},
                    {0, 9},
                    {8, 9}};

    // Digits that letters look like at the base size, where a curve is a pixel or two: the
    // zero is slashed (else it reads as D) and the eight's upper loop narrowed, so that it
    // pinches at its waist (else it reads as B). // behaviour: letras-legibles
    glifo& cero = tabla['0'];
    cero.puntos.push_back({LEVANTA, LEVANTA});
    cero.puntos.push_back({-3, 5});
    cero.puntos.push_back({3, -8});
    glifo& ocho = tabla['8'];
    const double medio_ocho = (ocho.izquierda + ocho.derecha) / 2.0;
    for (auto& [x, y] : ocho.puntos)
        if (x != LEVANTA && y < -3)
            x = static_cast<int>(std::lround(medio_ocho + (x - medio_ocho) * 0.7));

    for (glifo& g : tabla) {
        a_finura(g);
        if (&g != &medio) estrecha(g);
    }
    // Digits keep one advance, as the font has them, so that numbers in a column line up: the
    // widest digit's, a narrower one standing in its middle.
    int avance_cifra = 0;
    for (char c = '0'; c <= '9'; ++c)
        avance_cifra = std::max(avance_cifra, de(c).derecha - de(c).izquierda);
    for (char c = '0'; c <= '9'; ++c) {
        glifo& g = tabla[static_cast<unsigned char>(c)];
        const int falta = avance_cifra - (g.derecha - g.izquierda);
        g.izquierda -= falta / 2;
        g.derecha += falta - falta / 2;
    }

    std::ofstream o(argv[2]);
    if (!o) {
        std::cerr << "genera_letra: " << argv[2] << ": cannot write\n";
        return 1;
    }
    o << "// Generated by genera_letra from " << argv[1] << ": do not edit.\n"
      << "// The Hershey Fonts were originally created by Dr. A. V. Hershey while working at the\n"
      << "// U. S. National Bureau of Standards. The format of the font data was originally "
         "created\n"
      << "// by James Hurt, Cognition, Inc.\n"
      << "#include \"platform/core/maquina.h\"\n\nnamespace maquina {\n\n"
      << "static_assert(FINURA_LETRA == " << FINURA << ");\n\n"
      << "const std::int8_t puntos_letra[] = {\n";
    std::vector<std::size_t> inicio(256), largo(256);
    std::size_t n = 0;
    for (int c = 0; c < 256; ++c) {
        inicio[c] = n;
        for (auto [x, y] : tabla[c].puntos) {
            o << x << ',' << y << ',';
            ++n;
        }
        largo[c] = n - inicio[c];
        if (!tabla[c].puntos.empty()) o << " // " << c << "\n";
    }
    o << "0,0};\n\nconst glifo_letra glifos_letra[256] = {\n";
    for (int c = 0; c < 256; ++c)
        o << "{" << (tabla[c].existe ? 1 : 0) << ',' << tabla[c].izquierda << ','
          << tabla[c].derecha << ',' << inicio[c] << ',' << largo[c] << "},\n";
    o << "};\n\n} // namespace maquina\n";
    return o ? 0 : 1;
}
