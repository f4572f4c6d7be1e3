// Tests of the tile tools and painting: the code table, the variant counters, the fixed
// tools, the creature rule, and painting by clicking and dragging through the main loop.
#include "editor/herramientas.h"

#include "ayuda.h"
#include "editor/editor.h"
#include "editor/globales.h"
#include "platform/core/texto.h"

#include <cstdio>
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
        malo = -1;
        haymalo = 0;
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
    bool criatura;
};

const ciclo CICLOS[] = {
    {metal, 261, 8, 1, false}, {tabique, 262, 8, 9, false}, {agua, 264, 2, 18, false},
    {quor, 265, 12, 20, true}, {cosas, 266, 4, 32, false},
};

// Whatever a counter holds, the tool steps through its variants one by one, wraps after the
// last, and shows the brush on its own button.
TEST_F(Herramientas, CyclingToolsStepThroughTheirVariants) {
    for (const ciclo& c : CICLOS) {
        SCOPED_TRACE(c.base);
        int anterior = -1;
        for (int i = 0; i <= c.variantes; ++i) {
            haymalo = c.criatura ? 0 : 1;
            EXPECT_EQ(c.funcion(&arreglo[c.slot]), 'z');
            ASSERT_GT(tag, c.base);
            ASSERT_LE(tag, c.base + c.variantes);
            if (anterior >= 0) {
                EXPECT_EQ(tag, anterior == c.base + c.variantes ? c.base + 1 : anterior + 1);
            }
            anterior = tag;
            EXPECT_STREQ(icono, ICONO_DE_CODIGO[tag]);
            EXPECT_STREQ(arreglo[c.slot].icon, ICONO_DE_CODIGO[tag]);
            EXPECT_EQ(haymalo, c.criatura ? 1 : 0);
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
    bool deja_criatura; // leaves haymalo as it was
};

TEST_F(Herramientas, FixedToolsChooseTheirBrush) {
    const caso_fijo casos[] = {
        {hojas, "hojas.icc", 1, false},
        {cerca, "cerca.icc", 18, false},
        {borrador, "", 0, true},
    };
    for (const caso_fijo& caso : casos) {
        for (std::int16_t antes : {0, 1}) {
            SCOPED_TRACE(testing::Message() << caso.icono << " haymalo " << antes);
            haymalo = antes;
            tag = 99;
            const std::string icono_boton = arreglo[260].icon;
            EXPECT_EQ(caso.funcion(&arreglo[260]), 'z');
            EXPECT_STREQ(icono, caso.icono);
            EXPECT_EQ(tag, caso.tag);
            EXPECT_EQ(haymalo, caso.deja_criatura ? antes : 0);
            EXPECT_EQ(arreglo[260].icon, icono_boton);
        }
    }
}

// Painting, as a sequence of tool and cell clicks, then what some cells hold.
enum class celda { ninguno, vacia, hojas, criatura };

struct paso {
    accion herramienta; // null: click cell `k`
    int k;
};
struct espera_celda {
    int k;
    celda que;
};
struct caso_pintura {
    const char* nombre;
    std::vector<paso> pasos;
    std::vector<espera_celda> celdas;
    std::int16_t malo, haymalo;
};

paso H(accion f) {
    return {f, -1};
}
paso C(int k) {
    return {nullptr, k};
}

TEST_F(Herramientas, PaintingAndTheCreatureRule) {
    const caso_pintura casos[] = {
        {"before any tool", {C(5)}, {{5, celda::ninguno}}, -1, 0},
        {"leaves", {H(hojas), C(3), C(4)}, {{3, celda::hojas}, {4, celda::hojas}}, -1, 0},
        {"a second creature clears the first",
         {H(quor), C(3), C(7)},
         {{3, celda::vacia}, {7, celda::criatura}},
         7,
         1},
        {"the same cell twice keeps it", {H(quor), C(3), C(3)}, {{3, celda::criatura}}, 3, 1},
        {"painting over the creature keeps malo",
         {H(quor), C(3), H(hojas), C(3), C(4)},
         {{3, celda::hojas}, {4, celda::hojas}},
         3,
         0},
        {"the next creature clears malo whatever it holds",
         {H(quor), C(3), H(hojas), C(3), H(quor), C(9)},
         {{3, celda::vacia}, {9, celda::criatura}},
         9,
         1},
        {"the eraser after the creature moves malo",
         {H(quor), C(3), H(borrador), C(4), C(5)},
         {{3, celda::vacia}, {4, celda::vacia}, {5, celda::vacia}},
         5,
         1},
        {"the eraser alone", {H(hojas), C(8), H(borrador), C(8)}, {{8, celda::vacia}}, -1, 0},
        {"last cell of the grid",
         {H(quor), C(0), C(259)},
         {{0, celda::vacia}, {259, celda::criatura}},
         259,
         1},
    };
    for (const caso_pintura& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        arranca("");
        for (const paso& p : caso.pasos) {
            if (p.herramienta != nullptr) {
                p.herramienta(&arreglo[265]);
            } else {
                EXPECT_EQ(click(&arreglo[p.k]), 'z');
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
            case celda::vacia:
                EXPECT_EQ(b.inttag2, 0);
                EXPECT_STREQ(b.icon, "");
                EXPECT_EQ(pixel_de_celda(e.k), 0);
                break;
            case celda::hojas:
                EXPECT_EQ(b.inttag2, 1);
                EXPECT_STREQ(b.icon, "hojas.icc");
                EXPECT_EQ(pixel_de_celda(e.k), COLOR_HOJAS);
                break;
            case celda::criatura: {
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
        EXPECT_EQ(malo, caso.malo);
        EXPECT_EQ(haymalo, caso.haymalo);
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
        EXPECT_EQ(malo, criatura ? 27 : -1);
        EXPECT_EQ(pixel_de_celda(27), criatura ? COLOR_QUOR : COLOR_HOJAS);
    }
}

} // namespace
