// The graphics screen: bars, lines, pixels and clipping, the stroked font's placement, and the
// colour path from colour number through the colour table to RGB.
#include "platform/backends/headless/archivo_png.h"
#include "platform/bios/dos.h"
#include "platform/core/maquina.h"
#include "platform/video/graficos.h"
#include "platform/backends/headless/sin_ventana.h"

#include "ayuda.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace {

using puntos = std::set<std::pair<int, int>>;

struct caja {
    int x1 = 1 << 30, y1 = 1 << 30, x2 = -1, y2 = -1, n = 0;
};

caja tinta(int color) {
    caja c;
    for (int y = 0; y < ALTO_PANTALLA; ++y)
        for (int x = 0; x < ANCHO_PANTALLA; ++x)
            if (getpixel(x, y) == static_cast<unsigned>(color)) {
                c.x1 = std::min(c.x1, x);
                c.y1 = std::min(c.y1, y);
                c.x2 = std::max(c.x2, x);
                c.y2 = std::max(c.y2, y);
                ++c.n;
            }
    return c;
}

puntos pixeles(int color) {
    puntos p;
    for (int y = 0; y < ALTO_PANTALLA; ++y)
        for (int x = 0; x < ANCHO_PANTALLA; ++x)
            if (getpixel(x, y) == static_cast<unsigned>(color)) p.insert({x, y});
    return p;
}

class Graficos : public ::testing::Test {
  protected:
    void SetUp() override {
        prueba::arranca("");
        std::int16_t controlador = 0, modo = 0;
        initgraph(&controlador, &modo, "");
    }
    void limpia() {
        setfillstyle(RELLENO_SOLIDO, 0);
        bar(0, 0, ANCHO_PANTALLA - 1, ALTO_PANTALLA - 1);
    }
};

TEST_F(Graficos, InitgraphClearsTheScreenAndNamesTheMode) {
    setfillstyle(RELLENO_SOLIDO, 5);
    bar(0, 0, 639, 479);
    std::int16_t controlador = 0, modo = 0;
    initgraph(&controlador, &modo, "");
    EXPECT_NE(controlador, 0);
    EXPECT_EQ(tinta(0).n, 640 * 480);
    int ancho, alto;
    prueba::imagen(ancho, alto);
    EXPECT_EQ(ancho, 640);
    EXPECT_EQ(alto, 480);
}

TEST_F(Graficos, BarFillsBothCornersAndNothingElse) {
    const struct {
        int x1, y1, x2, y2;
    } casos[] = {
        {10, 20, 30, 25}, {30, 25, 10, 20}, {5, 5, 5, 5}, {100, 7, 100, 300}, {0, 0, 639, 0}};
    for (const auto& c : casos) {
        limpia();
        setfillstyle(RELLENO_SOLIDO, 9);
        bar(c.x1, c.y1, c.x2, c.y2);
        const caja t = tinta(9);
        SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2);
        EXPECT_EQ(t.x1, std::min(c.x1, c.x2));
        EXPECT_EQ(t.x2, std::max(c.x1, c.x2));
        EXPECT_EQ(t.y1, std::min(c.y1, c.y2));
        EXPECT_EQ(t.y2, std::max(c.y1, c.y2));
        EXPECT_EQ(t.n, (std::abs(c.x2 - c.x1) + 1) * (std::abs(c.y2 - c.y1) + 1));
    }
}

// Fill pattern 0, the empty one, fills with the background; any other draws solid, and each
// call of setfillstyle sets the pattern afresh.
TEST_F(Graficos, TheEmptyPatternFillsWithTheBackground) {
    const struct {
        int patron;
        unsigned color;
    } pasos[] = {{RELLENO_SOLIDO, 12}, {0, 0}, {2, 12}, {0, 0}, {11, 12}};
    for (const auto& p : pasos) {
        SCOPED_TRACE(p.patron);
        setfillstyle(RELLENO_SOLIDO, 9);
        bar(0, 0, 50, 50);
        setfillstyle(p.patron, 12);
        bar(10, 10, 20, 20);
        EXPECT_TRUE(ayuda::todo_de_color(static_cast<int>(p.color), 10, 10, 20, 20));
        EXPECT_TRUE(ayuda::todo_de_color(9, 21, 10, 50, 20));
    }
}

