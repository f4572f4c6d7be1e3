// The SDL window backend for real: a small program of the machine's own (ventana_sdl) run
// under a private Xvfb server, or with no display at all, looked at and driven through X11.
#include "tests/window/ventana_en_marcha.h"

#include "tests/ayuda.h"
#include <gtest/gtest.h>
#include <signal.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

using en_ventana::captura;
using en_ventana::pide_cierre;
using en_ventana::ventana_en_marcha;
using prueba_x::proceso;
using prueba_x::servidor_x;

// ---------------------------------------------------------------- child processes
int cuenta_lineas(const std::string& s) {
    int n = 0;
    for (char c : s)
        n += c == '\n';
    return n;
}

// ---------------------------------------------------------------- failures before a window

struct caso_fallo {
    const char* nombre;
    std::vector<std::string> poner;
    const char* menciona;
    int limite_ms = 10000; // the program must have ended by then
};

TEST(VentanaSdl, WhenNoWindowCanOpenOneLineAndStatus2) {
    const caso_fallo casos[] = {
        {"scale 0", {"QUORREL_SCALE=0"}, "QUORREL_SCALE"},
        {"negative scale", {"QUORREL_SCALE=-2"}, "QUORREL_SCALE"},
        {"scale with letters", {"QUORREL_SCALE=2x"}, "QUORREL_SCALE"},
        {"scale with a space", {"QUORREL_SCALE= 2"}, "QUORREL_SCALE"},
        {"huge scale", {"QUORREL_SCALE=99999999999999999999"}, "QUORREL_SCALE"},
        {"no display", {"SDL_VIDEODRIVER=x11"}, "QUORREL_VIDEO"},
        // Left to itself SDL would fall back on a driver that shows nothing, for ever.
        {"no display, no driver named", {}, "QUORREL_VIDEO", 1000},
    };
    for (const caso_fallo& c : casos) {
        proceso p;
        std::vector<std::string> poner = c.poner;
        poner.push_back("QUORREL_VIDEO=sdl");
        ASSERT_TRUE(p.arranca({VENTANA_SDL_BIN},
                              {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "XDG_RUNTIME_DIR"},
                              poner))
            << c.nombre;
        EXPECT_EQ(p.termina(c.limite_ms), 2) << c.nombre;
        EXPECT_EQ(cuenta_lineas(p.errores_leidos), 1) << c.nombre << ": " << p.errores_leidos;
        EXPECT_NE(p.errores_leidos.find(c.menciona), std::string::npos)
            << c.nombre << ": " << p.errores_leidos;
        EXPECT_EQ(p.leido.find("listo"), std::string::npos) << c.nombre;
    }
}

