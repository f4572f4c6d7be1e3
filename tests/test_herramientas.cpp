// Tests of the tile tools and painting: the code table, the variant counters, the fixed
// tools, the creature rule, and painting by clicking and dragging through the main loop.
#include "editor/herramientas.h"

#include "ayuda.h"
#include "editor/editor.h"
#include "editor/deshacer.h"
#include "editor/globales.h"
#include "platform/core/texto.h"

#include <cstdio>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int COLOR_HOJAS = 2, COLOR_QUOR = 13, COLOR_METAL = 11;

class Herramientas : public ::testing::Test {
  protected:
    ayuda::carpeta_c c_{"herramientas"};

    void SetUp() override {
        ayuda::escribe_icono_lleno(c_.ruta() / "hojas.icc", COLOR_HOJAS);
        for (int i = 1; i <= 12; ++i)
            ayuda::escribe_icono_lleno(c_.ruta() / ("quor" + std::to_string(i) + "-1.icc"),
                                       COLOR_QUOR);
        for (int i = 1; i <= 8; ++i)
            ayuda::escribe_icono_lleno(c_.ruta() / ("metal" + std::to_string(i) + ".icc"),
                                       COLOR_METAL);
        arranca("");
    }

    // A fresh machine, the grid laid out and every cell empty, the brush as at start.
    static void arranca(const std::string& guion) {
        ayuda::arranca_grafico(guion);
        dispone_rejilla();
        for (int k = 0; k < CELDAS; ++k) {
            copia_texto(arreglo[k].icon, "ninguno");
            arreglo[k].inttag2 = 0;
            arreglo[k].actualizar();
        }
        copia_texto(icono, "ninguno");
        tag = 0;
    }

    static int pixel_de_celda(int k) {
        return static_cast<int>(getpixel(2 + 32 * (k / 13) + 10, 2 + 32 * (k % 13) + 10));
    }
};

// The icon file of each tile code, written out: the oracle of every test here that checks
// a picture name against a code.
const char* const ICONO_DE_CODIGO[ULTIMO_CODIGO + 1] = {
    "ninguno",      "hojas.icc",    "metal1.icc",   "metal2.icc",   "metal3.icc",   "metal4.icc",
    "metal5.icc",   "metal6.icc",   "metal7.icc",   "metal8.icc",   "tabique1.icc", "tabique2.icc",
    "tabique3.icc", "tabique4.icc", "tabique5.icc", "tabique6.icc", "tabique7.icc", "tabique8.icc",
    "cerca.icc",    "agua1.icc",    "agua2.icc",    "quor1-1.icc",  "quor2-1.icc",  "quor3-1.icc",
    "quor4-1.icc",  "quor5-1.icc",  "quor6-1.icc",  "quor7-1.icc",  "quor8-1.icc",  "quor9-1.icc",
    "quor10-1.icc", "quor11-1.icc", "quor12-1.icc", "cosa1-1.icc",  "cosa1-2.icc",  "cosa1-3.icc",
    "cosa1-4.icc",
};

TEST(CodigosDeTile, EveryCodeHasItsIconFile) {
    for (std::int16_t codigo = 0; codigo <= ULTIMO_CODIGO; ++codigo) {
        char nombre[20] = "";
        EXPECT_TRUE(icono_de_codigo(codigo, nombre));
        EXPECT_STREQ(nombre, ICONO_DE_CODIGO[codigo]) << codigo;
    }
    for (std::int16_t fuera : {-1, 37, 1000, -32768}) {
        char nombre[20] = "sin tocar";
        EXPECT_FALSE(icono_de_codigo(fuera, nombre));
        EXPECT_STREQ(nombre, "sin tocar");
    }
}

struct ciclo {
    accion funcion;
    int slot; // the tool's own button
    int variantes;
    int base;
};

const ciclo CICLOS[] = {
    {metal, 261, 8, 1},  {tabique, 262, 8, 9}, {agua, 264, 2, 18},
    {quor, 265, 12, 20}, {cosas, 266, 4, 32},
};