TEST_F(Graficos, LineHasBothEndPointsOnePixelPerStepAndTheSamePixelsReversed) {
    const struct {
        int x1, y1, x2, y2;
    } casos[] = {{10, 10, 200, 40}, {10, 10, 40, 200}, {300, 100, 20, 90}, {50, 400, 60, 10},
                 {0, 0, 639, 479},  {5, 5, 5, 5},      {7, 30, 90, 30},    {70, 3, 70, 50},
                 {20, 20, 60, 60},  {100, 50, 40, 51}};
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2);
        limpia();
        setcolor(12);
        line(c.x1, c.y1, c.x2, c.y2);
        const puntos ida = pixeles(12);
        EXPECT_EQ(getpixel(c.x1, c.y1), 12u);
        EXPECT_EQ(getpixel(c.x2, c.y2), 12u);
        const int pasos = std::max(std::abs(c.x2 - c.x1), std::abs(c.y2 - c.y1));
        EXPECT_EQ(static_cast<int>(ida.size()), pasos + 1);
        // Each pixel but the ends has a neighbour on both sides (8-connected, no gaps).
        for (auto [x, y] : ida) {
            int vecinos = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if ((dx || dy) && ida.count({x + dx, y + dy})) ++vecinos;
            const bool extremo = (x == c.x1 && y == c.y1) || (x == c.x2 && y == c.y2);
            EXPECT_GE(vecinos, pasos == 0 ? 0 : (extremo ? 1 : 2)) << x << "," << y;
        }
        limpia();
        line(c.x2, c.y2, c.x1, c.y1);
        EXPECT_EQ(pixeles(12), ida);
    }
}

// Long lines that start far off the screen, at every slope's sign, against the exact line
// rounded half up, worked out step by step in wide integers.
TEST_F(Graficos, LineFollowsTheExactLineRoundedHalfUpWhereverItStarts) {
    const struct {
        long long x1, y1, x2, y2;
    } casos[] = {{-1000000, -3, 2000000, 600},
                 {2000000000, 10, -2000000000, 470},
                 {5, -1999999999, 630, 2000000000},
                 {-7, 479, 1000003, -333337},
                 {-123456789, 300, 987654321, 1},
                 {600, 0, 10, 479},
                 {-2000000000, 2000000000, 2000000000, -2000000000},
                 // Steps that fall exactly half-way: going up, going down, steep both ways.
                 {0, 0, 2, 1},
                 {0, 1, 2, 0},
                 {0, 0, 1, 2},
                 {1, 0, 0, 2}};
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2);
        limpia();
        setcolor(6);
        line(static_cast<int>(c.x1), static_cast<int>(c.y1), static_cast<int>(c.x2),
             static_cast<int>(c.y2));
        const bool empinada = std::llabs(c.y2 - c.y1) > std::llabs(c.x2 - c.x1);
        long long a1 = empinada ? c.y1 : c.x1, b1 = empinada ? c.x1 : c.y1;
        long long a2 = empinada ? c.y2 : c.x2, b2 = empinada ? c.x2 : c.y2;
        if (a1 > a2) {
            std::swap(a1, a2);
            std::swap(b1, b2);
        }
        puntos esperado;
        const long long fin_a = empinada ? ALTO_PANTALLA - 1 : ANCHO_PANTALLA - 1;
        const long long fin_b = empinada ? ANCHO_PANTALLA - 1 : ALTO_PANTALLA - 1;
        for (long long a = std::max(a1, 0LL); a <= std::min(a2, fin_a); ++a) {
            __extension__ typedef __int128 ancho;
            const ancho num = ancho{2} * (a - a1) * (b2 - b1) + (a2 - a1),
                        den = ancho{2} * (a2 - a1);
            ancho q = num / den;
            if (num % den != 0 && num < 0) --q;
            const long long b = b1 + static_cast<long long>(q);
            if (b < 0 || b > fin_b) continue;
            esperado.insert(empinada
                                ? std::pair<int, int>(static_cast<int>(b), static_cast<int>(a))
                                : std::pair<int, int>(static_cast<int>(a), static_cast<int>(b)));
        }
        EXPECT_FALSE(esperado.empty());
        EXPECT_EQ(pixeles(6), esperado);
    }
}

