// Tests of the popup menu (panel, items, its numbered dump file, what it returns, reopening)
// and of the region menu (hit rules, the pop flag, the buttons, the position text).
#include "toolkit/popup.h"

#include "ayuda.h"
#include "platform/backends/headless/archivo_png.h"
#include "platform/bios/dos.h"

#include <cctype>
#include <cstdlib>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Panel, highlight and caption colours; the background and the icons use none of them.
constexpr std::int16_t PANEL = 3, RESALTE = 1, LETRA = 15;
constexpr int ITEMS = 5;

// Each icon is a 2 x 2 block of its own colour in the top-left corner, the rest transparent,
// so the item's top-left pixel tells where it was drawn.
const char* const ICONOS[ITEMS] = {"a.icc", "b.icc", "c.icc", "d.icc", "e.icc"};
constexpr int COLOR_ICONO[ITEMS] = {10, 11, 12, 13, 14};
const char* const CAPTIONS[ITEMS] = {"Uno", "Dos", "Tres", "Cuatro", "Cinco"};

using ayuda::foto;

// What the item actions saw: which item ran and which dumps were in the folder meanwhile.
struct visto {
    int item = -1;
    cboton* boton = nullptr;
    std::vector<std::string> volcados;
    std::uintmax_t tamano = 0; // of the dump named after conta
};
std::vector<visto> vistos;
fs::path carpeta_actual;

