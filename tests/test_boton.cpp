// Tests of the button: numbering and defaults, placing, drawing (fill, bevel, caption, rule,
// banner, icon) and the icon drawer, on the headless machine.
#include "toolkit/boton.h"

#include "ayuda.h"
#include "toolkit/iconos.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using ayuda::punto;
namespace fs = std::filesystem;

class Boton : public ::testing::Test {
  protected:
    // The folder is drive C: before the machine starts.
    ayuda::carpeta_c c_{"boton"};
    void SetUp() override { ayuda::arranca_grafico(""); }
    fs::path en_c(const char* nombre) const { return c_.ruta() / nombre; }
};

int llamadas = 0;
char accion_z(cboton*) {
    ++llamadas;
    return 'z';
}
char accion_c(cboton*) {
    ++llamadas;
    return 'c';
}

TEST_F(Boton, ConstructorNumbersAndGivesTheDefaults) {
    const std::int16_t guardado = classconta;
    classconta = 25;
    {
        cboton b;
        EXPECT_EQ(classconta, 26);
        EXPECT_EQ(b.num, 25);
        EXPECT_EQ(b.index, 25);
        EXPECT_STREQ(b.caption_, "Command25");
        EXPECT_STREQ(b.icon, "ninguno");
        EXPECT_STREQ(b.tag, "");
        EXPECT_EQ(b.fondo, 7);
        EXPECT_EQ(b.color, 0);
        EXPECT_EQ(b.valor, 2);
        EXPECT_EQ(b.font, 2);
        EXPECT_EQ(b.tamano, 4);
        EXPECT_EQ(b.ya, falso);
        EXPECT_EQ(b.bandera, 0);
        EXPECT_EQ(b.inttag, 0);
        EXPECT_EQ(b.inttag2, 0);
        EXPECT_EQ(b.iconpos_, 0);
        EXPECT_EQ(b.c1, 0);
        EXPECT_EQ(b.c2, 0);
        EXPECT_EQ(b.coord.x1 | b.coord.y1 | b.coord.x2 | b.coord.y2, 0);
        EXPECT_EQ(b.funcion, nullptr);
        {
            cboton locales[3];
            EXPECT_EQ(locales[0].index, 26);
            EXPECT_EQ(locales[2].index, 28);
            EXPECT_STREQ(locales[2].caption_, "Command28");
        }
        cboton otra_vez; // the local array gave its numbers back
        EXPECT_EQ(otra_vez.index, 26);
    }
    EXPECT_EQ(classconta, 25);
    classconta = guardado;
}

TEST_F(Boton, NothingIsDrawnBeforeInicializar) {
    cboton b;
    b.coord = {10, 10, 60, 40};
    b.ancho = 50;
    b.alto = 30;
    b.backcolor(4);
    b.pulsado(0);
    b.caption("HOLA");
    EXPECT_TRUE(ayuda::todo_de_color(0, 0, 0, 70, 50));
    b.inicializar(10, 10, 50, 30);
    EXPECT_EQ(getpixel(30, 12), 4u); // filled: above the caption, whose top is at y 20
    EXPECT_EQ(b.ya, verdadero);
}

// The bevel of a 40 x 20 button at (100, 100): top and left in c1, right and bottom (one pixel
// outside the fill) in c2, the corners where they meet in c2.
struct caso_bisel {
    std::int16_t antes; // look of a first draw, -1 for none
    std::int16_t valor;
    int c1, c2;
};