// A shape cut by an edge keeps exactly the on-screen pixels of the same shape drawn whole.
TEST_F(Graficos, DrawingIsClippedAtEveryEdge) {
    const struct {
        const char* borde;
        int dx, dy; // moving the shape by this much brings it onto the screen
    } bordes[] = {{"left", 60, 0}, {"right", -60, 0}, {"top", 0, 60}, {"bottom", 0, -60}};
    for (const auto& b : bordes) {
        SCOPED_TRACE(b.borde);
        // Shapes that straddle the edge: start from shapes around (320, 240) moved out by -d.
        const int ox = b.dx ? (b.dx > 0 ? -320 + 20 : 320 - 20) : 0;
        const int oy = b.dy ? (b.dy > 0 ? -240 + 20 : 240 - 20) : 0;
        auto dibuja = [&](int mx, int my) {
            limpia();
            setcolor(14);
            line(300 + mx, 230 + my, 345 + mx, 262 + my);
            line(330 + mx, 200 + my, 318 + mx, 281 + my);
            setfillstyle(RELLENO_SOLIDO, 14);
            bar(290 + mx, 236 + my, 350 + mx, 244 + my);
            putpixel(305 + mx, 225 + my, 14);
        };
        dibuja(ox, oy);
        const puntos cortado = pixeles(14);
        dibuja(ox + b.dx, oy + b.dy);
        puntos esperado;
        for (auto [x, y] : pixeles(14)) {
            const int cx = x - b.dx, cy = y - b.dy;
            if (cx >= 0 && cy >= 0 && cx < ANCHO_PANTALLA && cy < ALTO_PANTALLA)
                esperado.insert({cx, cy});
        }
        EXPECT_FALSE(cortado.empty());
        EXPECT_EQ(cortado, esperado);
    }
}

TEST_F(Graficos, ShapesFarOutsideDrawNothing) {
    limpia();
    setcolor(3);
    setfillstyle(RELLENO_SOLIDO, 3);
    line(-100000, -5, -10, 400);
    line(700, -900000, 2000000000, 5);
    line(-2000000000, -2000000000, -1, -1);
    bar(-50, -50, -1, 479);
    bar(640, 0, 100000, 100000);
    bar(0, 480, 639, 2000000000);
    putpixel(-1, 0, 3);
    putpixel(640, 10, 3);
    putpixel(10, 480, 3);
    putpixel(0, -1, 3);
    EXPECT_EQ(tinta(3).n, 0);
    // A huge line across the screen still draws only its visible part.
    line(-2000000000, 240, 2000000000, 240);
    EXPECT_EQ(tinta(3).n, 640);
}

TEST_F(Graficos, GetpixelReturnsWhatPutpixelWroteAndZeroOutside) {
    for (int c = 0; c < 16; ++c)
        putpixel(c * 3, 7, c);
    for (int c = 0; c < 16; ++c)
        EXPECT_EQ(getpixel(c * 3, 7), static_cast<unsigned>(c));
    setfillstyle(RELLENO_SOLIDO, 15);
    bar(0, 0, 639, 479);
    for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {640, 0}, {0, 480}, {-5000, 9000}})
        EXPECT_EQ(getpixel(x, y), 0u) << x << "," << y;
    EXPECT_EQ(getpixel(639, 479), 15u);
}

