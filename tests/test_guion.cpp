// The headless machine's input script: each command, the order in which the program sees
// them, waits on the virtual clock, shots, and the lines and runs that end with an error.
#include "platform/backends/headless/archivo_png.h"
#include "platform/bios/dos.h"
#include "platform/core/portapapeles.h"
#include "platform/video/graficos.h"
#include "platform/backends/headless/sin_ventana.h"
#include "toolkit/raton.h"

#include "ayuda.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct lectura_raton {
    int l, r, x, y;
};

lectura_raton lee_raton() {
    std::uint8_t l, r;
    std::int16_t x, y;
    GET_MOUSE_BUTTON(l, r, x, y);
    return {l, r, x, y};
}

std::vector<int> teclas_esperando() {
    std::vector<int> t;
    while (dos::kbhit())
        t.push_back(dos::getch());
    return t;
}

TEST(Guion, PointerCommandsTakeEffectOneReadAfterAnother) {
    prueba::arranca(R"(# a comment, then a blank line

move 100 200
press
press right
release
press both
click 5 6
click 7 8 right
  move 639 479   # trailing comment
wait 100000
)");
    const struct {
        int l, r, x, y;
    } esperado[] = {{0, 0, 100, 200}, {1, 0, 100, 200}, {0, 1, 100, 200}, {0, 0, 100, 200},
                    {1, 1, 100, 200}, {1, 0, 5, 6},     {0, 0, 5, 6},     {0, 1, 7, 8},
                    {0, 0, 7, 8},     {0, 0, 639, 479}};
    // A click is pressed on one read and let go on the next.
    for (const auto& e : esperado) {
        const lectura_raton v = lee_raton();
        EXPECT_EQ(v.l, e.l) << e.x << "," << e.y;
        EXPECT_EQ(v.r, e.r) << e.x << "," << e.y;
        EXPECT_EQ(v.x, e.x);
        EXPECT_EQ(v.y, e.y);
    }
}

// Two clicks in a row on two cells of the editor's grid, with no wait between: two strokes,
// so each is undone on its own, and the creature placed twice stands on the second cell only
// (undoing the second puts it back on the first).
TEST(Guion, TwoClicksInARowAreTwoClicksInTheEditor) {
    ayuda::carpeta_c c("clics");
    ayuda::escribe_icono_lleno(c.ruta() / "hojas.icc", 2);
    ayuda::escribe_icono_lleno(c.ruta() / "quor1-1.icc", 5);
    const fs::path base = c.ruta().parent_path() / c.ruta().filename();
    const struct {
        const char* nombre;
        const char* herramienta;
        unsigned color;
        unsigned a, b; // what cells A and B show after one undo
    } casos[] = {{"leaves", "click 36 456\n", 2, 2, 0},
                 {"the creature", "click 236 456\n", 5, 5, 0}};
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nombre);
        const fs::path guion = base.string() + ".guion", uno = base.string() + "_1.png",
                       dos_ = base.string() + "_2.png";
        std::ofstream(guion) << k.herramienta << "wait 5\nclick 18 18\nclick 594 402\nwait 5\n"
                             << "shot " << uno.string() << "\nkey ctrl+z\nwait 5\nshot "
                             << dos_.string() << "\nkey esc\nkey enter\n";
        const std::string orden = "QUORREL_VIDEO=headless QUORREL_SCRIPT='" + guion.string() +
                                  "' '" QUOREDIT_BIN "' >/dev/null 2>&1";
        ASSERT_EQ(std::system(orden.c_str()), 0);
        const ayuda::foto tras_dos(uno), tras_deshacer(dos_);
        EXPECT_EQ(tras_dos(12, 12), k.color == 5 ? 0u : k.color) << "cell A";
        EXPECT_EQ(tras_dos(588, 396), k.color) << "cell B";
        // Nothing else on the grid but those two cells.
        int otros = 0;
        for (int y = 2; y < 416; ++y)
            for (int x = 2; x < 640; ++x) {
                const bool en_a = x < 34 && y < 34, en_b = x >= 578 && x < 610 && y >= 386;
                otros += !en_a && !en_b && tras_dos(x, y) == k.color;
            }
        EXPECT_EQ(otros, 0);
        EXPECT_EQ(tras_deshacer(12, 12), k.a) << "cell A after one undo";
        EXPECT_EQ(tras_deshacer(588, 396), k.b) << "cell B after one undo";
        fs::remove(guion);
        fs::remove(uno);
        fs::remove(dos_);
    }
}