TEST_F(Boton, BevelColoursFollowValor) {
    const caso_bisel casos[] = {
        {-1, 0, 15, 8}, {-1, 1, 8, 15}, {-1, 2, 5, 5}, {-1, 3, 0, 0}, {1, 3, 8, 15}, {0, 9, 15, 8},
    };
    for (const caso_bisel& caso : casos) {
        SCOPED_TRACE(testing::Message() << "antes " << caso.antes << " valor " << caso.valor);
        ayuda::arranca_grafico("");
        cboton b;
        b.backcolor(5);
        b.caption("");
        // The first draw is the one inicializar makes.
        b.pulsado(caso.antes >= 0 ? caso.antes : caso.valor);
        b.inicializar(100, 100, 40, 20);
        if (caso.antes >= 0) b.pulsado(caso.valor);
        EXPECT_EQ(b.c1, caso.c1);
        EXPECT_EQ(b.c2, caso.c2);
        const std::vector<std::pair<punto, int>> pixeles = {
            {{100, 100}, caso.c1}, {{100, 110}, caso.c1}, {{120, 100}, caso.c1},
            {{140, 110}, caso.c2}, {{120, 120}, caso.c2}, {{140, 120}, caso.c2},
            {{140, 100}, caso.c2}, {{100, 120}, caso.c2}, {{139, 119}, 5},
            {{101, 101}, 5},       {{141, 121}, 0},       {{99, 99}, 0},
        };
        for (const auto& [p, color] : pixeles)
            EXPECT_EQ(static_cast<int>(getpixel(p.first, p.second)), color)
                << "at " << p.first << "," << p.second;
    }
}

TEST_F(Boton, PlainSurfaceCoversExactlyItsSizeWithoutBevel) {
    cboton b;
    b.backcolor(6);
    b.pulsado(0);
    b.inttag = 1;
    b.inicializar(50, 50, 30, 20, "", "ninguno", accion_z);
    EXPECT_TRUE(ayuda::todo_de_color(6, 50, 50, 79, 69));
    EXPECT_TRUE(ayuda::todo_de_color(0, 80, 50, 80, 70));
    EXPECT_TRUE(ayuda::todo_de_color(0, 50, 70, 80, 70));
}

// Caption centred on 8 x 10 pixels a character, with integer halves, and cut at the inside
// edges of the button (a plain surface has none: there it is cut at the surface's edges).
struct caso_caption {
    std::int16_t ancho, alto;
    const char* caption;
    int dx, dy;
    bool cortado; // the caption is wider or taller than the button
    std::int16_t inttag = 0;
};

TEST_F(Boton, CaptionIsPlacedOnTheEightByTenEstimateAndCutToTheButton) {
    const caso_caption casos[] = {
        {100, 35, "ABCDE", 30, 12, false}, // 50 - 20, 17 - 5
        {33, 21, "ABC", 4, 5, false},      // 16 - 12, 10 - 5
        {101, 36, "ABCD", 34, 13, false},  // 50 - 16, 18 - 5
        {20, 40, "ABCDE", -10, 15, true},  // wider than the button
        {60, 8, "HOLA", 14, -1, true},     // taller than the button
        {20, 40, "ABCDE", -10, 15, true, 1},
    };
    for (const caso_caption& caso : casos) {
        SCOPED_TRACE(testing::Message() << caso.caption << " in " << caso.ancho << " x "
                                        << caso.alto << (caso.inttag ? ", plain" : ""));
        ayuda::arranca_grafico("");
        const int x1 = 200, y1 = 100;
        const auto referencia =
            ayuda::texto_de_referencia(x1 + caso.dx, y1 + caso.dy, caso.caption, 2, 0, 4, 4);
        ASSERT_FALSE(referencia.empty());
        const int borde = caso.inttag ? 0 : 1;
        std::set<punto> dentro;
        for (const punto& p : referencia)
            if (p.first >= x1 + borde && p.first < x1 + caso.ancho && p.second >= y1 + borde &&
                p.second < y1 + caso.alto)
                dentro.insert(p);
        EXPECT_EQ(dentro.size() < referencia.size(), caso.cortado);
        cboton b;
        b.forecolor(4);
        b.inttag = caso.inttag;
        b.inicializar(x1, y1, caso.ancho, caso.alto, caso.caption, "ninguno", accion_z);
        EXPECT_EQ(ayuda::puntos_de_color(4, 0, 0, 639, 479), dentro);
    }
}