// Whatever a counter holds, the tool steps through its variants one by one, wraps after the
// last, and shows the brush on its own button.
TEST_F(Herramientas, CyclingToolsStepThroughTheirVariants) {
    for (const ciclo& c : CICLOS) {
        SCOPED_TRACE(c.base);
        int anterior = -1;
        for (int i = 0; i <= c.variantes; ++i) {
            EXPECT_EQ(c.funcion(&arreglo[c.slot]), 'z');
            ASSERT_GT(tag, c.base);
            ASSERT_LE(tag, c.base + c.variantes);
            if (anterior >= 0) {
                EXPECT_EQ(tag, anterior == c.base + c.variantes ? c.base + 1 : anterior + 1);
            }
            anterior = tag;
            EXPECT_STREQ(icono, ICONO_DE_CODIGO[tag]);
            EXPECT_STREQ(arreglo[c.slot].icon, ICONO_DE_CODIGO[tag]);
        }
    }
}

// The counters start at 0 and are never reset: run in a process of its own so that no other
// test has clicked a tool before.
TEST_F(Herramientas, FirstClicksFromFreshCounters) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::ostringstream codigos;
            auto pulsa = [&codigos](accion f, int slot) {
                f(&arreglo[slot]);
                codigos << tag << ' ';
            };
            for (int i = 0; i < 9; ++i)
                pulsa(metal, 261);
            codigos << "| ";
            for (int i = 0; i < 3; ++i)
                pulsa(agua, 264);
            codigos << "| ";
            pulsa(quor, 265);
            pulsa(cosas, 266);
            pulsa(tabique, 262);
            pulsa(tabique, 262);
            pulsa(metal, 261); // metal 1 was the last: this is metal 2
            std::fprintf(stderr, "[%s]\n", codigos.str().c_str());
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "\\[2 3 4 5 6 7 8 9 2 \\| 19 20 19 \\| 21 33 10 11 3 \\]");
}

struct caso_fijo {
    accion funcion;
    const char* icono;
    std::int16_t tag;
};

// The eraser's brush is the very empty cell a fresh grid holds.
TEST_F(Herramientas, FixedToolsChooseTheirBrush) {
    const caso_fijo casos[] = {
        {hojas, "hojas.icc", 1},
        {cerca, "cerca.icc", 18},
        {borrador, "ninguno", 0},
    };
    for (const caso_fijo& caso : casos) {
        SCOPED_TRACE(caso.icono);
        tag = 99;
        const std::string icono_boton = arreglo[260].icon;
        EXPECT_EQ(caso.funcion(&arreglo[260]), 'z');
        EXPECT_STREQ(icono, caso.icono);
        EXPECT_EQ(tag, caso.tag);
        EXPECT_EQ(arreglo[260].icon, icono_boton);
    }
}

// Painting, as a sequence of tool and cell clicks (each one a stroke of its own), then what
// some cells hold.
enum class celda { ninguno, hojas, criatura };

struct paso {
    accion herramienta; // null: click cell `k`, or put code `codigo` there as opening does
    int k;
    std::int16_t codigo;
};
struct espera_celda {
    int k;
    celda que;
};
struct caso_pintura {
    const char* nombre;
    std::vector<paso> pasos;
    std::vector<espera_celda> celdas;
};

paso H(accion f) {
    return {f, -1, -1};
}
paso C(int k) {
    return {nullptr, k, -1};
}
paso P(int k, std::int16_t codigo) {
    return {nullptr, k, codigo};
}

// How many cells of the grid hold a creature.
int criaturas() {
    int n = 0;
    for (int k = 0; k < CELDAS; ++k)
        n += arreglo[k].inttag2 >= 21 && arreglo[k].inttag2 <= 32;
    return n;
}