TEST(Guion, KeysArriveAsDosCodes) {
    const struct {
        const char* linea;
        std::vector<int> codigos;
    } casos[] = {
        {"key esc", {27}},
        {"key enter", {13}},
        {"key backspace", {8}},
        {"key tab", {9}},
        {"key up", {0, 72}},
        {"key down", {0, 80}},
        {"key left", {0, 75}},
        {"key right", {0, 77}},
        {"key 65", {65}},
        {"key 0", {0}},
        {"key 255", {255}},
        {"key 'a'", {97}},
        {"key ' '", {32}},
        {"key '''", {39}},
        {"key '\xC3\xB1'", {164}},
        {"key '\xC3\x91'", {165}},
        {"key '#'", {35}},
        {"key ctrl+z", {26}},
        {"key ctrl+y", {25}},
        {"key ctrl+a", {1}},
        {"key f1", {0, 59}},
        {"key f10", {0, 68}},
        {"key f11", {0, 133}},
        {"key f12", {0, 134}},
        {"key home", {0, 71}},
        {"key end", {0, 79}},
        {"key pgup", {0, 73}},
        {"key pgdn", {0, 81}},
        {"key delete", {0, 83}},
        {"type Hola, #1", {'H', 'o', 'l', 'a', ',', ' ', '#', '1'}},
        {"type  two  spaces", {' ', 't', 'w', 'o', ' ', ' ', 's', 'p', 'a', 'c', 'e', 's'}},
        {"type ab  ", {'a', 'b', ' ', ' '}},
        {"type a\xC3\xB1o", {'a', 164, 'o'}},
    };
    for (const auto& c : casos) {
        prueba::arranca(std::string(c.linea) + "\nwait 100000\n");
        EXPECT_EQ(teclas_esperando(), c.codigos) << c.linea;
    }
}

// The shift keys as the BIOS reads them (int 16h, ah 2) after each pointer command, and the
// wheel in bh of the mouse read once the program has asked for it (int 33h, ax 0x11).
TEST(Guion, ModifiersAndTheWheelComeWithTheirPointerCommands) {
    prueba::arranca(R"(wheel 3
click 5 6 ctrl
move 9 9
click 5 6 right shift
press left ctrl shift
release
wheel -2
wheel 1
wait 100000
)");
    auto mayusculas = [] {
        dos::REGS r{};
        r.ax = 0x0200;
        dos::int86(0x16, &r, &r);
        return r.ax & 0xFF;
    };
    auto bx = [] {
        dos::REGS r{};
        r.ax = 3;
        dos::int86(0x33, &r, &r);
        return r.bx;
    };
    // Before the program asks, the wheel is not in bh: the buttons read as they always did,
    // and its steps wait for it.
    EXPECT_EQ(bx(), 0);
    dos::REGS r{};
    r.ax = 0x11;
    dos::int86(0x33, &r, &r);
    EXPECT_EQ(r.ax, 0x574D);
    EXPECT_EQ(r.cx & 1, 1);
    std::vector<std::pair<unsigned, unsigned>> vistos;
    for (int i = 0; i < 9; ++i) {
        const unsigned b = bx();
        vistos.push_back({b, static_cast<unsigned>(mayusculas())});
    }
    // Ctrl is 4 and left Shift 2; a click lets its button go on the next read, and that and a
    // move keep the shift keys it held; a release lets go of them.
    const std::vector<std::pair<unsigned, unsigned>> esperados = {
        {0x0301, 4}, {0, 4}, {0, 4}, {2, 2}, {0, 2}, {1, 6}, {0, 0}, {0xFE00, 0}, {0x0100, 0},
    };
    EXPECT_EQ(vistos, esperados);
}

TEST(Guion, KeysAndPointerCommandsReachTheProgramInScriptOrder) {
    prueba::arranca("key 'a'\nmove 10 10\nkey 'b'\nclick 20 20\nwait 100000\n");
    // A mouse read before the first key was taken changes nothing.
    EXPECT_EQ(lee_raton().x, 320);
    EXPECT_EQ(lee_raton().x, 320);
    EXPECT_TRUE(dos::kbhit());
    EXPECT_EQ(dos::getch(), 'a');
    EXPECT_FALSE(dos::kbhit()); // the move is next, and only a mouse read sees it
    EXPECT_EQ(lee_raton().x, 10);
    EXPECT_EQ(dos::getch(), 'b');
    const lectura_raton clic = lee_raton();
    EXPECT_EQ(clic.x, 20);
    EXPECT_EQ(clic.l, 1);
}