TEST_F(Boton, LeadingUnderscoreDrawsARuleAndHidesTheFirstCharacter) {
    const int x1 = 100, y1 = 200;
    const auto referencia = ayuda::texto_de_referencia(x1 + 30, y1 + 12, "BCDE", 2, 0, 4, 4);
    cboton b;
    b.forecolor(4);
    b.inicializar(x1, y1, 100, 35, "_BCDE", "ninguno", accion_z);
    EXPECT_EQ(ayuda::puntos_de_color(4, 0, 0, 639, 479), referencia);
    EXPECT_TRUE(ayuda::todo_de_color(8, x1, y1 - 3, x1 + 100, y1 - 3));
    EXPECT_TRUE(ayuda::todo_de_color(15, x1, y1 - 2, x1 + 100, y1 - 2));
    EXPECT_EQ(getpixel(x1 + 101, y1 - 3), 0u);
    EXPECT_EQ(getpixel(x1 - 1, y1 - 2), 0u);
}

TEST_F(Boton, StartPanelCaptionDrawsTheBannerAndNoCaption) {
    const int x1 = 50, y1 = 20, ancho = 200, alto = 300;
    const auto banner =
        ayuda::texto_de_referencia(x1, y1 + alto - 250, "Vantoric Corporation 99", 2, 1, 5, 15);
    ASSERT_FALSE(banner.empty());
    // The outline is drawn after the banner, in the flat button's back colour.
    std::set<punto> visible;
    for (const punto& p : banner)
        if (p.first != x1 && p.second != y1 && p.first != x1 + ancho && p.second != y1 + alto)
            visible.insert(p);
    ayuda::escribe_icono_lleno(en_c("tres.icc"), 3);
    cboton b; // flat, so the only white is the banner's
    b.forecolor(0);
    b.inicializar(x1, y1, ancho, alto, "inicio&", "tres.icc", accion_z);
    EXPECT_EQ(ayuda::puntos_de_color(15, 0, 0, 639, 479), visible);
    EXPECT_LT(visible.size(), banner.size()) << "the case does not test the order";
    // The strip is blue where the banner leaves it; no caption colour anywhere.
    EXPECT_EQ(getpixel(x1 + 20, y1 + 1), 1u);
    EXPECT_EQ(getpixel(x1 + 21, y1 + 1), 7u);
    EXPECT_EQ(getpixel(x1 + 20, y1 + alto - 1), 1u);
    EXPECT_TRUE(ayuda::puntos_de_color(0, x1 + 21, y1, x1 + ancho - 1, y1 + alto - 1).empty());
    // The icon is still drawn, near the right edge.
    EXPECT_TRUE(ayuda::todo_de_color(3, x1 + ancho - 35, y1 + 5, x1 + ancho - 4, y1 + 36));
}

TEST_F(Boton, IconPlaceFollowsIconposAndTheCaptionLiesOverIt) {
    ayuda::escribe_icono_lleno(en_c("tres.icc"), 3);
    // iconpos 0: icon at (x2 - 35, y1 + 5), caption centred.
    {
        cboton b;
        b.inicializar(100, 100, 80, 50, "", "tres.icc", accion_z);
        EXPECT_TRUE(ayuda::todo_de_color(3, 145, 105, 176, 136));
        EXPECT_EQ(getpixel(144, 120), 7u);
        EXPECT_EQ(getpixel(177, 120), 7u);
    }
    // iconpos 1: icon at (x1, y1) over the bevel, caption from x1 + 25 drawn after the icon.
    ayuda::arranca_grafico("");
    const auto referencia = ayuda::texto_de_referencia(325, 300 + 12, "WWWW", 2, 0, 4, 4);
    cboton b;
    b.iconpos(1);
    b.forecolor(4);
    b.pulsado(0);
    b.inicializar(300, 300, 100, 35, "WWWW", "tres.icc", accion_z);
    EXPECT_EQ(ayuda::puntos_de_color(4, 0, 0, 639, 479), referencia);
    EXPECT_EQ(getpixel(300, 300), 3u);
    EXPECT_EQ(getpixel(331, 331), 3u);
    EXPECT_EQ(getpixel(332, 300), 15u); // the top edge past the icon
    bool texto_sobre_icono = false;
    for (const punto& p : referencia)
        texto_sobre_icono |= p.first <= 331 && p.second <= 331;
    EXPECT_TRUE(texto_sobre_icono) << "the case does not test the order";
}