// The drive keeps its files under upper-case host names: names are compared in lower case.
std::string minusculas(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::vector<std::string> volcados_en(const fs::path& carpeta) {
    std::vector<std::string> v;
    for (const fs::directory_entry& e : fs::directory_iterator(carpeta)) {
        const std::string nombre = minusculas(e.path().filename().string());
        if (nombre.size() > 4 && nombre.substr(nombre.size() - 4) == ".tmp") v.push_back(nombre);
    }
    return v;
}

// Size of the file of that name in any case, 0 when there is none.
std::uintmax_t tamano_de(const fs::path& carpeta, const std::string& nombre) {
    for (const fs::directory_entry& e : fs::directory_iterator(carpeta))
        if (minusculas(e.path().filename().string()) == nombre) return e.file_size();
    return 0;
}

template <int K, char CODIGO> char accion_item(cboton* me) {
    visto v;
    v.item = K;
    v.boton = me;
    v.volcados = volcados_en(carpeta_actual);
    v.tamano = tamano_de(carpeta_actual, std::to_string(conta) + "menu.tmp");
    vistos.push_back(v);
    return CODIGO;
}

const cfuncion FUNCIONES[ITEMS] = {{0, accion_item<0, 'a'>},
                                   {0, accion_item<1, 'b'>},
                                   {0, accion_item<2, 'c'>},
                                   {0, accion_item<3, 'z'>},
                                   {0, accion_item<4, 's'>}};
const cfuncion OTRAS[ITEMS] = {{7, accion_item<0, 'x'>},
                               {7, accion_item<1, 'y'>},
                               {7, accion_item<2, 'w'>},
                               {7, accion_item<3, 'v'>},
                               {7, accion_item<4, 'u'>}};

// A death test's child, which runs the test afresh in a process of its own, uses the drive
// folder of the test that started it.
class Popup : public ::testing::Test {
  protected:
    void SetUp() override {
        carpeta_actual = carpeta_;
        for (int k = 0; k < ITEMS; ++k) {
            const int color = COLOR_ICONO[k];
            ayuda::escribe_icono(carpeta_ / ICONOS[k],
                                 [color](int r, int c) { return r < 2 && c < 2 ? color : 17; });
        }
        ::setenv("QUORREL_C", carpeta_.c_str(), 1);
        vistos.clear();
    }
    // A fresh machine in graphics mode over the chequered background.
    void arranca(const std::string& guion) {
        ayuda::arranca_grafico(guion);
        ayuda::pinta_ajedrez();
    }

    char abre(coordenada donde, int num, const cfuncion* funciones = FUNCIONES) {
        return popupmenu(donde, p_, static_cast<std::int16_t>(num), CAPTIONS, ICONOS, funciones,
                         PANEL, RESALTE, LETRA);
    }

    fs::path shot() const { return carpeta_ / "vista.png"; }

    const ayuda::carpeta_temporal temporal_{"popup"};
    const fs::path& carpeta_ = temporal_.ruta();
    cboton b_[ITEMS];
    cboton* p_[ITEMS] = {&b_[0], &b_[1], &b_[2], &b_[3], &b_[4]};
};

std::string guion_clic(int x, int y, const char* boton = "left") {
    return "click " + std::to_string(x) + " " + std::to_string(y) + " " + boton + "\n";
}

// ---------------------------------------------------------------- the popup

struct caso_panel {
    int num;
    int alto; // panel height: 28 per item, and room below a single item
};

// Panel (X+130, Y)-(X+260, Y+alto) raised, items 120 x 20 at (X+135, Y+10+25k), the last one
// hovered; a click beside the items closes it with "i" and puts the screen back exactly.
TEST_F(Popup, PanelAndItemsInPlaceAndAClickBesideGivesTheScreenBack) {
    const caso_panel casos[] = {{1, 31}, {2, 56}, {3, 84}, {5, 140}};
    constexpr int X = 100, Y = 150;
    constexpr int L = X + 130, R = X + 260;
    for (const caso_panel& c : casos) {
        SCOPED_TRACE(testing::Message() << c.num << " items");
        const int ultimo = Y + 10 + 25 * (c.num - 1);
        arranca("move 300 " + std::to_string(ultimo + 10) + "\nshot " + shot().string() + "\n" +
                guion_clic(L + 2, Y + 3) + "\n");
        const std::vector<unsigned> antes = ayuda::pantalla_entera();
        EXPECT_EQ(abre({X, Y, 0, 0}, c.num), 'i');
        EXPECT_EQ(ayuda::pantalla_entera(), antes) << "the screen under the panel comes back";
        EXPECT_TRUE(vistos.empty());
        const foto f(shot());
        fs::remove(shot());
        EXPECT_TRUE(volcados_en(carpeta_).empty()) << "the dump is deleted on close";

        const int B = Y + c.alto;
        EXPECT_EQ(f.distintos(L, Y, R - 1, Y, 15), 0) << "top edge";
        EXPECT_EQ(f.distintos(L, Y, L, B - 1, 15), 0) << "left edge";
        EXPECT_EQ(f.distintos(R, Y, R, B, 8), 0) << "right edge";
        EXPECT_EQ(f.distintos(L, B, R, B, 8), 0) << "bottom edge";
        for (int x = L - 1; x <= R + 1; ++x) {
            EXPECT_EQ(f(x, Y - 1), ayuda::ajedrez(x, Y - 1)) << "above, x " << x;
            EXPECT_EQ(f(x, B + 1), ayuda::ajedrez(x, B + 1)) << "below, x " << x;
        }
        for (int y = Y; y <= B; ++y) {
            EXPECT_EQ(f(L - 1, y), ayuda::ajedrez(L - 1, y)) << "left of it, y " << y;
            EXPECT_EQ(f(R + 1, y), ayuda::ajedrez(R + 1, y)) << "right of it, y " << y;
        }
        EXPECT_EQ(f.distintos(L + 1, Y + 1, R - 1, Y + 9, PANEL), 0) << "filled above the items";

        for (int k = 0; k < c.num; ++k) {
            SCOPED_TRACE(testing::Message() << "item " << k);
            const int y1 = Y + 10 + 25 * k;
            EXPECT_EQ(f(X + 135, y1), static_cast<unsigned>(COLOR_ICONO[k]))
                << "icon at its corner";
            EXPECT_EQ(f(X + 134, y1), PANEL);
            EXPECT_EQ(f(X + 135, y1 - 1), PANEL);
            const cboton& b = b_[k];
            EXPECT_EQ(b.coord.x1, X + 135);
            EXPECT_EQ(b.coord.y1, y1);
            EXPECT_EQ(b.coord.x2, X + 255);
            EXPECT_EQ(b.coord.y2, y1 + 20);
            EXPECT_STREQ(b.caption_, CAPTIONS[k]);
            EXPECT_STREQ(b.icon, ICONOS[k]);
            EXPECT_EQ(b.iconpos_, 1);
            EXPECT_EQ(b.funcion, FUNCIONES[k].funciones);
            EXPECT_EQ(b.fondo, PANEL) << "back in the panel colour after the highlight";
        }
        // The hovered last item: raised in the highlight colour, its bevel inside the panel.
        EXPECT_EQ(f.distintos(X + 137, ultimo, X + 254, ultimo, 15), 0) << "its top edge";
        EXPECT_EQ(f.distintos(X + 136, ultimo + 20, X + 255, ultimo + 20, 8), 0) << "bottom edge";
        EXPECT_EQ(f.distintos(X + 255, ultimo, X + 255, ultimo + 20, 8), 0) << "right edge";
        EXPECT_EQ(f(X + 250, ultimo + 15), static_cast<unsigned>(RESALTE));
        EXPECT_EQ(f.distintos(X + 136, ultimo + 21, R - 1, B - 1, PANEL), 0) << "panel below it";
    }
}

// Icons are 32 rows tall on 20-pixel items, so the last icon hangs below a panel of 1 to 5
// items (the message box's chek1.icc as the last of 3 here), and captions may be far longer
// than an item. What shows stays in the panel, the items and the icons' squares, captions cut
// at their items' edges, and all of it is put back when the popup closes.
TEST_F(Popup, OverhangingIconsAndLongCaptionsAreAllPutBack) {
    fs::copy_file(fs::path(QUORREL_PICTURES) / "chek1.icc", carpeta_ / "chek1.icc",
                  fs::copy_options::overwrite_existing);
    ayuda::escribe_icono_lleno(carpeta_ / "lleno.icc", 13);
    const char* const largos[ITEMS] = {
        "WWWWWWWWWWWWWWWWWWWWWWWWWWWWW", "Una leyenda mucho mas larga",
        "MMMMMMMMMMMMMMMMMMMMMMMMMMMMM", "@@@@@@@@@@@@@@@@@@@@@@@@@@@@@",
        "%%%%%%%%%%%%%%%%%%%%%%%%%%%%%"};
    constexpr int X = 200, Y = 200, L = X + 130, R = X + 260;
    for (int num : {1, 2, 3, 5}) {
        SCOPED_TRACE(testing::Message() << num << " items");
        const char* iconos[ITEMS] = {"lleno.icc", "lleno.icc", "lleno.icc", "lleno.icc",
                                     "lleno.icc"};
        if (num == 3) iconos[2] = "chek1.icc";
        // The pointer rests on the last item, which is highlighted in white letters.
        const int ultimo = Y + 10 + 25 * (num - 1);
        arranca("move " + std::to_string(X + 200) + " " + std::to_string(ultimo + 10) + "\nshot " +
                shot().string() + "\n" + guion_clic(L + 2, Y + 3));
        const std::vector<unsigned> antes = ayuda::pantalla_entera();
        EXPECT_EQ(popupmenu({X, Y, 0, 0}, p_, static_cast<std::int16_t>(num), largos, iconos,
                            FUNCIONES, PANEL, RESALTE, LETRA),
                  'i');
        EXPECT_EQ(ayuda::pantalla_entera(), antes) << "every pixel back";
        EXPECT_TRUE(volcados_en(carpeta_).empty());

        const foto f(shot());
        fs::remove(shot());
        // The panel's bottom edge: 28 rows an item, or one row below a single item's bevel.
        const int abajo = std::max(Y + 28 * num, ultimo + 21);
        int colgando = 0;
        for (int y = 0; y < ALTO_PANTALLA; ++y)
            for (int x = 0; x < ANCHO_PANTALLA; ++x) {
                const bool en_panel = x >= L && x <= R && y >= Y && y <= abajo;
                const bool en_icono =
                    x >= X + 135 && x < X + 135 + 32 && y >= Y + 10 && y < ultimo + 32;
                if (en_panel || en_icono) {
                    colgando += !en_panel && f(x, y) != ayuda::ajedrez(x, y);
                    continue;
                }
                ASSERT_EQ(f(x, y), ayuda::ajedrez(x, y)) << "drawn outside at " << x << "," << y;
            }
        EXPECT_GT(colgando, 0) << "the last icon hangs below the panel";
        // Each caption is cut inside its item: the columns between the item's right edge
        // and the panel's keep the panel's colour, and the caption reaches the cut.
        for (int k = 0; k < num; ++k) {
            SCOPED_TRACE(testing::Message() << "item " << k);
            const int y1 = Y + 10 + 25 * k;
            EXPECT_EQ(f.distintos(X + 256, y1, R - 1, y1 + 20, PANEL), 0);
            const unsigned letra = k == num - 1 ? LETRA : 0;
            EXPECT_GT(f.cuenta(X + 250, y1 + 1, X + 254, y1 + 19, letra), 0);
        }
    }
}

// A click on item k runs record k's action with button k while the panel and its dump are
// there, and returns its code, whatever the code: in popup mode every code ends the loop.
TEST_F(Popup, AClickOnAnItemReturnsItsActionsCode) {
    constexpr int X = 40, Y = 60;
    const char codigos[] = {'a', 'b', 'c', 'z', 's'};
    for (int k = 0; k < ITEMS; ++k) {
        SCOPED_TRACE(testing::Message() << "item " << k);
        vistos.clear();
        arranca(guion_clic(X + 200, Y + 20 + 25 * k));
        const std::vector<unsigned> antes = ayuda::pantalla_entera();
        const std::string volcado = std::to_string(conta + 1) + "menu.tmp";
        EXPECT_EQ(abre({X, Y, 999, 999}, ITEMS), codigos[k]);
        ASSERT_EQ(vistos.size(), 1u);
        EXPECT_EQ(vistos[0].item, k);
        EXPECT_EQ(vistos[0].boton, &b_[k]);
        EXPECT_EQ(vistos[0].volcados, std::vector<std::string>{volcado});
        // 131 columns; the rows down to the last item's icon, which hangs one row below the
        // 140-pixel panel: 10 + 25 * 4 + 32.
        EXPECT_EQ(vistos[0].tamano, 2u * 131 * (10 + 25 * (ITEMS - 1) + 32))
            << "the whole area drawn on, both corners included";
        EXPECT_EQ(ayuda::pantalla_entera(), antes);
        EXPECT_TRUE(volcados_en(carpeta_).empty());
        EXPECT_EQ(prueba::ocultaciones(), 0) << "the pointer is shown again";
    }
}

// The second opening with the same buttons only replaces their actions: they stay at their
// first place with their first caption, while the panel is drawn at the new point. The items
// are drawn again at their old place, and that too is put back.
TEST_F(Popup, ReopeningKeepsTheItemsWhereTheyWere) {
    arranca(guion_clic(300, 195) + "shot " + shot().string() + "\n" + guion_clic(300, 195));
    EXPECT_EQ(abre({100, 150, 0, 0}, 3), 'b');
    const std::vector<unsigned> entre = ayuda::pantalla_entera();

    const char* const otros_captions[3] = {"X", "Y", "Z"};
    const char* const otros_iconos[3] = {"e.icc", "e.icc", "e.icc"};
    EXPECT_EQ(popupmenu({300, 20, 0, 0}, p_, 3, otros_captions, otros_iconos, OTRAS, PANEL, RESALTE,
                        LETRA),
              'y');
    ASSERT_EQ(vistos.size(), 2u);
    EXPECT_EQ(vistos[1].boton, &b_[1]);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(b_[k].coord.x1, 235);
        EXPECT_EQ(b_[k].coord.y1, 160 + 25 * k);
        EXPECT_STREQ(b_[k].caption_, CAPTIONS[k]);
        EXPECT_STREQ(b_[k].icon, ICONOS[k]);
        EXPECT_EQ(b_[k].funcion, OTRAS[k].funciones);
    }

    const foto f(shot());
    EXPECT_EQ(f(430, 20), 15u) << "the new panel's top left";
    EXPECT_EQ(f(560, 104), 8u) << "its bottom right";
    EXPECT_EQ(f.distintos(431, 21, 559, 103, PANEL), 0) << "no item inside the new panel";
    EXPECT_EQ(f(235, 160), static_cast<unsigned>(COLOR_ICONO[0])) << "item 0 at its old place";
    EXPECT_EQ(ayuda::pantalla_entera(), entre);
    EXPECT_EQ(getpixel(235, 160), ayuda::ajedrez(235, 160));
}