// A row drawn at once lands, is clipped, skips its transparent colour and marks the frame's
// changed span exactly as the same pixels put one by one; read back, it is getpixel's.
TEST_F(Graficos, ARowOfPixelsIsItsPutpixelsAndGetpixels) {
    struct caso {
        const char* nombre;
        int x, y, n, transparente;
        bool en_caja; // drawn while a text's box cuts the drawing
    };
    const caso casos[] = {
        {"inside", 100, 50, 40, 17, false},
        {"off the left edge", -7, 10, 30, 17, false},
        {"off the right edge", 625, 479, 40, 17, false},
        {"wider than the screen", -20, 200, 700, 17, false},
        {"above the screen", 5, -1, 30, 17, false},
        {"below the screen", 5, 480, 30, 17, false},
        {"without a transparent colour", 300, 300, 64, -1, false},
        {"cut by a text's box", 90, 60, 80, 17, true},
        {"above a text's box", 90, 19, 80, 17, true},
    };
    std::vector<std::int16_t> colores;
    for (int i = 0; i < 700; ++i) // every colour, the transparent 17, and numbers above 15
        colores.push_back(static_cast<std::int16_t>(i * 5 % 21));
    struct resultado {
        std::vector<std::uint32_t> imagen;
        int desde = 0, hasta = 0;
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const auto dibuja = [&](bool de_una_vez) {
            SetUp();
            maquina::estado& e = maquina::m();
            if (c.en_caja) e.recorte = {80, 20, 150, 70};
            if (de_una_vez) {
                pon_pixeles(c.x, c.y, colores.data(), c.n, c.transparente);
            } else {
                for (int i = 0; i < c.n; ++i)
                    if (colores[i] != c.transparente) putpixel(c.x + i, c.y, colores[i]);
            }
            e.recorte = {0, 0, ANCHO_PANTALLA - 1, ALTO_PANTALLA - 1};
            resultado r;
            int ancho = 0, alto = 0;
            r.imagen = prueba::imagen(ancho, alto);
            if (c.y >= 0 && c.y < ALTO_PANTALLA) {
                r.desde = e.sucio.desde[c.y];
                r.hasta = e.sucio.hasta[c.y];
            }
            return r;
        };
        const resultado uno_a_uno = dibuja(false), de_una_vez = dibuja(true);
        EXPECT_EQ(de_una_vez.imagen, uno_a_uno.imagen);
        EXPECT_EQ(de_una_vez.desde, uno_a_uno.desde);
        EXPECT_EQ(de_una_vez.hasta, uno_a_uno.hasta);
        std::vector<std::int16_t> leidos(static_cast<std::size_t>(c.n), -5);
        lee_pixeles(c.x, c.y, leidos.data(), c.n);
        for (int i = 0; i < c.n; ++i)
            ASSERT_EQ(leidos[i], static_cast<std::int16_t>(getpixel(c.x + i, c.y))) << i;
    }
}

// -------- stroked text --------

TEST_F(Graficos, CapitalsSitAtTheTopLeftAndScaleWithTheSize) {
    for (int tamano : {4, 5, 6}) {
        SCOPED_TRACE(tamano);
        limpia();
        setcolor(15);
        settextstyle(LETRA_PEQUENA, HORIZONTAL, tamano);
        outtextxy(100, 50, "H");
        const caja h = tinta(15);
        EXPECT_EQ(h.y1, 50); // the capitals' top line is the text's top
        const int alto = h.y2 - h.y1 + 1;
        EXPECT_GE(alto, 7 * tamano / 4);
        EXPECT_LE(alto, 9 * tamano / 4 + 1);
        EXPECT_GE(h.x1, 100);
        EXPECT_LE(h.x1, 100 + tamano / 2 + 1);
        // The capitals' mean advance: where an I lands after the alphabet.
        limpia();
        outtextxy(100, 50, "I");
        const int solo = tinta(15).x2;
        limpia();
        outtextxy(100, 50, "ABCDEFGHIJKLMNOPQRSTUVWXYZI");
        const double avance = (tinta(15).x2 - solo) / 26.0;
        EXPECT_GE(avance, 6.0 * tamano / 4);
        EXPECT_LE(avance, 8.0 * tamano / 4);
    }
}

// Sizes run from 1 to 10: one outside draws as the nearest of them.
TEST_F(Graficos, ATextSizeOutsideOneToTenDrawsAsTheNearest) {
    const auto dibujo = [this](int tamano) {
        limpia();
        setcolor(15);
        settextstyle(LETRA_PEQUENA, HORIZONTAL, tamano);
        outtextxy(20, 20, "QW8");
        return ayuda::pantalla_entera();
    };
    const std::vector<unsigned> uno = dibujo(1), diez = dibujo(10);
    EXPECT_NE(uno, dibujo(2));
    EXPECT_NE(diez, dibujo(9));
    for (int tamano : {0, -1, -32768})
        EXPECT_EQ(dibujo(tamano), uno) << tamano;
    for (int tamano : {11, 12, 32767})
        EXPECT_EQ(dibujo(tamano), diez) << tamano;
}