// Whatever a button draws lies in zona_de_boton: the button and its bevel, the icon's square
// where it hangs out, the rule above it, the banner. Shown over a picture it never uses.
struct caso_zona {
    const char* nombre;
    std::int16_t x, y, ancho, alto, iconpos, inttag;
    const char* caption;
    bool sale; // something shows outside the button's own rectangle
};

TEST_F(Boton, EverythingDrawnLiesInTheButtonsZone) {
    ayuda::escribe_icono_lleno(en_c("lleno.icc"), 13);
    const caso_zona casos[] = {
        {"icon at the corner hangs right and below", 100, 100, 10, 10, 1, 0, "", true},
        {"icon near the right edge hangs below", 100, 100, 40, 20, 0, 0, "Hola", true},
        {"icon near the right edge hangs out left", 100, 100, 10, 10, 0, 0, "", true},
        {"a long caption is cut", 100, 100, 60, 40, 1, 0, "WWWWWWWWWWWWWWWWWWWWWWWWWWWWW", false},
        {"centred and cut on both sides", 100, 100, 60, 40, 0, 0, "MMMMMMMMMMMMMMMMMMMMMMMMMMMMM",
         false},
        {"a rule above", 100, 100, 60, 40, 1, 0, "_Regla", true},
        {"the banner", 100, 20, 200, 300, 0, 0, "inicio&", false},
        {"a plain surface", 100, 100, 20, 10, 1, 1, "WWWWWWWW", true},
    };
    for (const caso_zona& c : casos) {
        SCOPED_TRACE(c.nombre);
        ayuda::arranca_grafico("");
        ayuda::pinta_ajedrez();
        cboton b;
        b.iconpos(c.iconpos);
        b.inttag = c.inttag;
        b.pulsado(0);
        b.inicializar(c.x, c.y, c.ancho, c.alto, c.caption, "lleno.icc", accion_z);
        const coordenada z = zona_de_boton(b.coord, b.caption_, b.iconpos_);
        bool fuera_del_boton = false;
        for (int y = 0; y < ALTO_PANTALLA; ++y)
            for (int x = 0; x < ANCHO_PANTALLA; ++x) {
                if (getpixel(x, y) == ayuda::ajedrez(x, y)) continue;
                ASSERT_TRUE(x >= z.x1 && x <= z.x2 && y >= z.y1 && y <= z.y2) << x << "," << y;
                fuera_del_boton |=
                    x < b.coord.x1 || x > b.coord.x2 || y < b.coord.y1 || y > b.coord.y2;
            }
        EXPECT_EQ(fuera_del_boton, c.sale);
    }
}

// Every caption the program gives its buttons, and the widest names the file dialog can
// list, at size 4 with the icon in the corner: drawn whole, nothing cut off.
struct caso_cabe {
    std::int16_t ancho, alto;
    std::string caption;
};

TEST_F(Boton, TheProgramsCaptionsAndTheWidestNamesFitTheirButtons) {
    std::vector<caso_cabe> casos = {
        {85, 20, "Siguiente"},       {85, 20, "Atras"},     {100, 16, "Disco Duro"},
        {100, 16, "Disco de 3\xAB"}, {90, 35, "  ACEPTAR"}, {90, 35, "  CANCELAR"},
        {90, 35, "  Detalles"},
    };
    // Every character a DOS name may hold, as all twelve characters of a name, and last after
    // eleven of the widest. (A caption that starts with "_" is not printed from its first
    // character, so that name is the one case left out.)
    const std::string nombre_dos = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789\xA5!#$%&'()-@^_`{}~";
    for (char ch : nombre_dos)
        if (ch != '_') casos.push_back({100, 20, std::string(8, ch) + "." + std::string(3, ch)});
    for (const char* ancha : {"M", "W", "@", "%"})
        for (char ch : nombre_dos)
            casos.push_back(
                {100, 20, std::string(8, ancha[0]) + "." + std::string(2, ancha[0]) + ch});
    for (const caso_cabe& c : casos) {
        SCOPED_TRACE(c.caption);
        ayuda::arranca_grafico("");
        const int x1 = 200, y1 = 100;
        const auto entero =
            ayuda::texto_de_referencia(x1 + 25, y1 + c.alto / 2 - 5, c.caption.c_str(), 2, 0, 4, 4);
        cboton b;
        b.iconpos(1);
        b.forecolor(4);
        b.pulsado(0);
        b.inicializar(x1, y1, c.ancho, c.alto, c.caption.c_str(), "ninguno", accion_z);
        ASSERT_EQ(ayuda::puntos_de_color(4, x1 - 10, y1 - 10, x1 + c.ancho + 10, y1 + c.alto + 10),
                  entero);
    }
}