// The counter numbers the dumps from 1 in a run; a death test's child is a fresh run.
TEST_F(Popup, FirstPopupsOfARunUseOneMenuThenTwoMenu) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            arranca(guion_clic(300, 170) + guion_clic(300, 170));
            const char r1 = abre({100, 150, 0, 0}, 2);
            const char r2 = abre({100, 150, 0, 0}, 2);
            const bool bien = r1 == 'a' && r2 == 'a' && vistos.size() == 2 &&
                              vistos[0].volcados == std::vector<std::string>{"1menu.tmp"} &&
                              vistos[1].volcados == std::vector<std::string>{"2menu.tmp"} &&
                              volcados_en(carpeta_).empty() && conta == 2;
            std::exit(bien ? 0 : 4);
        },
        ::testing::ExitedWithCode(0), "");
}

// From 10000 on the counter makes a name longer than DOS takes ("10000menu.tmp"): the
// screen must still come back, and nothing may be left on the drive; "-32768menu.tmp" just
// fits the 15-byte name.
TEST_F(Popup, CounterPastFourDigitsStillGivesTheScreenBack) {
    for (std::int16_t desde : {9998, 9999, 32766, 32767}) {
        SCOPED_TRACE(desde);
        conta = desde;
        arranca("move 300 170\n" + guion_clic(20, 20));
        const std::vector<unsigned> antes = ayuda::pantalla_entera();
        EXPECT_EQ(abre({100, 150, 0, 0}, 2), 'i');
        EXPECT_EQ(conta, static_cast<std::int16_t>(desde + 1)) << "16 bits: 32767 wraps";
        EXPECT_EQ(ayuda::pantalla_entera(), antes);
        EXPECT_TRUE(volcados_en(carpeta_).empty());
    }
}