TEST(Guion, APointerCommandAfterKeysWaitsUntilTheyAreTaken) {
    prueba::arranca("type ab\nclick 30 40\nwait 100000\n");
    EXPECT_TRUE(dos::kbhit());
    EXPECT_EQ(lee_raton().l, 0); // 'a' and 'b' still wait: no click yet
    EXPECT_EQ(dos::getch(), 'a');
    EXPECT_EQ(dos::getch(), 'b');
    const lectura_raton clic = lee_raton();
    EXPECT_EQ(clic.l, 1);
    EXPECT_EQ(clic.x, 30);
}

TEST(Guion, AWaitingGetchCountsAPendingMoveAsSeen) {
    prueba::arranca("move 50 60\nkey 'z'\nwait 100000\n");
    EXPECT_EQ(dos::getch(), 'z');
    EXPECT_EQ(lee_raton().x, 50);
}

TEST(Guion, AKeyboardOnlyLoopTakesAPendingMoveOnItsSecondRead) {
    prueba::arranca("move 50 60\nkey 'k'\nwait 100000\n");
    EXPECT_FALSE(dos::kbhit()); // the move takes effect
    EXPECT_FALSE(dos::kbhit()); // and is taken as seen
    EXPECT_TRUE(dos::kbhit());
    EXPECT_EQ(dos::getch(), 'k');
    EXPECT_EQ(lee_raton().x, 50);
}

TEST(Guion, WaitLetsTheVirtualClockRunOneMillisecondPerRead) {
    prueba::arranca("wait 250\nkey 'x'\nwait 100000\n");
    int lecturas = 0;
    while (!dos::kbhit())
        ++lecturas;
    EXPECT_EQ(prueba::milisegundos(), 250u);
    EXPECT_GE(lecturas, 250);
    EXPECT_LE(lecturas, 252);
    // A delay inside a wait counts toward it.
    prueba::arranca("wait 1000\nkey 'y'\nwait 100000\n");
    dos::kbhit();
    dos::delay(990);
    lecturas = 0;
    while (!dos::kbhit())
        ++lecturas;
    EXPECT_LE(lecturas, 12);
    EXPECT_GE(prueba::milisegundos(), 1000u);
}

TEST(Guion, ShotsShowTheScreenWithoutThePointer) {
    const ayuda::carpeta_temporal temporal("quorrel_guion");
    const std::filesystem::path& carpeta = temporal.ruta();
    const std::string texto = (carpeta / "texto.png").string(),
                      grafico = (carpeta / "grafico.png").string();
    prueba::arranca("shot " + texto + "\nkey 'a'\nmove 11 11\nshot " + grafico + "\nwait 100000\n");
    dos::kbhit(); // the text-mode shot
    std::int16_t d = 0, mo = 0;
    initgraph(&d, &mo, "");
    setfillstyle(RELLENO_SOLIDO, 4);
    bar(10, 10, 12, 12);
    sacar_raton();
    dos::getch();
    lee_raton(); // sees the move; the shot follows at the next read
    dos::kbhit();
    png::imagen t, g;
    ASSERT_EQ(png::lee(texto, t), "");
    ASSERT_EQ(png::lee(grafico, g), "");
    EXPECT_EQ(t.ancho, 640);
    EXPECT_EQ(t.alto, 400);
    EXPECT_EQ(g.ancho, 640);
    EXPECT_EQ(g.alto, 480);
    // Under the visible pointer only the picture: the bar, in colour 4's red.
    EXPECT_EQ(g.pixeles[11 * 640 + 11] & 0xFFFFFF, 0xAA0000u);
    EXPECT_EQ(g.pixeles[13 * 640 + 13] & 0xFFFFFF, 0u);
}

// A shot's file name is the whole rest of its line: a '#' in it is part of the name, not the
// start of a comment as on pointer and wait lines.
TEST(Guion, AShotNameKeepsItsHash) {
    const ayuda::carpeta_temporal temporal("quorrel_guion");
    const std::filesystem::path& carpeta = temporal.ruta();
    const std::string nombre = (carpeta / "etapa #2 a.png").string();
    prueba::arranca("shot " + nombre + "\nmove 5 5 # a comment\nwait 10\n");
    dos::kbhit();
    png::imagen img;
    EXPECT_EQ(png::lee(nombre, img), "");
    std::vector<std::string> hay;
    for (const auto& e : std::filesystem::directory_iterator(carpeta))
        hay.push_back(e.path().filename().string());
    EXPECT_EQ(hay, std::vector<std::string>{"etapa #2 a.png"});
}