TEST(VentanaSdl, ADriverThatShowsNothingServesWhenNamed) {
    for (const char* driver : {"offscreen", "dummy"}) {
        proceso p;
        ASSERT_TRUE(p.arranca({VENTANA_SDL_BIN}, {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"},
                              {"QUORREL_VIDEO=sdl", "SDL_AUDIODRIVER=dummy",
                               std::string("SDL_VIDEODRIVER=") + driver}));
        EXPECT_NE(p.espera_linea("listo", 10000), "") << driver << ": " << p.errores_leidos;
        kill(p.pid, SIGTERM);
        p.termina(5000);
    }
}

// ---------------------------------------------------------------- the real window under Xvfb

struct caso_escala {
    const char* nombre;
    int ancho_pantalla, alto_pantalla;
    const char* escala_pedida; // null: QUORREL_SCALE unset
    int escala;
    bool avisa; // one line on standard error says the asked scale does not fit
};

TEST(VentanaSdl, TheWindowTakesTheScaleAskedForOrTheLargestThatFits) {
    const caso_escala casos[] = {
        {"fits twice", 1600, 1200, nullptr, 2, false},
        {"fits once only", 1200, 1000, nullptr, 1, false},
        {"fits three times", 2000, 1500, nullptr, 3, false},
        {"asked for 1", 1600, 1200, "1", 1, false},
        {"asked for 3, fits twice", 1600, 1200, "3", 2, true},
        {"asked for 2, fits once only", 1200, 1000, "2", 1, true},
    };
    for (const caso_escala& c : casos) {
        ventana_en_marcha v;
        v.abre(c.ancho_pantalla, c.alto_pantalla, c.escala_pedida);
        if (HasFatalFailure()) return;
        XWindowAttributes a;
        ASSERT_NE(XGetWindowAttributes(v.x.d, v.w, &a), 0);
        EXPECT_EQ(a.width, 640 * c.escala) << c.nombre;
        EXPECT_EQ(a.height, 480 * c.escala) << c.nombre;
        v.cierra_ventana();
        EXPECT_EQ(v.programa.termina(5000), 0)
            << c.nombre << ": closing the window ends the program with 0";
        EXPECT_EQ(cuenta_lineas(v.programa.errores_leidos), c.avisa ? 1 : 0)
            << c.nombre << ": " << v.programa.errores_leidos;
        if (c.avisa) {
            EXPECT_NE(v.programa.errores_leidos.find("QUORREL_SCALE"), std::string::npos)
                << c.nombre;
        }
    }
}

// Colours 1, 4, 14, 15, 2, 7 and 0 as the standard VGA palette shows them.
constexpr std::uint32_t AZUL = 0x0000AA, ROJO = 0xAA0000, AMARILLO = 0xFFFF55, BLANCO = 0xFFFFFF,
                        VERDE = 0x00AA00, GRIS = 0xAAAAAA, NEGRO = 0x000000;

TEST(VentanaSdl, TheWindowShowsTheScreenScaledWithTheArrow) {
    ventana_en_marcha v;
    v.abre(1600, 1200, "2");
    if (HasFatalFailure()) return;
    // The pointer onto the grey bar, so the arrow shows over it.
    EXPECT_EQ(v.mueve(2 * 100, 2 * 300), "raton 100 300 0");
    // The report comes from the mouse read; the frame with the arrow follows it.
    captura c = v.espera_color(2 * 101, 2 * 302, BLANCO, 5000);
    ASSERT_EQ(c.ancho, 1280);
    ASSERT_EQ(c.alto, 960);
    struct punto {
        int x, y; // screen pixel
        std::uint32_t color;
    };
    const punto puntos[] = {
        {10, 10, AZUL},
        {159, 119, AZUL},
        {160, 0, ROJO},
        {319, 60, ROJO},
        {320, 60, AMARILLO},
        {479, 119, AMARILLO},
        {480, 0, BLANCO},
        {639, 119, BLANCO},
        {0, 120, NEGRO},
        {600, 300, NEGRO},
        {0, 360, VERDE},
        {639, 479, VERDE},
        {80, 280, GRIS},
        {200, 340, GRIS},
        {201, 340, NEGRO},
        {150, 290, GRIS},
        // The arrow: its tip is black outline, inside it is white, beside it the bar shows.
        {100, 300, NEGRO},
        {101, 302, BLANCO},
        {103, 306, BLANCO},
        {108, 302, GRIS},
    };
    for (const punto& p : puntos) {
        // Every window pixel of the screen pixel's 2 x 2 block: nearest-neighbour, no blur.
        for (int dy = 0; dy < 2; ++dy) {
            for (int dx = 0; dx < 2; ++dx) {
                EXPECT_EQ(c.en(2 * p.x + dx, 2 * p.y + dy), p.color)
                    << "screen pixel (" << p.x << ", " << p.y << ") window (" << 2 * p.x + dx
                    << ", " << 2 * p.y + dy << ")";
            }
        }
    }
    // The text was drawn in white somewhere in its line.
    int blancos = 0;
    for (int y = 2 * 195; y < 2 * 215; ++y)
        for (int x = 2 * 10; x < 2 * 80; ++x)
            blancos += c.en(x, y) == BLANCO;
    EXPECT_GT(blancos, 20);

    // The arrow follows the pointer: gone from where it was.
    EXPECT_EQ(v.mueve(2 * 500, 2 * 400), "raton 500 400 0");
    c = v.espera_color(2 * 101, 2 * 302, GRIS, 5000);
    EXPECT_EQ(c.en(2 * 101, 2 * 302), GRIS);
    EXPECT_EQ(c.en(2 * 100, 2 * 300), GRIS);
    EXPECT_EQ(c.en(2 * 501, 2 * 402), BLANCO);
    v.tecla(XK_Escape);
    EXPECT_EQ(v.programa.espera_linea("tecla", 5000), "tecla 27");
    EXPECT_EQ(v.programa.termina(5000), 0);
}

TEST(VentanaSdl, ThePointerCountsInScreenPixelsAtAnyScale) {
    ventana_en_marcha v;
    v.abre(2000, 1500, "3");
    if (HasFatalFailure()) return;
    struct caso {
        int wx, wy;
        const char* informe;
    };
    const caso casos[] = {
        {0, 0, "raton 0 0 0"},
        {3 * 101 + 2, 3 * 57, "raton 101 57 0"},
        {3 * 639 + 2, 3 * 479 + 2, "raton 639 479 0"},
        {3 * 320 + 1, 3 * 240 + 1, "raton 320 240 0"},
    };
    for (const caso& c : casos)
        EXPECT_EQ(v.mueve(c.wx, c.wy), c.informe) << c.wx << ", " << c.wy;
    v.cierra_ventana();
    EXPECT_EQ(v.programa.termina(5000), 0);
}

TEST(VentanaSdl, ButtonsAndKeysArriveAsUnderDos) {
    ventana_en_marcha v;
    v.abre(1600, 1200, "2");
    if (HasFatalFailure()) return;
    EXPECT_EQ(v.mueve(2 * 200, 2 * 150), "raton 200 150 0");
    struct caso {
        unsigned boton_x;
        const char* abajo;
    };
    // Pressed and let go at once: the next read still sees the button down, then up again.
    const caso botones[] = {{1, "raton 200 150 1"}, {3, "raton 200 150 2"}, {2, "raton 200 150 4"}};
    for (const caso& b : botones) {
        XTestFakeButtonEvent(v.x.d, b.boton_x, True, 0);
        XTestFakeButtonEvent(v.x.d, b.boton_x, False, 0);
        XSync(v.x.d, False);
        EXPECT_EQ(v.programa.espera_linea("raton", 5000), b.abajo);
        EXPECT_EQ(v.programa.espera_linea("raton", 5000), "raton 200 150 0");
    }
    struct caso_tecla_x {
        KeySym simbolo;
        std::vector<std::string> informes;
        KeySym con = NoSymbol;
    };
    // A control code comes alone: a letter typed with it would be the next report.
    const caso_tecla_x teclas[] = {
        {XK_z, {"tecla 26"}, XK_Control_L},
        {XK_y, {"tecla 25"}, XK_Control_R},
        {XK_a, {"tecla 97"}},
        {XK_Return, {"tecla 13"}},
        {XK_BackSpace, {"tecla 8"}},
        {XK_Up, {"tecla 0", "tecla 72"}},
        {XK_F1, {"tecla 0", "tecla 59"}},
        {XK_Delete, {"tecla 0", "tecla 83"}},
    };
    for (const caso_tecla_x& t : teclas) {
        v.tecla(t.simbolo, t.con);
        for (const std::string& informe : t.informes)
            EXPECT_EQ(v.programa.espera_linea("tecla", 5000), informe);
    }
    v.tecla(XK_Escape);
    EXPECT_EQ(v.programa.espera_linea("tecla", 5000), "tecla 27");
    EXPECT_EQ(v.programa.termina(5000), 0);
}

TEST(VentanaSdl, InTextModeThePictureIsCentredAndThePointerStaysIn640By480) {
    ventana_en_marcha v;
    v.abre(1600, 1200, "2");
    if (HasFatalFailure()) return;
    v.tecla(XK_t);
    ASSERT_EQ(v.programa.espera_linea("modo texto", 5000), "modo texto");
    // The pointer maps onto the picture shown: wait until the text screen is on it.
    v.espera_color(8, 80 + 16, GRIS, 5000);
    // 640 x 400 at scale 2 is 1280 x 800: 80 window rows of border above and below.
    struct caso {
        int wx, wy;
        const char* informe;
    };
    const caso casos[] = {
        // Each report differs from the one before: the program reports changes only.
        {0, 80, "raton 0 0 0"},         {1279, 879, "raton 639 479 0"},
        {0, 40, "raton 0 0 0"},         // above the picture: clamped to its top
        {1279, 950, "raton 639 479 0"}, // below it: clamped to its bottom
        {640, 480, "raton 320 240 0"},
    };
    for (const caso& c : casos)
        EXPECT_EQ(v.mueve(c.wx, c.wy), c.informe) << c.wx << ", " << c.wy;
    // The arrow at screen (320, 240) sits at text-frame row 200, window row 80 + 400.
    captura c = v.espera_color(640 + 3, 480 + 6, BLANCO, 5000);
    EXPECT_EQ(c.en(640 + 3, 480 + 6), BLANCO);
    // The four full blocks in light grey in the first cells, the border above them black, the
    // rest of the cleared text screen black.
    for (int celda = 0; celda < 4; ++celda)
        EXPECT_EQ(c.en(celda * 16 + 8, 80 + 16), GRIS) << "cell " << celda;
    EXPECT_EQ(c.en(8, 79), NEGRO);
    EXPECT_EQ(c.en(4 * 16 + 8, 80 + 16), NEGRO);
    EXPECT_EQ(c.en(1200, 700), NEGRO);
    v.cierra_ventana();
    EXPECT_EQ(v.programa.termina(5000), 0);
}

// ---------------------------------------------------------------- the editor in the window

// The editor itself in the window: the title shows the unsaved mark, and closing the window
// while the open dialog is up keeps the painting in the rescue copy and leaves no dump.
TEST(VentanaSdl, ClosingTheWindowWithTheDialogOpenKeepsTheRescueCopyAndLeavesNoDump) {
    namespace fs = std::filesystem;
    const ayuda::carpeta_temporal temporal("quoredit_sdl");
    const fs::path& carpeta = temporal.ruta();
    for (const auto& e : fs::directory_iterator(QUORREL_PICTURES))
        if (e.is_regular_file()) fs::copy_file(e.path(), carpeta / e.path().filename());

    servidor_x x;
    ASSERT_TRUE(x.arranca(1024, 768)) << "Xvfb did not start";
    proceso programa;
    ASSERT_TRUE(
        programa.arranca({QUOREDIT_BIN}, {"QUORREL_SCALE", "WAYLAND_DISPLAY"},
                         {"DISPLAY=" + x.nombre, "QUORREL_VIDEO=sdl", "SDL_AUDIODRIVER=dummy",
                          "QUORREL_SCALE=1", "QUORREL_C=" + carpeta.string()}));
    Window w = x.espera_ventana("Quorrel Editor 1.0", 10000);
    ASSERT_NE(w, 0u) << programa.errores_leidos;
    auto clic = [&](int px, int py) {
        XWarpPointer(x.d, None, w, 0, 0, 0, 0, px, py);
        XSync(x.d, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        XTestFakeButtonEvent(x.d, 1, True, 0);
        XTestFakeButtonEvent(x.d, 1, False, 0);
        XSync(x.d, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(300)); // the press animation
    };
    // A press during the press animation is dropped on purpose: on a busy machine a click may
    // come too soon, so each step is tried again until it shows.
    Window marcada = 0;
    for (int intento = 0; intento < 5 && marcada == 0; ++intento) {
        clic(36, 456); // leaves
        clic(18, 18);  // the top left cell
        marcada = x.espera_ventana("*Quorrel Editor 1.0", 2000);
    }
    ASSERT_NE(marcada, 0u) << "the title should mark the unsaved painting";
    w = marcada;
    bool volcado = false;
    for (int intento = 0; intento < 5 && !volcado; ++intento) {
        clic(476, 456); // the open tool
        for (int i = 0; i < 200 && !volcado; ++i) {
            volcado = fs::exists(carpeta / "ABRIR.TMP");
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ASSERT_TRUE(volcado) << "the open dialog should be up, with its dump";
    pide_cierre(x.d, w);
    EXPECT_EQ(programa.termina(10000), 0);

    EXPECT_FALSE(fs::exists(carpeta / "ABRIR.TMP"));
    std::ifstream f(carpeta / "ETAPA_.RES", std::ios::binary);
    const std::string copia((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::string esperado(520, '\0');
    esperado[0] = 1; // leaves in the top left cell
    EXPECT_EQ(copia, esperado);
    EXPECT_NE(programa.errores_leidos.find("the unsaved painting is kept in"), std::string::npos)
        << programa.errores_leidos;
}

// A block copied in one editor pastes in another through the X server's clipboard, the one
// the desktop's programs share: the first keeps it while it runs.
TEST(VentanaSdl, ABlockCopiedInOneEditorPastesInAnotherThroughTheXClipboard) {
    namespace fs = std::filesystem;
    const ayuda::carpeta_temporal temporal("quoredit_portapapeles");
    const fs::path uno = temporal.ruta() / "uno", otro = temporal.ruta() / "otro";
    for (const fs::path& carpeta : {uno, otro}) {
        fs::create_directories(carpeta);
        for (const auto& e : fs::directory_iterator(QUORREL_PICTURES))
            if (e.is_regular_file()) fs::copy_file(e.path(), carpeta / e.path().filename());
    }
    servidor_x x;
    ASSERT_TRUE(x.arranca(1024, 768)) << "Xvfb did not start";
    const auto arranca = [&](proceso& p, const fs::path& carpeta) {
        return p.arranca({QUOREDIT_BIN}, {"QUORREL_SCALE", "WAYLAND_DISPLAY"},
                         {"DISPLAY=" + x.nombre, "QUORREL_VIDEO=sdl", "SDL_AUDIODRIVER=dummy",
                          "QUORREL_SCALE=1", "QUORREL_C=" + carpeta.string()});
    };
    // Without a window manager the keys go to the window under the pointer.
    const auto apunta = [&](Window w, int px, int py) {
        XWarpPointer(x.d, None, w, 0, 0, 0, 0, px, py);
        XSync(x.d, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    };
    const auto clic = [&](Window w, int px, int py) {
        apunta(w, px, py);
        XTestFakeButtonEvent(x.d, 1, True, 0);
        XTestFakeButtonEvent(x.d, 1, False, 0);
        XSync(x.d, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(300)); // the press animation
    };
    const auto control = [&](KeySym letra) {
        const KeyCode c = XKeysymToKeycode(x.d, XK_Control_L), k = XKeysymToKeycode(x.d, letra);
        XTestFakeKeyEvent(x.d, c, True, 0);
        XTestFakeKeyEvent(x.d, k, True, 0);
        XTestFakeKeyEvent(x.d, k, False, 0);
        XTestFakeKeyEvent(x.d, c, False, 0);
        XSync(x.d, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    };
    const auto titulo = [&](Window w) {
        char* t = nullptr;
        std::string s;
        if (XFetchName(x.d, w, &t) != 0 && t != nullptr) s = t;
        if (t != nullptr) XFree(t);
        return s;
    };

    proceso primero;
    ASSERT_TRUE(arranca(primero, uno));
    Window a = x.espera_ventana("Quorrel Editor 1.0", 10000);
    ASSERT_NE(a, 0u) << primero.errores_leidos;
    // Leaves in the top left cell, tried again while a click comes too soon to be seen.
    for (int intento = 0; intento < 5 && titulo(a) != "*Quorrel Editor 1.0"; ++intento) {
        clic(a, 36, 456);
        clic(a, 18, 18);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    ASSERT_EQ(titulo(a), "*Quorrel Editor 1.0");
    // Ctrl+A, Ctrl+C: the first editor owns the clipboard.
    const Atom portapapeles = XInternAtom(x.d, "CLIPBOARD", False);
    for (int intento = 0; intento < 5 && XGetSelectionOwner(x.d, portapapeles) == 0; ++intento) {
        apunta(a, 300, 200);
        control(XK_a);
        control(XK_c);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    ASSERT_NE(XGetSelectionOwner(x.d, portapapeles), 0u) << "the copy should own the clipboard";

    // The second editor, the one window still without the unsaved mark, over the first.
    proceso segundo;
    ASSERT_TRUE(arranca(segundo, otro));
    const Window b = x.espera_ventana("Quorrel Editor 1.0", 10000);
    ASSERT_NE(b, 0u) << segundo.errores_leidos;
    ASSERT_NE(b, a);
    for (int intento = 0; intento < 5 && titulo(b) != "*Quorrel Editor 1.0"; ++intento) {
        apunta(b, 18, 18);
        control(XK_v);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    EXPECT_EQ(titulo(b), "*Quorrel Editor 1.0") << "the paste should change the grid";
    pide_cierre(x.d, b);
    EXPECT_EQ(segundo.termina(10000), 0);
    pide_cierre(x.d, a);
    EXPECT_EQ(primero.termina(10000), 0);
    // The whole grid came across: leaves in the top left cell, nothing else.
    std::ifstream f(otro / "ETAPA_.RES", std::ios::binary);
    const std::string copia((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::string esperado(520, '\0');
    esperado[0] = 1;
    EXPECT_EQ(copia, esperado);
}

TEST(VentanaSdl, ThePictureAtScales1To3IsExactPixelForPixel) {
    struct caso {
        int escala, ancho_pantalla, alto_pantalla;
    };
    for (const caso& c : {caso{1, 1600, 1200}, caso{2, 1600, 1200}, caso{3, 2000, 1500}}) {
        ventana_en_marcha v;
        v.abre(c.ancho_pantalla, c.alto_pantalla, std::to_string(c.escala).c_str());
        if (HasFatalFailure()) return;
        EXPECT_EQ(v.mueve(c.escala * 100, c.escala * 300), "raton 100 300 0");
        // Only the 16 colours, each screen pixel an exact block, the arrow over the picture.
        EXPECT_EQ(v.espera_imagen({640 * c.escala, 480 * c.escala, c.escala, 0, 0, 100, 300}, 5000),
                  "")
            << "scale " << c.escala;
        // The arrow moved: its old place shows the picture again.
        EXPECT_EQ(v.mueve(c.escala * 300 + c.escala - 1, c.escala * 100), "raton 300 100 0");
        EXPECT_EQ(v.espera_imagen({640 * c.escala, 480 * c.escala, c.escala, 0, 0, 300, 100}, 5000),
                  "")
            << "scale " << c.escala;
        v.cierra_ventana();
        EXPECT_EQ(v.programa.termina(5000), 0);
    }
}

TEST(VentanaSdl, AWindowOfAnotherSizeCentresThePictureOnBlackAndThePointerFollows) {
    ventana_en_marcha v;
    v.abre(2000, 1500, "2");
    if (HasFatalFailure()) return;
    struct caso {
        int ancho, alto, escala, x, y;
    };
    const caso casos[] = {
        {1500, 1100, 2, 110, 70}, {1919, 1439, 2, 319, 239}, {1920, 1440, 3, 0, 0},
        {700, 600, 1, 30, 60},    {1300, 961, 2, 10, 0},     {1280, 960, 2, 0, 0},
    };
    int n = 0;
    for (const caso& c : casos) {
        // At the server's top left, so all of it can be captured.
        XMoveResizeWindow(v.x.d, v.w, 0, 0, static_cast<unsigned>(c.ancho),
                          static_cast<unsigned>(c.alto));
        XSync(v.x.d, False);
        // A screen pixel of its own for each case (the program reports changes only), reached
        // from the last window pixel of its block.
        const int px = 100 + 10 * n, py = 300 + 5 * n;
        ++n;
        EXPECT_EQ(v.mueve(c.x + px * c.escala + c.escala - 1, c.y + py * c.escala + c.escala - 1),
                  "raton " + std::to_string(px) + " " + std::to_string(py) + " 0")
            << c.ancho << " x " << c.alto;
        EXPECT_EQ(v.espera_imagen({c.ancho, c.alto, c.escala, c.x, c.y, px, py}, 5000), "")
            << c.ancho << " x " << c.alto;
    }
    v.cierra_ventana();
    EXPECT_EQ(v.programa.termina(5000), 0);
}

TEST(VentanaSdl, FullScreenAndBackWithoutAWindowManager) {
    ventana_en_marcha v;
    v.abre(1600, 1000, "1");
    if (HasFatalFailure()) return;
    struct paso {
        const char* nombre;
        int ancho, alto; // what the window becomes; 0: it keeps its size
        int escala, x, y;
    };
    // Without a window manager nothing makes the window full screen; the test stands in for
    // one in the last two steps, as it would size the window for full screen and back.
    const paso pasos[] = {
        {"full screen, no one resizes", 0, 0, 1, 0, 0},
        {"back, no one resizes", 0, 0, 1, 0, 0},
        {"full screen, sized to the screen", 1600, 1000, 2, 160, 20},
        {"back, sized as before", 640, 480, 1, 0, 0},
    };
    int n = 0;
    for (const paso& p : pasos) {
        v.tecla(XK_Return, XK_Alt_L);
        // Keys come in order: once the program reports this one it has switched. (SDL puts the
        // pointer back where it last saw it when it switches, so a move before that is lost.)
        v.tecla(XK_x);
        ASSERT_EQ(v.programa.espera_linea("tecla", 5000), "tecla 120") << p.nombre;
        if (p.ancho > 0) {
            XMoveResizeWindow(v.x.d, v.w, 0, 0, static_cast<unsigned>(p.ancho),
                              static_cast<unsigned>(p.alto));
            XSync(v.x.d, False);
        }
        XWindowAttributes a;
        ASSERT_NE(XGetWindowAttributes(v.x.d, v.w, &a), 0);
        const int px = 100 + 10 * n, py = 300 + 5 * n;
        ++n;
        EXPECT_EQ(v.mueve(p.x + px * p.escala, p.y + py * p.escala),
                  "raton " + std::to_string(px) + " " + std::to_string(py) + " 0")
            << p.nombre;
        EXPECT_EQ(v.espera_imagen({a.width, a.height, p.escala, p.x, p.y, px, py}, 5000), "")
            << p.nombre;
    }
    v.cierra_ventana();
    EXPECT_EQ(v.programa.termina(5000), 0);
}

TEST(VentanaSdl, NoGlLibraryIsLoaded) {
    ventana_en_marcha v;
    v.abre(1600, 1200, "2");
    if (HasFatalFailure()) return;
    // After a frame with the arrow has been shown, so everything presenting needs is loaded.
    EXPECT_EQ(v.mueve(2 * 100, 2 * 300), "raton 100 300 0");
    v.espera_color(2 * 101, 2 * 302, BLANCO, 5000);
    v.tecla(XK_g);
    std::string cargadas;
    std::string linea;
    while (!(linea = v.programa.espera_linea("gl ", 5000)).empty() &&
           !std::isdigit(static_cast<unsigned char>(linea[3])))
        cargadas += linea + "\n";
    EXPECT_EQ(linea, "gl 0") << cargadas;
    v.tecla(XK_Escape);
    EXPECT_EQ(v.programa.termina(5000), 0);
}

TEST(VentanaSdl, TheWindowNeverShrinksBelow640By480) {
    ventana_en_marcha v;
    v.abre(1600, 1200, "1");
    if (HasFatalFailure()) return;
    // A window manager is told the least size...
    XSizeHints pistas{};
    long dadas = 0;
    ASSERT_NE(XGetWMNormalHints(v.x.d, v.w, &pistas, &dadas), 0);
    EXPECT_NE(pistas.flags & PMinSize, 0);
    EXPECT_EQ(pistas.min_width, 640);
    EXPECT_EQ(pistas.min_height, 480);
    // ...and without one the window takes it back itself, with the whole picture.
    struct caso {
        int ancho, alto, queda_ancho, queda_alto;
    };
    int n = 0;
    for (const caso& c :
         {caso{320, 240, 640, 480}, caso{900, 300, 900, 480}, caso{500, 700, 640, 700}}) {
        XMoveResizeWindow(v.x.d, v.w, 0, 0, static_cast<unsigned>(c.ancho),
                          static_cast<unsigned>(c.alto));
        XSync(v.x.d, False);
        const int px = 100 + 10 * n, py = 300 + 5 * n;
        ++n;
        const int x = (c.queda_ancho - 640) / 2, y = (c.queda_alto - 480) / 2;
        auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        XWindowAttributes a{};
        while (XGetWindowAttributes(v.x.d, v.w, &a) != 0 &&
               (a.width != c.queda_ancho || a.height != c.queda_alto) &&
               std::chrono::steady_clock::now() < fin)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(a.width, c.queda_ancho) << c.ancho << " x " << c.alto;
        EXPECT_EQ(a.height, c.queda_alto) << c.ancho << " x " << c.alto;
        // Reports from while the window was small may come first.
        const std::string esperado =
            "raton " + std::to_string(px) + " " + std::to_string(py) + " 0";
        std::string informe = v.mueve(x + px, y + py);
        while (!informe.empty() && informe != esperado)
            informe = v.programa.espera_linea("raton", 5000);
        EXPECT_EQ(informe, esperado);
        EXPECT_EQ(v.espera_imagen({c.queda_ancho, c.queda_alto, 1, x, y, px, py}, 5000), "")
            << c.ancho << " x " << c.alto;
    }
    v.cierra_ventana();
    EXPECT_EQ(v.programa.termina(5000), 0);
}

TEST(VentanaSdl, WithoutASoundDeviceOneLineAndTheToneDoesNotWait) {
    ventana_en_marcha v;
    v.abre(1600, 1200, "1", true);
    if (HasFatalFailure()) return;
    for (int vez = 0; vez < 3; ++vez) {
        v.tecla(XK_s);
        ASSERT_EQ(v.programa.espera_linea("tecla", 5000), "tecla 115");
        const std::string linea = v.programa.espera_linea("tono", 5000);
        double arranque = 0, total = 0;
        ASSERT_EQ(std::sscanf(linea.c_str(), "tono %lf %lf", &arranque, &total), 2) << linea;
        // Opening the device is left to a thread of its own; the tone keeps its 100 ms.
        EXPECT_LT(arranque, 20) << "starting a tone waited, time " << vez;
        EXPECT_GE(total, 100) << linea;
    }
    v.cierra_ventana();
    EXPECT_EQ(v.programa.termina(5000), 0);
    // None (a container has none) or one quiet line, never the sound library's own chatter.
    EXPECT_LE(cuenta_lineas(v.programa.errores_leidos), 1) << v.programa.errores_leidos;
    EXPECT_EQ(v.programa.errores_leidos.find("ALSA"), std::string::npos)
        << v.programa.errores_leidos;
}

} // namespace

// ---------------------------------------------------------------- a file dropped on the window

// A drag and drop source of our own, as a file manager is one: the XDND messages to the
// window, and the file's address handed over through the XdndSelection. True once the window
// has said it is done with the drop.
bool suelta_archivo(Display* d, Window destino, const std::string& ruta) {
    auto atomo = [d](const char* nombre) { return XInternAtom(d, nombre, False); };
    const Atom enter = atomo("XdndEnter"), position = atomo("XdndPosition"),
               drop = atomo("XdndDrop"), finished = atomo("XdndFinished"),
               seleccion = atomo("XdndSelection"), lista = atomo("text/uri-list"),
               copia = atomo("XdndActionCopy");
    const Window fuente = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(d, seleccion, fuente, CurrentTime);
    auto envia = [&](Atom tipo, long l1, long l2, long l3, long l4) {
        XEvent ev{};
        ev.xclient.type = ClientMessage;
        ev.xclient.window = destino;
        ev.xclient.message_type = tipo;
        ev.xclient.format = 32;
        ev.xclient.data.l[0] = static_cast<long>(fuente);
        ev.xclient.data.l[1] = l1;
        ev.xclient.data.l[2] = l2;
        ev.xclient.data.l[3] = l3;
        ev.xclient.data.l[4] = l4;
        XSendEvent(d, destino, False, NoEventMask, &ev);
        XFlush(d);
    };
    int x = 0, y = 0;
    Window hija;
    XTranslateCoordinates(d, destino, DefaultRootWindow(d), 300, 200, &x, &y, &hija);
    envia(enter, 5L << 24, static_cast<long>(lista), 0, 0);
    envia(position, 0, (static_cast<long>(x) << 16) | y, CurrentTime, static_cast<long>(copia));
    envia(drop, 0, CurrentTime, 0, 0);
    const std::string uri = "file://" + ruta + "\r\n";
    const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool hecho = false;
    while (!hecho && std::chrono::steady_clock::now() < fin) {
        while (!hecho && XPending(d) > 0) {
            XEvent ev;
            XNextEvent(d, &ev);
            if (ev.type == SelectionRequest) {
                const XSelectionRequestEvent& p = ev.xselectionrequest;
                XChangeProperty(d, p.requestor, p.property, p.target, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(uri.data()),
                                static_cast<int>(uri.size()));
                XEvent r{};
                r.xselection.type = SelectionNotify;
                r.xselection.requestor = p.requestor;
                r.xselection.selection = p.selection;
                r.xselection.target = p.target;
                r.xselection.property = p.property;
                r.xselection.time = p.time;
                XSendEvent(d, p.requestor, False, NoEventMask, &r);
                XFlush(d);
            } else if (ev.type == ClientMessage && ev.xclient.message_type == finished) {
                hecho = true;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    XDestroyWindow(d, fuente);
    XFlush(d);
    return hecho;
}

TEST(VentanaSdl, AStageDroppedOnTheWindowOpensWhenItLiesInTheStageFolder) {
    namespace fs = std::filesystem;
    const fs::path carpeta =
        fs::temp_directory_path() / ("quoredit_soltar_" + std::to_string(getpid()));
    const fs::path fuera = carpeta.string() + "_fuera";
    fs::remove_all(carpeta);
    fs::remove_all(fuera);
    fs::create_directories(carpeta / "SUB");
    fs::create_directories(fuera);
    std::string etapa(520, '\0');
    etapa[0] = 1; // leaves in the top left cell
    std::ofstream(carpeta / "SUB" / "ETAPA7.DAT", std::ios::binary) << etapa;
    std::ofstream(fuera / "ETAPA8.DAT", std::ios::binary) << etapa;

    servidor_x x;
    ASSERT_TRUE(x.arranca(1024, 768)) << "Xvfb did not start";
    proceso programa;
    ASSERT_TRUE(
        programa.arranca({QUOREDIT_BIN}, {"QUORREL_SCALE", "WAYLAND_DISPLAY"},
                         {"DISPLAY=" + x.nombre, "QUORREL_VIDEO=sdl", "SDL_AUDIODRIVER=dummy",
                          "QUORREL_SCALE=1", "QUORREL_C=" + carpeta.string()}));
    Window w = x.espera_ventana("Quorrel Editor 1.0", 10000);
    ASSERT_NE(w, 0u) << programa.errores_leidos;

    // From outside the stage folder: a box says so, the grid and the title stay.
    ASSERT_TRUE(suelta_archivo(x.d, w, (fuera / "ETAPA8.DAT").string()));
    bool caja = false;
    for (int i = 0; i < 300 && !caja; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        caja = fs::exists(carpeta / "BORRAME.TMP"); // the box keeps the screen under it
    }
    EXPECT_TRUE(caja) << "the box should be up";
    EXPECT_NE(x.busca(DefaultRootWindow(x.d), "Quorrel Editor 1.0"), 0u);
    XTestFakeKeyEvent(x.d, XKeysymToKeycode(x.d, XK_Escape), True, 0);
    XTestFakeKeyEvent(x.d, XKeysymToKeycode(x.d, XK_Escape), False, 0);
    XSync(x.d, False);
    for (int i = 0; i < 300 && fs::exists(carpeta / "BORRAME.TMP"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));

    // From inside it, in a subfolder: opened as if picked in the file dialog.
    ASSERT_TRUE(suelta_archivo(x.d, w, (carpeta / "SUB" / "ETAPA7.DAT").string()));
    const std::string titulo = "Quorrel Editor 1.0 - C:\\SUB\\ETAPA7.DAT (" +
                               fs::canonical(carpeta / "SUB" / "ETAPA7.DAT").string() + ")";
    const Window abierta = x.espera_ventana(titulo.c_str(), 5000);
    ASSERT_NE(abierta, 0u) << "the title should name the dropped stage";
    const captura c = en_ventana::captura_ventana(x.d, abierta);
    ASSERT_GE(c.ancho, 640);
    EXPECT_NE(c.en(10, 10), 0u) << "the leaves in the top left cell";
    pide_cierre(x.d, abierta);
    EXPECT_EQ(programa.termina(10000), 0);
    fs::remove_all(carpeta);
    fs::remove_all(fuera);
}