TEST_F(Boton, IconCellsOfSeventeenAreTransparent) {
    setfillstyle(RELLENO_SOLIDO, 9);
    bar(0, 0, 100, 100);
    // A diagonal of 0, the rest transparent except one cell of 12 at row 3, column 5.
    ayuda::escribe_icono(en_c("diag.icc"),
                         [](int r, int c) { return r == c ? 0 : (r == 3 && c == 5 ? 12 : 17); });
    EXPECT_EQ(despliega_icono(10, 20, "diag.icc"), 1);
    for (int r = 0; r < 32; ++r)
        for (int c = 0; c < 32; ++c) {
            const int esperado = r == c ? 0 : (r == 3 && c == 5 ? 12 : 9);
            ASSERT_EQ(static_cast<int>(getpixel(10 + c, 20 + r)), esperado) << r << "," << c;
        }
    EXPECT_EQ(despliega_icono(10, 20, "nohay.icc"), 0);
    EXPECT_EQ(despliega_icono(10, 20, ""), 0);
    EXPECT_EQ(despliega_icono(10, 20, "ninguno"), 0);
    EXPECT_EQ(getpixel(11, 20), 9u);
}

// A file of `largo` bytes whose cells are all 2: the cells it holds whole are drawn, the
// rest stay transparent; bytes past 2048 do not matter.
TEST_F(Boton, ShortAndLongIconFilesDrawOnlyTheirFirstWholeCells) {
    const std::size_t largos[] = {0, 1, 3, 64, 65, 1000, 2047, 2048, 4096};
    for (std::size_t largo : largos) {
        SCOPED_TRACE(largo);
        ayuda::arranca_grafico("");
        setfillstyle(RELLENO_SOLIDO, 9);
        bar(0, 0, 40, 40);
        ayuda::escribe_icono(
            en_c("corto.icc"), [](int, int) { return 2; }, std::min<std::size_t>(largo, 2048));
        if (largo > 2048) { // a tail that would paint another colour if it were read
            std::ofstream f(en_c("corto.icc"), std::ios::binary | std::ios::app);
            for (std::size_t i = 2048; i < largo; ++i)
                f.put(5);
        }
        EXPECT_EQ(despliega_icono(0, 0, "corto.icc"), 1);
        const std::size_t enteras = std::min<std::size_t>(largo, 2048) / 2;
        for (std::size_t celda = 0; celda < 1024; ++celda) {
            const int esperado = celda < enteras ? 2 : 9;
            const int x = static_cast<int>(celda % 32), y = static_cast<int>(celda / 32);
            ASSERT_EQ(static_cast<int>(getpixel(x, y)), esperado) << "cell " << celda;
        }
    }
}

TEST_F(Boton, TheIconFileIsReadAgainOnEveryDraw) {
    ayuda::escribe_icono_lleno(en_c("cambia.icc"), 3);
    cboton b;
    b.iconpos(1);
    b.inicializar(10, 10, 32, 32, "", "cambia.icc", accion_z);
    EXPECT_EQ(getpixel(20, 20), 3u);
    ayuda::escribe_icono_lleno(en_c("cambia.icc"), 12);
    b.actualizar();
    EXPECT_EQ(getpixel(20, 20), 12u);
    fs::remove(en_c("cambia.icc"));
    b.actualizar();
    EXPECT_EQ(getpixel(20, 20), 7u);
}