TEST_F(Herramientas, PaintingAndTheCreatureRule) {
    const caso_pintura casos[] = {
        {"before any tool", {C(5)}, {{5, celda::ninguno}}},
        {"leaves", {H(hojas), C(3), C(4)}, {{3, celda::hojas}, {4, celda::hojas}}},
        {"a second creature takes the first one's place",
         {H(quor), C(3), C(7)},
         {{3, celda::ninguno}, {7, celda::criatura}}},
        {"the same cell twice keeps it", {H(quor), C(3), C(3)}, {{3, celda::criatura}}},
        {"painting over the creature",
         {H(quor), C(3), H(hojas), C(3), C(4)},
         {{3, celda::hojas}, {4, celda::hojas}}},
        {"the next creature leaves a tile painted where the last one was",
         {H(quor), C(3), H(hojas), C(3), H(quor), C(9)},
         {{3, celda::hojas}, {9, celda::criatura}}},
        {"a creature that came with the grid goes when one is placed",
         {P(50, 25), P(51, 1), H(quor), C(9)},
         {{50, celda::ninguno}, {51, celda::hojas}, {9, celda::criatura}}},
        {"several creatures that came with the grid all go",
         {P(50, 25), P(100, 32), P(0, 21), H(quor), C(9)},
         {{50, celda::ninguno}, {100, celda::ninguno}, {0, celda::ninguno}, {9, celda::criatura}}},
        {"the eraser after the creature erases only its own cells",
         {H(quor), C(3), H(borrador), C(4), C(5)},
         {{3, celda::criatura}, {4, celda::ninguno}, {5, celda::ninguno}}},
        {"the eraser alone", {H(hojas), C(8), H(borrador), C(8)}, {{8, celda::ninguno}}},
        {"last cell of the grid",
         {H(quor), C(0), C(259)},
         {{0, celda::ninguno}, {259, celda::criatura}}},
    };
    for (const caso_pintura& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        arranca("");
        int pintadas = 0; // cells the case paints or puts a code in
        for (const paso& p : caso.pasos) {
            if (p.herramienta != nullptr) {
                p.herramienta(&arreglo[265]);
            } else if (p.codigo >= 0) {
                pon_codigo(arreglo[p.k], p.codigo);
            } else {
                EXPECT_EQ(click(&arreglo[p.k]), 'z');
                cierra_paso();
            }
        }
        for (const espera_celda& e : caso.celdas) {
            SCOPED_TRACE(e.k);
            const cboton& b = arreglo[e.k];
            switch (e.que) {
            case celda::ninguno:
                EXPECT_EQ(b.inttag2, 0);
                EXPECT_STREQ(b.icon, "ninguno");
                EXPECT_EQ(pixel_de_celda(e.k), 0);
                break;
            case celda::hojas:
                ++pintadas;
                EXPECT_EQ(b.inttag2, 1);
                EXPECT_STREQ(b.icon, "hojas.icc");
                EXPECT_EQ(pixel_de_celda(e.k), COLOR_HOJAS);
                break;
            case celda::criatura: {
                ++pintadas;
                EXPECT_GE(b.inttag2, 21);
                EXPECT_LE(b.inttag2, 32);
                if (b.inttag2 >= 21 && b.inttag2 <= 32) {
                    EXPECT_STREQ(b.icon, ICONO_DE_CODIGO[b.inttag2]);
                }
                EXPECT_EQ(pixel_de_celda(e.k), COLOR_QUOR);
                break;
            }
            }
        }
        // No cell but those listed holds anything.
        int no_vacias = 0;
        for (int k = 0; k < CELDAS; ++k)
            no_vacias += arreglo[k].inttag2 != 0;
        EXPECT_EQ(no_vacias, pintadas);
        EXPECT_LE(criaturas(), 1);
        // Painting never touches the stage record.
        for (const auto& fila : mietapa.matriz)
            for (std::int16_t codigo : fila)
                EXPECT_EQ(codigo, 0);
    }
}