TEST_F(Graficos, VerticalTextReadsBottomToTopInsideItsBox) {
    settextstyle(LETRA_PEQUENA, HORIZONTAL, 5);
    setcolor(15);
    outtextxy(0, 0, "HOLA");
    const caja horizontal = tinta(15);
    limpia();
    settextstyle(LETRA_PEQUENA, VERTICAL, 5);
    outtextxy(200, 100, "HOLA");
    const caja v = tinta(15);
    EXPECT_GE(v.x1, 200);
    EXPECT_GE(v.y1, 100);
    EXPECT_LE(v.y1, 103);
    // The box is the horizontal one turned on its side.
    EXPECT_EQ(v.x2 - v.x1, horizontal.y2 - horizontal.y1);
    EXPECT_EQ(v.y2 - v.y1, horizontal.x2 - horizontal.x1);
    // A dot written first lies at the bottom, on the baseline's side (the right).
    limpia();
    outtextxy(200, 100, ".H");
    caja punto;
    const caja todo = tinta(15);
    for (int y = todo.y1; y <= todo.y2; ++y)
        for (int x = todo.x1; x <= todo.x2; ++x)
            if (getpixel(x, y) == 15 && y > todo.y2 - 3) punto.x1 = std::min(punto.x1, x);
    EXPECT_GT(punto.x1, todo.x1 + (todo.x2 - todo.x1) / 2);
}

TEST_F(Graficos, FullBlockCoversEveryGlyphDrawnAtTheSamePoint) {
    std::vector<int> codigos;
    for (int c = 32; c < 127; ++c)
        codigos.push_back(c);
    for (int c : {164, 165, 171})
        codigos.push_back(c);
    for (int tamano : {4, 5, 6}) {
        settextstyle(LETRA_PEQUENA, HORIZONTAL, tamano);
        for (int c : codigos) {
            limpia();
            const char texto[2] = {static_cast<char>(c), 0};
            setcolor(4);
            outtextxy(50, 60, texto);
            setcolor(2);
            outtextxy(50, 60, "\xDB");
            EXPECT_EQ(tinta(4).n, 0) << "code " << c << " size " << tamano;
        }
    }
    limpia();
    settextstyle(LETRA_PEQUENA, HORIZONTAL, 4);
    setcolor(2);
    outtextxy(50, 60, "\xDB\xDB");
    const caja dos_bloques = tinta(2);
    EXPECT_EQ(dos_bloques.x2 - dos_bloques.x1 + 1, 18); // 9-pixel cells side by side
    EXPECT_EQ(dos_bloques.y1, 60);
    EXPECT_EQ(dos_bloques.n, 18 * (dos_bloques.y2 - 60 + 1));
}

TEST_F(Graficos, CodesWithoutAGlyphDrawNothingAndAdvanceLikeASpace) {
    settextstyle(LETRA_PEQUENA, HORIZONTAL, 4);
    setcolor(15);
    outtextxy(10, 10, "A B");
    const puntos con_espacio = pixeles(15);
    for (const char* texto : {"A\x01"
                              "B",
                              "A\xC8"
                              "B",
                              "A\x7F"
                              "B"}) {
        limpia();
        outtextxy(10, 10, texto);
        EXPECT_EQ(pixeles(15), con_espacio)
            << static_cast<int>(static_cast<unsigned char>(texto[1]));
    }
}

TEST_F(Graficos, LettersOfCodePage437Draw) {
    settextstyle(LETRA_PEQUENA, HORIZONTAL, 5);
    setcolor(15);
    outtextxy(10, 10, "n");
    const puntos n = pixeles(15);
    const caja caja_n = tinta(15);
    limpia();
    outtextxy(10, 10, "\xA4");
    const puntos n_tilde = pixeles(15);
    for (const auto& p : n)
        EXPECT_TRUE(n_tilde.count(p)) << p.first << "," << p.second;
    int encima = 0;
    for (auto [x, y] : n_tilde)
        if (!n.count({x, y})) {
            EXPECT_LT(y, caja_n.y1 - 1); // the tilde stands clear above the n
            EXPECT_GE(y, 10);
            ++encima;
        }
    EXPECT_GE(encima, 4);
    // The capital keeps the N's box, the tilde inside it.
    limpia();
    outtextxy(10, 10, "N");
    const puntos mayuscula = pixeles(15);
    const caja caja_mayuscula = tinta(15);
    limpia();
    outtextxy(10, 10, "\xA5");
    const caja caja_tilde = tinta(15);
    EXPECT_NE(pixeles(15), mayuscula);
    EXPECT_EQ(caja_tilde.y1, caja_mayuscula.y1);
    EXPECT_EQ(caja_tilde.y2, caja_mayuscula.y2);
}

// What a reader tells a glyph by: the counters it closes (background it encloses, four-way
// connected) and the width of its upper half.
struct forma_de_glifo {
    int huecos = 0, ancho_arriba = 0;
};