// Pictures are only read: one marked read-only (no write bit for its owner) still shows.
TEST_F(Boton, AReadOnlyIconStillDraws) {
    ayuda::escribe_icono_lleno(en_c("fijo.icc"), 4);
    fs::permissions(en_c("fijo.icc"), fs::perms::owner_read | fs::perms::group_read);
    EXPECT_EQ(despliega_icono(50, 50, "fijo.icc"), 1);
    EXPECT_EQ(getpixel(60, 60), 4u);
}

TEST_F(Boton, SecondLongInicializarOnlyReplacesTheAction) {
    ayuda::escribe_icono_lleno(en_c("tres.icc"), 3);
    cboton b;
    b.inicializar(10, 10, 80, 40, "UNO", "tres.icc", accion_z);
    b.inicializar(200, 200, 10, 10, "DOS", "nohay.icc", accion_c);
    EXPECT_EQ(b.coord.x1, 10);
    EXPECT_EQ(b.coord.y1, 10);
    EXPECT_EQ(b.coord.x2, 90);
    EXPECT_EQ(b.coord.y2, 50);
    EXPECT_STREQ(b.caption_, "UNO");
    EXPECT_STREQ(b.icon, "tres.icc");
    EXPECT_TRUE(ayuda::todo_de_color(0, 195, 195, 215, 215));
    llamadas = 0;
    EXPECT_EQ(b.hacer(), 'c');
    EXPECT_EQ(llamadas, 1);
    EXPECT_EQ(b.bandera, 0);
}

TEST_F(Boton, ShortInicializarMakesAButtonWithoutAction) {
    cboton b;
    b.inicializar(10, 10, 50, 20);
    b.inicializar(100, 100, 5, 5);                           // already placed: nothing at all
    b.inicializar(100, 100, 5, 5, "X", "ninguno", accion_z); // stores the action only
    EXPECT_EQ(b.coord.x2, 60);
    EXPECT_EQ(b.coord.y2, 30);
    EXPECT_EQ(b.bandera, 1);
    llamadas = 0;
    EXPECT_EQ(b.hacer(), 's');
    EXPECT_EQ(llamadas, 0);
}

TEST_F(Boton, AButtonWithoutAnyActionDoesNothing) {
    cboton b;
    b.inicializar(10, 10, 50, 20, "", "ninguno", nullptr);
    EXPECT_EQ(b.hacer(), 'z');
}

TEST_F(Boton, SettersStoreAndRedraw) {
    cboton b;
    b.inicializar(10, 10, 60, 30, "", "ninguno", accion_z);
    b.forecolor(3, 6, 9);
    EXPECT_EQ(b.font, 3);
    EXPECT_EQ(b.tamano, 6);
    EXPECT_EQ(b.color, 9);
    b.backcolor(12);
    EXPECT_EQ(getpixel(40, 25), 12u);
    // settag stores without drawing.
    putpixel(40, 25, 1);
    b.settag("C:\\JUEGOS\\");
    EXPECT_STREQ(b.tag, "C:\\JUEGOS\\");
    EXPECT_EQ(getpixel(40, 25), 1u);
    // A redraw shows the pointer again as it found it, and leaves it hidden inside a hide.
    const int ocultas = prueba::ocultaciones();
    b.actualizar();
    EXPECT_EQ(prueba::ocultaciones(), ocultas);
    EXPECT_EQ(getpixel(40, 25), 12u);
}

TEST_F(Boton, TooLongTextsAreCutToTheirArrays) {
    cboton b;
    const std::string largo(200, 'A');
    b.settag(largo.c_str());
    b.caption(largo.c_str());
    b.inicializar(0, 0, 10, 10, largo.c_str(), largo.c_str(), accion_z);
    EXPECT_EQ(std::strlen(b.tag), sizeof b.tag - 1);
    EXPECT_EQ(std::strlen(b.caption_), sizeof b.caption_ - 1);
    EXPECT_EQ(std::strlen(b.icon), sizeof b.icon - 1);
}

} // namespace