// Holding the button down while moving paints every cell passed over; with the creature,
// the creature follows the pointer.
TEST_F(Herramientas, DraggingPaintsTheCellsPassedOver) {
    const char* guion = "move 10 10\npress\nmove 40 10\nmove 70 10\nmove 70 40\nrelease\n"
                        "move 200 200\nwait 5\nkey esc";
    for (accion herramienta : {hojas, quor}) {
        arranca(guion);
        herramienta(&arreglo[265]);
        bucle_principal();
        const bool criatura = herramienta == quor;
        for (int k : {0, 13, 26}) {
            SCOPED_TRACE(k);
            EXPECT_EQ(arreglo[k].inttag2 != 0, !criatura);
        }
        EXPECT_NE(arreglo[27].inttag2, 0); // (70, 40): column 2, row 1
        EXPECT_EQ(arreglo[1].inttag2, 0);
        EXPECT_EQ(criaturas(), criatura ? 1 : 0);
        EXPECT_EQ(pixel_de_celda(27), criatura ? COLOR_QUOR : COLOR_HOJAS);
    }
}

// The pointer is read once a pass of the event loop, so a quick drag jumps over cells: every
// cell on the straight line between two readings is painted, in the same stroke; the
// creature lands on the last cell only.
TEST_F(Herramientas, AQuickDragPaintsEveryCellItCrosses) {
    // Pressed at the first point, read at each of the others, let go at the last.
    auto arrastre = [](const std::vector<ayuda::punto>& puntos) {
        std::string g;
        for (const auto& [x, y] : puntos)
            g += "move " + std::to_string(x) + " " + std::to_string(y) + "\n" +
                 (g.empty() ? "press\n" : "");
        return g + "release\nmove 300 430\nwait 5\nkey esc";
    };
    // Cell centres: column c at x 18 + 32 c, row r at y 18 + 32 r.
    std::vector<ayuda::punto> a_96_pixeles; // columns 0, 3, ..., 18, then 19, of row 0
    for (int x = 18; x <= 594; x += 96)
        a_96_pixeles.push_back({x, 18});
    a_96_pixeles.push_back({626, 18});
    std::set<int> fila_0, columna_4, diagonal;
    for (int c = 0; c < 20; ++c)
        fila_0.insert(13 * c);
    for (int r = 0; r < 13; ++r)
        columna_4.insert(13 * 4 + r);
    for (int i = 0; i <= 12; ++i)
        diagonal.insert(13 * i + i);
    std::set<int> antidiagonal; // from row 12 of column 0 up to row 0 of column 12
    for (int i = 0; i <= 12; ++i)
        antidiagonal.insert(13 * i + 12 - i);
    std::set<int> linea; // row 0 to row 3 over the 20 columns: the nearest row in each
    for (int c = 0; c < 20; ++c)
        linea.insert(13 * c + (6 * c + 19) / 38);
    const struct {
        const char* nombre;
        std::vector<ayuda::punto> puntos;
        accion herramienta;
        std::set<int> pintadas;
    } casos[] = {
        {"96 pixels a reading along row 0", a_96_pixeles, hojas, fila_0},
        {"back along the row, 5 cells a reading",
         {{626, 18}, {466, 18}, {306, 18}, {146, 18}, {18, 18}},
         hojas,
         fila_0},
        {"down a column in two readings", {{146, 18}, {146, 178}, {146, 402}}, hojas, columna_4},
        {"up a column in two readings", {{146, 402}, {146, 178}, {146, 18}}, hojas, columna_4},
        {"up and to the right, 4 cells a reading",
         {{18, 402}, {146, 274}, {274, 146}, {402, 18}},
         hojas,
         antidiagonal},
        {"back up the diagonal in one reading", {{402, 402}, {18, 18}}, hojas, diagonal},
        {"a diagonal, 3 cells a reading",
         {{18, 18}, {114, 114}, {210, 210}, {306, 306}, {402, 402}},
         hojas,
         diagonal},
        {"a line that is not a diagonal: one cell of each column",
         {{18, 18}, {626, 114}},
         hojas,
         linea},
        {"the creature lands on the last cell", a_96_pixeles, quor, {13 * 19}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        arranca(arrastre(c.puntos));
        c.herramienta(&arreglo[265]);
        bucle_principal();
        std::set<int> pintadas;
        for (int k = 0; k < CELDAS; ++k)
            if (arreglo[k].inttag2 != 0) pintadas.insert(k);
        EXPECT_EQ(pintadas, c.pintadas);
    }
}

} // namespace