// The headless clipboard: the script loads a file's text onto it and saves what the program
// put there, each as it comes in the script's order, like a shot.
TEST(Guion, TheScriptLoadsAndSavesTheClipboard) {
    const ayuda::carpeta_temporal temporal("quorrel_guion");
    const std::filesystem::path& carpeta = temporal.ruta();
    const std::string dentro = (carpeta / "dentro.txt").string(),
                      fuera = (carpeta / "fuera.txt").string();
    std::ofstream(dentro, std::ios::binary) << "quorrel-bloque 1 1 1\r\nho\n";
    prueba::arranca("clipboard load " + dentro + "\nkey 'a'\nclipboard save " + fuera +
                    "\nwait 100000\n");
    EXPECT_EQ(lee_portapapeles(), "");
    dos::kbhit(); // the load takes effect at once, and the key with it
    EXPECT_EQ(lee_portapapeles(), "quorrel-bloque 1 1 1\r\nho\n");
    EXPECT_FALSE(std::filesystem::exists(fuera));
    pon_portapapeles("escrito");
    EXPECT_EQ(dos::getch(), 'a');
    dos::kbhit(); // the save
    std::ifstream f(fuera, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(f), {}), "escrito");
}

class GuionMuerte : public ::testing::Test {
  protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(GuionMuerte, LinesThatCannotBeReadStopTheRunWithStatus2) {
    const struct {
        const char* guion;
        const char* mensaje;
    } casos[] = {
        {"jump 1 2", "line 1: unknown command 'jump'"},
        {"# ok\n\nmove 10", "line 3: expected X and Y"},
        {"move 640 0", "line 1: x '640' is not a screen column 0-639"},
        {"move 0 480", "line 1: y '480' is not a screen row 0-479"},
        {"move a 1", "line 1: x 'a' is not"},
        {"move 1 2 3", "line 1: unexpected '3' after move"},
        {"click 1 2 middle", "line 1: unknown button 'middle'"},
        {"press up", "line 1: unknown button 'up'"},
        {"release now", "line 1: unexpected 'now' after release"},
        {"hide now", "line 1: unexpected 'now' after hide"},
        {"key", "line 1: key needs a key"},
        {"key 256", "line 1: unknown key '256'"},
        {"key 'ab'", "line 1: unknown key ''ab''"},
        {"key f13", "line 1: unknown key 'f13'"},
        {"key f01", "line 1: unknown key 'f01'"},
        {"click 1 2 ctrl left", "line 1: unknown button 'left'"}, // the button comes first
        {"press shift ctrl", "line 1: unknown button 'ctrl'"},    // then Ctrl, then Shift
        {"wheel", "line 1: wheel needs steps"},
        {"wheel 0", "line 1: wheel needs steps"},
        {"wheel 128", "line 1: wheel needs steps"},
        {"wheel -1 2", "line 1: unexpected '2' after wheel"},
        {"key ctrl+Z", "line 1: unknown key 'ctrl\\+Z'"}, // the message is a pattern here
        {"key ctrl+1", "line 1: unknown key 'ctrl\\+1'"},
        {"type", "line 1: type needs a text"},
        {"wait", "line 1: wait needs milliseconds"},
        {"wait -5", "line 1: wait needs milliseconds"},
        {"shot", "line 1: shot needs a file"},
        {"clipboard", "line 1: clipboard needs load FILE or save FILE"},
        {"clipboard copy a.txt", "line 1: clipboard needs load FILE or save FILE"},
        {"clipboard save", "line 1: clipboard needs load FILE or save FILE"},
        {"clipboard load a.txt b", "line 1: unexpected 'b' after clipboard"},
        {"move 1 1\r\nkey esc\r\nfly\r\n", "line 3: unknown command 'fly'"},
    };
    for (const auto& c : casos)
        EXPECT_EXIT(prueba::arranca(c.guion), testing::ExitedWithCode(2),
                    std::string("^QUORREL_SCRIPT ") + c.mensaje)
            << c.guion;
}

TEST_F(GuionMuerte, AScriptThatRunsOutEndsTheRunWithStatus3) {
    const char* const mensaje =
        "^QUORREL_SCRIPT: the script ran out while the program waits for input\n$";
    EXPECT_EXIT(
        {
            prueba::arranca("");
            dos::kbhit();
        },
        testing::ExitedWithCode(3), mensaje);
    EXPECT_EXIT(
        {
            prueba::arranca("key 'a'\nclick 3 3\n");
            dos::getch();
            lee_raton();
            dos::getch(); // nothing more will come
        },
        testing::ExitedWithCode(3), mensaje);
}

TEST_F(GuionMuerte, AProgramThatNeverTakesTheNextCommandDoesNotHang) {
    EXPECT_EXIT(
        {
            prueba::arranca("key 'a'\nwait 100000\n");
            for (;;)
                lee_raton(); // only the keyboard would see the key
        },
        testing::ExitedWithCode(3), "^QUORREL_SCRIPT: the program keeps polling");
}

} // namespace