forma_de_glifo forma(const puntos& tinta_glifo) {
    int x1 = 1 << 30, y1 = 1 << 30, x2 = -1, y2 = -1;
    for (auto [x, y] : tinta_glifo) {
        x1 = std::min(x1, x);
        y1 = std::min(y1, y);
        x2 = std::max(x2, x);
        y2 = std::max(y2, y);
    }
    forma_de_glifo f;
    for (int y = y1; y < y1 + (y2 - y1 + 1) / 2; ++y) {
        int izq = x2 + 1, der = x1 - 1;
        for (int x = x1; x <= x2; ++x)
            if (tinta_glifo.count({x, y})) {
                izq = std::min(izq, x);
                der = std::max(der, x);
            }
        f.ancho_arriba = std::max(f.ancho_arriba, der - izq + 1);
    }
    // Background from a frame one pixel wider than the ink: what the frame's fill cannot reach
    // is enclosed.
    puntos visto;
    auto llena = [&](int x0, int y0) {
        std::vector<std::pair<int, int>> pila{{x0, y0}};
        visto.insert({x0, y0});
        while (!pila.empty()) {
            const auto [x, y] = pila.back();
            pila.pop_back();
            for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                const std::pair<int, int> p{x + dx, y + dy};
                if (p.first < x1 - 1 || p.first > x2 + 1 || p.second < y1 - 1 ||
                    p.second > y2 + 1 || tinta_glifo.count(p) || !visto.insert(p).second)
                    continue;
                pila.push_back(p);
            }
        }
    };
    llena(x1 - 1, y1 - 1);
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            if (!tinta_glifo.count({x, y}) && !visto.count({x, y})) {
                ++f.huecos;
                llena(x, y);
            }
    return f;
}

// At the base size a curve is a pixel or two, so a digit is told from the letter it resembles
// by its shape, wherever it stands: the zero's slash splits its counter in two (D and O keep
// one), and the eight's upper loop is clearly narrower than B's upper bowl.
TEST_F(Graficos, DigitsDifferFromTheLettersTheyResembleAtTheBaseSize) {
    settextstyle(LETRA_PEQUENA, HORIZONTAL, 4);
    setcolor(15);
    auto de = [this](const char* texto, int x) {
        limpia();
        outtextxy(x, 10, texto);
        return forma(pixeles(15));
    };
    for (int x : {10, 11, 12}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(de("0", x).huecos, 2);
        EXPECT_EQ(de("D", x).huecos, 1);
        EXPECT_EQ(de("O", x).huecos, 1);
        EXPECT_GE(de("B", x).ancho_arriba - de("8", x).ancho_arriba, 2);
    }
}

// One half reads as three marks a pixel apart, a 1, a slash and a 2 standing on a foot (a
// 4 has none), within the block character's cell.
TEST_F(Graficos, OneHalfIsAOneASlashAndATwoApartAtTheBaseSize) {
    settextstyle(LETRA_PEQUENA, HORIZONTAL, 4);
    setcolor(15);
    outtextxy(10, 10, "\xAB");
    puntos resto = pixeles(15);
    const caja c = tinta(15);
    std::vector<caja> partes;
    while (!resto.empty()) {
        std::vector<std::pair<int, int>> pila{*resto.begin()};
        resto.erase(resto.begin());
        caja parte;
        while (!pila.empty()) {
            const auto [x, y] = pila.back();
            pila.pop_back();
            parte.x1 = std::min(parte.x1, x);
            parte.x2 = std::max(parte.x2, x);
            parte.y1 = std::min(parte.y1, y);
            parte.y2 = std::max(parte.y2, y);
            ++parte.n;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (resto.erase({x + dx, y + dy})) pila.push_back({x + dx, y + dy});
        }
        partes.push_back(parte);
    }
    ASSERT_EQ(partes.size(), 3u);
    std::sort(partes.begin(), partes.end(),
              [](const caja& a, const caja& b) { return a.x1 < b.x1; });
    EXPECT_LT(partes[0].y2, partes[2].y1 + 2) << "the 1 stands high, the 2 low";
    int pie = 0;
    for (int x = partes[2].x1; x <= partes[2].x2; ++x)
        pie += getpixel(x, partes[2].y2) == 15;
    EXPECT_GE(pie, 3) << "the 2's foot";
    EXPECT_LE(c.x2 - 10 + 1, 9) << "inside the block's 9 pixels";
}