// Esc still ends the program with status 1, but the popup's dump goes with it.
TEST_F(Popup, EscEndsTheProgramAndTakesTheDumpAlong) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            arranca("move 300 170\nkey esc\n");
            abre({100, 150, 0, 0}, 3);
            std::exit(0);
        },
        ::testing::ExitedWithCode(1), "");
    EXPECT_TRUE(volcados_en(carpeta_).empty());
}

// ---------------------------------------------------------------- the region menu

//   0: (10, 10) - (50, 50)   1: (30, 30) - (80, 80), over 0   2: (100, 100) - (120, 120)
const coordenada PUNTOS[3] = {{10, 10, 50, 50}, {30, 30, 80, 80}, {100, 100, 120, 120}};

struct caso_region {
    const char* nombre;
    const char* guion;
    std::int16_t cuantos, pop;
    std::int16_t devuelve;
};

TEST_F(Popup, RegionMenuHitsAndMisses) {
    const caso_region casos[] = {
        {"inside the first", "click 20 20 right", 2, 1, 0},
        {"overlap: the lower index wins", "click 40 40 right", 2, 1, 0},
        {"only the second holds it", "click 70 70 right", 2, 0, 1},
        {"cuantos 0 tests one rectangle", "click 70 70 right", 0, 1, -1},
        {"cuantos 1 stops before the third", "click 110 110 right", 1, 1, -1},
        {"cuantos 2 reaches the third", "click 110 110 right", 2, 1, 2},
        {"left border", "click 100 110 right", 2, 1, -1},
        {"right border", "click 120 110 right", 2, 1, -1},
        {"top border", "click 110 100 right", 2, 1, -1},
        {"bottom border", "click 110 120 right", 2, 1, -1},
        {"just inside the corners", "click 101 101 right", 2, 1, 2},
        {"just inside the far corner", "click 119 119 right", 2, 1, 2},
        {"a miss with pop 1", "click 200 200 right\nclick 110 110 right", 2, 1, -1},
        {"pop 0 ignores a miss", "click 200 200 right\nclick 110 110 right", 2, 0, 2},
        {"the left button alone does nothing", "click 110 110 left\nclick 70 70 right", 2, 1, 1},
        {"both buttons count", "click 110 110 both", 2, 1, 2},
        {"a held right button", "move 110 110\npress right", 2, 1, 2},
        {"other keys are dropped", "key 'a'\nkey enter\nkey up\nclick 110 110 right", 2, 1, 2},
    };
    for (const caso_region& c : casos) {
        SCOPED_TRACE(c.nombre);
        ayuda::arranca_grafico(c.guion);
        EXPECT_EQ(menu2(PUNTOS, c.cuantos, c.pop), c.devuelve);
        EXPECT_TRUE(prueba::puntero_visible());
    }
}

TEST_F(Popup, RegionMenuWaitsWhenNothingIsHitAndPopIsZero) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ayuda::arranca_grafico("click 200 200 right\nclick 30 30 left\n");
            menu2(PUNTOS, 2, 0);
            std::exit(0);
        },
        ::testing::ExitedWithCode(3), "");
}

TEST_F(Popup, EscInTheRegionMenuEndsTheProgramWithStatusOne) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ayuda::arranca_grafico("move 20 20\nkey esc\n");
            menu2(PUNTOS, 2, 0);
            std::exit(0);
        },
        ::testing::ExitedWithCode(1), "");
}

// The top-left text row as characters.
std::string fila_de_texto(int largo) {
    std::string s;
    for (int x = 0; x < largo; ++x)
        s.push_back(static_cast<char>(prueba::caracter(x, 0)));
    return s;
}

struct caso_posicion {
    const char* guion;
    const char* texto; // the first 9 cells of the text screen's top row afterwards
};

TEST_F(Popup, PositionTextIsRewrittenInPlaceAtTheTopLeft) {
    const coordenada todo[1] = {{-1, -1, 640, 480}};
    const caso_posicion casos[] = {
        {"move 100 200\nclick 5 7 right", "5,7,200"},
        {"move 5 7\nclick 100 200 right", "100,200"},
        {"move 639 479\nmove 10 10\nclick 62 3 right", "62,3079"},
    };
    for (const caso_posicion& c : casos) {
        SCOPED_TRACE(c.guion);
        prueba::arranca(c.guion); // text mode
        const unsigned char libre = prueba::caracter(8, 0);
        dos::gotoxy(20, 5); // wherever the cursor was, the text goes to the top left
        EXPECT_EQ(menu2(todo, 0, 1), 0);
        const std::string esperado = c.texto;
        EXPECT_EQ(fila_de_texto(static_cast<int>(esperado.size())), esperado);
        EXPECT_EQ(prueba::caracter(static_cast<int>(esperado.size()), 0), libre) << "no line end";
        EXPECT_EQ(prueba::caracter(0, 1), libre) << "nothing on the next row";
    }
}

// In graphics mode the console text is drawn into the picture's first character row.
TEST_F(Popup, PositionTextOverTheGraphicsScreen) {
    const coordenada todo[1] = {{-1, -1, 640, 480}};
    ayuda::arranca_grafico("move 100 200\nclick 5 7 right");
    EXPECT_EQ(menu2(todo, 0, 1), 0);
    const std::vector<unsigned> visto = ayuda::pantalla_entera();

    ayuda::arranca_grafico("");
    dos::gotoxy(1, 1);
    std::cout << "5,7,200";
    EXPECT_EQ(ayuda::pantalla_entera(), visto);
    EXPECT_TRUE(ayuda::todo_de_color(0, 0, 16, 639, 479)) << "only the first row holds text";
    EXPECT_FALSE(ayuda::todo_de_color(0, 0, 0, 63, 15)) << "the text is there";
}

} // namespace