// A text cut to a box shows exactly the pixels of the whole text that lie in the box, in
// either direction, whatever order the corners come in; afterwards drawing is whole again.
TEST_F(Graficos, ATextCutToABoxKeepsOnlyItsPixelsInsideTheBox) {
    const struct {
        const char* nombre;
        int x1, y1, x2, y2;
    } cortes[] = {
        {"cut on every side", 105, 53, 140, 58},
        {"corners given the other way round", 140, 58, 105, 53},
        {"the whole text inside", 0, 0, 639, 479},
        {"partly off the screen", -50, -50, 120, 55},
        {"one pixel", 110, 55, 110, 55},
    };
    for (int direccion : {HORIZONTAL, VERTICAL}) {
        for (const auto& corte : cortes) {
            SCOPED_TRACE(testing::Message() << corte.nombre << ", direction " << direccion);
            settextstyle(LETRA_PEQUENA, direccion, 5);
            setcolor(12);
            limpia();
            outtextxy(100, 50, "Cortado, WM@%");
            puntos esperado;
            const int izq = std::min(corte.x1, corte.x2), der = std::max(corte.x1, corte.x2);
            const int arr = std::min(corte.y1, corte.y2), aba = std::max(corte.y1, corte.y2);
            for (auto [x, y] : pixeles(12))
                if (x >= izq && x <= der && y >= arr && y <= aba) esperado.insert({x, y});
            limpia();
            outtextxy_recortado(100, 50, "Cortado, WM@%", corte.x1, corte.y1, corte.x2, corte.y2);
            EXPECT_EQ(pixeles(12), esperado);
            line(0, 300, 639, 300);
            setfillstyle(RELLENO_SOLIDO, 12);
            bar(0, 310, 639, 310);
            putpixel(0, 320, 12);
            EXPECT_EQ(tinta(12).n, static_cast<int>(esperado.size()) + 2 * 640 + 1);
        }
    }
    // Which shows that the first box cuts something off, and the one pixel holds ink.
    settextstyle(LETRA_PEQUENA, HORIZONTAL, 5);
    limpia();
    outtextxy(100, 50, "Cortado, WM@%");
    const caja entera = tinta(12);
    EXPECT_LT(entera.x1, 105);
    EXPECT_GT(entera.x2, 140);
    EXPECT_EQ(getpixel(110, 55), 12u);
}

// -------- colours --------

TEST_F(Graficos, ColourNumbersShowTheStandardPalette) {
    const std::uint32_t esperado[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                        0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                        0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
    for (int c = 0; c < 16; ++c)
        putpixel(c, 0, c);
    int ancho, alto;
    const auto rgb = prueba::imagen(ancho, alto);
    for (int c = 0; c < 16; ++c)
        EXPECT_EQ(rgb[c], esperado[c]) << "colour " << c;
}

TEST_F(Graficos, PortWritesChangeTheColourTableAndTheShot) {
    putpixel(0, 0, 6);  // table entry 20
    putpixel(1, 0, 0);  // entry 0
    putpixel(2, 0, 15); // entry 63
    dos::outportb(0x3C8, 20);
    for (int v : {63, 0, 32})
        dos::outportb(0x3C9, static_cast<unsigned char>(v));
    // Entry 255, then the index wraps to 0; bytes keep only 6 bits.
    dos::outportb(0x3C8, 255);
    for (int v : {1, 2, 3, 0x40 | 10, 20, 30})
        dos::outportb(0x3C9, static_cast<unsigned char>(v));
    int ancho, alto;
    const auto rgb = prueba::imagen(ancho, alto);
    EXPECT_EQ(rgb[0], 0xFF0082u);
    EXPECT_EQ(rgb[1], 0x285179u); // 10, 20, 30 in 8 bits
    EXPECT_EQ(rgb[2], 0xFFFFFFu);

    const ayuda::carpeta_temporal carpeta("quorrel_graficos");
    const std::string ruta = (carpeta.ruta() / "colores.png").string();
    prueba::foto(ruta);
    png::imagen img;
    ASSERT_EQ(png::lee(ruta, img), "");
    ASSERT_EQ(img.ancho, 640);
    ASSERT_EQ(img.alto, 480);
    EXPECT_EQ(img.pixeles[0] & 0xFFFFFF, 0xFF0082u);
    EXPECT_EQ(img.pixeles[1] & 0xFFFFFF, 0x285179u);
}

} // namespace
