// Tests of the window frame (hatch, bevel, title, the drawing state it leaves) and of the
// message box on the scripted machine (its picture, its buttons, what it gives back).
#include "toolkit/ventana.h"

#include "ayuda.h"
#include "platform/backends/headless/archivo_png.h"
#include "platform/disk/disco.h"
#include "platform/video/graficos.h"
#include "platform/backends/headless/sin_ventana.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Each fixture icon is a 4 x 4 block of one colour in its top-left corner, the rest
// transparent, so the test can tell which icon was drawn where.
const std::map<std::string, int> ICONOS = {
    {"nube.icc", 14},  {"warning.icc", 12}, {"error.icc", 4},
    {"chek1.icc", 10}, {"tache2.icc", 5},   {"detalle.icc", 3},
};

class Ventana : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const auto& [nombre, color] : ICONOS)
            escribe_icono(carpeta_ / nombre, color);
        ::setenv("QUORREL_C", carpeta_.c_str(), 1);
        arranca("");
    }
    static void escribe_icono(const fs::path& ruta, int color) {
        std::ofstream f(ruta, std::ios::binary);
        for (int r = 0; r < 32; ++r)
            for (int c = 0; c < 32; ++c) {
                const int v = r < 4 && c < 4 ? color : 17;
                f.put(static_cast<char>(v)).put(0);
            }
    }

    static void arranca(const std::string& guion) {
        prueba::arranca(guion);
        std::int16_t controlador = 0, modo = 0;
        initgraph(&controlador, &modo, "");
    }

    // Files left in the drive's folder besides the icons.
    std::vector<std::string> sobrantes() const {
        std::vector<std::string> s;
        for (const fs::directory_entry& e : fs::directory_iterator(carpeta_))
            if (ICONOS.count(e.path().filename().string()) == 0)
                s.push_back(e.path().filename().string());
        return s;
    }

    const ayuda::carpeta_temporal temporal_{"ventana"};
    const fs::path& carpeta_ = temporal_.ruta();
};

// ---------------------------------------------------------------- the frame

struct caso_ventana {
    std::int16_t x1, y1, x2, y2;
    int llena; // first column whose hatch line ends at x2
};

const caso_ventana VENTANAS[] = {
    {10, 10, 540, 235, 187},   // the file dialog
    {170, 190, 465, 310, 268}, // the drive-check box
    {50, 50, 120, 90, 73},     // k counts from column 100, not from x1
    {10, 300, 90, 400, 10},    // x2 <= 100: every line ends at x2
    {30, 120, 100, 160, 30},
};

// The fan drawn the plain way: the line from column x1 + n ends at x1 + 3n + 1 until the
// ends reach x2, and at x2 from there on.
void fan_esperado(const caso_ventana& v) {
    setfillstyle(RELLENO_SOLIDO, 9);
    bar(v.x1, v.y1, v.x2, v.y1 + 20);
    setcolor(1);
    for (int j = v.x1; j <= v.x2; ++j)
        line(j, v.y1, j < v.llena ? v.x1 + 3 * (j - v.x1) + 1 : v.x2, v.y1 + 20);
}

TEST_F(Ventana, HatchFansOutUntilItReachesTheRightEdge) {
    for (const caso_ventana& v : VENTANAS) {
        SCOPED_TRACE(::testing::Message() << v.x1 << "," << v.y1 << " - " << v.x2 << "," << v.y2);
        ventana(v.x1, v.y1, v.x2, v.y2, "");
        // Inside the bevel: the band's rows below the top edge, between the side edges.
        const std::vector<unsigned> dibujada =
            ayuda::region_de_pantalla(v.x1 + 1, v.y1 + 1, v.x2 - 1, v.y1 + 20);
        fan_esperado(v);
        EXPECT_EQ(dibujada, ayuda::region_de_pantalla(v.x1 + 1, v.y1 + 1, v.x2 - 1, v.y1 + 20));
    }
}

TEST_F(Ventana, FirstHatchLinesOfTheDialogEndAtElevenFourteenSeventeen) {
    ventana(10, 10, 540, 235, "");
    const unsigned esperado[] = {1, 9, 9, 1, 9, 9, 1, 9, 9, 1}; // columns 11 to 20, row 30
    for (int x = 11; x <= 20; ++x)
        EXPECT_EQ(getpixel(x, 30), esperado[x - 11]) << "x " << x;
}

TEST_F(Ventana, BodyBevelAndCornerAndNothingOutside) {
    for (const caso_ventana& v : VENTANAS) {
        SCOPED_TRACE(::testing::Message() << v.x1 << "," << v.y1 << " - " << v.x2 << "," << v.y2);
        ayuda::pinta_ajedrez();
        const std::vector<unsigned> antes = ayuda::region_de_pantalla(0, 0, 639, 479);
        ventana(v.x1, v.y1, v.x2, v.y2, "");

        EXPECT_EQ(getpixel(v.x2, v.y1), 1u) << "the corner keeps the hatch";
        for (int x = v.x1; x < v.x2; ++x)
            EXPECT_EQ(getpixel(x, v.y1), 15u) << "top " << x;
        for (int y = v.y1; y < v.y2; ++y)
            EXPECT_EQ(getpixel(v.x1, y), 15u) << "left " << y;
        for (int x = v.x1; x <= v.x2; ++x)
            EXPECT_EQ(getpixel(x, v.y2), 8u) << "bottom " << x;
        for (int y = v.y1 + 1; y <= v.y2; ++y)
            EXPECT_EQ(getpixel(v.x2, y), 8u) << "right " << y;
        for (int y = v.y1 + 21; y < v.y2; ++y)
            for (int x = v.x1 + 1; x < v.x2; ++x)
                ASSERT_EQ(getpixel(x, y), 7u) << x << "," << y;

        int fuera = 0;
        for (int y = 0; y < ALTO_PANTALLA; ++y)
            for (int x = 0; x < ANCHO_PANTALLA; ++x)
                if (x < v.x1 || x > v.x2 || y < v.y1 || y > v.y2)
                    fuera += getpixel(x, y) != antes[y * ANCHO_PANTALLA + x];
        EXPECT_EQ(fuera, 0) << "pixels changed outside the window";
    }
}

TEST_F(Ventana, TitleInWhiteAtSizeSixAndTheStateLeftBehind) {
    ventana(10, 10, 540, 235, "");
    setcolor(15);
    settextstyle(LETRA_PEQUENA, HORIZONTAL, 6);
    outtextxy(15, 12, "Abrir un archivo");
    const std::vector<unsigned> esperado = ayuda::region_de_pantalla(10, 10, 540, 235);

    // Whatever state came before, the frame sets its own.
    ayuda::pinta_ajedrez();
    const std::vector<unsigned> sin_texto = ayuda::region_de_pantalla(560, 400, 639, 440);
    settextstyle(LETRA_PEQUENA, VERTICAL, 4);
    setcolor(3);
    setfillstyle(RELLENO_SOLIDO, 2);
    ventana(10, 10, 540, 235, "Abrir un archivo");
    ASSERT_EQ(ayuda::region_de_pantalla(10, 10, 540, 235), esperado);

    // Drawing goes on in colour 15, solid fill 9, font 2 horizontal size 6.
    outtextxy(560, 400, "W");
    const std::vector<unsigned> heredado = ayuda::region_de_pantalla(560, 400, 639, 440);
    EXPECT_NE(heredado, sin_texto);
    line(600, 300, 610, 300);
    EXPECT_EQ(getpixel(605, 300), 15u);
    bar(600, 310, 610, 320);
    EXPECT_EQ(getpixel(605, 315), 9u);

    ayuda::pinta_ajedrez();
    settextstyle(LETRA_PEQUENA, HORIZONTAL, 6);
    setcolor(15);
    outtextxy(560, 400, "W");
    EXPECT_EQ(heredado, ayuda::region_de_pantalla(560, 400, 639, 440));
}

// ---------------------------------------------------------------- the message box

using ayuda::foto;

// Runs the drive-check box of the given kind: a shot while it waits, then a click at (cx, cy).
// Returns what message returned; the shot goes to `vista`.
std::int16_t abre_caja(const fs::path& carpeta, std::int16_t tipo, int cx, int cy, foto& vista,
                       bool& pantalla_igual) {
    const fs::path png = carpeta / "caja.png";
    prueba::arranca("move 600 20\nshot " + png.string() + "\nclick " + std::to_string(cx) + " " +
                    std::to_string(cy) + "\n");
    std::int16_t controlador = 0, modo = 0;
    initgraph(&controlador, &modo, "");
    ayuda::pinta_ajedrez();
    const std::vector<unsigned> antes = ayuda::region_de_pantalla(0, 0, 639, 479);
    const std::int16_t r =
        message(170, 190, 295, 120, "No se pudo accesar a ", "la unidad A:.", "Pintarel", tipo);
    pantalla_igual = ayuda::region_de_pantalla(0, 0, 639, 479) == antes;
    vista = foto(png);
    fs::remove(png);
    return r;
}

TEST_F(Ventana, DriveCheckBoxLooksAsItShould) {
    foto f;
    bool igual = false;
    EXPECT_EQ(abre_caja(carpeta_, 0, 300, 287, f, igual), 1);
    EXPECT_TRUE(igual) << "the screen under the box must come back";
    EXPECT_TRUE(sobrantes().empty()) << "borrame.tmp must be gone";

    // Frame from (170, 190) to (465, 310), title band to row 210.
    EXPECT_EQ(f(170, 190), 15u);
    EXPECT_EQ(f(465, 190), 1u);
    EXPECT_EQ(f(170, 310), 8u);
    EXPECT_EQ(f(465, 310), 8u);
    EXPECT_EQ(f(169, 250), ayuda::ajedrez(169, 250));
    EXPECT_EQ(f(466, 250), ayuda::ajedrez(466, 250));
    EXPECT_EQ(f(300, 311), ayuda::ajedrez(300, 311));
    EXPECT_EQ(f.cuenta(171, 191, 464, 210, 1) + f.cuenta(171, 191, 464, 210, 9) +
                  f.cuenta(171, 191, 464, 210, 15),
              294 * 20)
        << "the band holds only hatch, band colour and title";
    EXPECT_GT(f.cuenta(175, 192, 300, 210, 15), 30) << "the title";
    EXPECT_EQ(f.cuenta(171, 191, 174, 210, 15), 0) << "the title starts at x = 175";
    EXPECT_EQ(f.cuenta(301, 191, 464, 210, 15), 0) << "nothing white right of the title";
    EXPECT_EQ(f.cuenta(171, 211, 464, 219, 7), 294 * 9) << "plain body below the band";

    // The icon at (175, 220), the two lines at (210, 220) and (210, 240).
    EXPECT_EQ(f(175, 220), 14u);
    EXPECT_EQ(f(178, 223), 14u);
    EXPECT_EQ(f(179, 224), 7u);
    EXPECT_EQ(f.cuenta(171, 211, 209, 269, 0), 0) << "no text left of x = 210";
    // The lines as black text of size 5 on the body.
    setfillstyle(RELLENO_SOLIDO, 7);
    bar(171, 211, 464, 265);
    setcolor(0);
    settextstyle(LETRA_PEQUENA, HORIZONTAL, 5);
    outtextxy(210, 220, "No se pudo accesar a ");
    outtextxy(210, 240, "la unidad A:.");
    EXPECT_EQ(f.region(210, 211, 464, 265), ayuda::region_de_pantalla(210, 211, 464, 265))
        << "the two lines";

    // One raised ACEPTAR button from (267, 270) to (357, 305), its icon in the corner.
    EXPECT_EQ(f(267, 270), 10u);
    EXPECT_EQ(f(300, 270), 15u);
    EXPECT_EQ(f(267, 300), 15u);
    EXPECT_EQ(f(300, 305), 8u);
    EXPECT_EQ(f(357, 285), 8u);
    EXPECT_EQ(f(357, 270), 8u);
    EXPECT_EQ(f.cuenta(266, 269, 358, 269, 7) + f.cuenta(266, 306, 358, 306, 7), 2 * 93);
    EXPECT_EQ(f.cuenta(266, 270, 266, 305, 7) + f.cuenta(358, 270, 358, 305, 7), 2 * 36);
    EXPECT_GT(f.cuenta(292, 275, 356, 300, 0), 30) << "the caption";
    EXPECT_EQ(f.cuenta(359, 262, 464, 309, 7), 106 * 48) << "no second button";
}

struct caso_caja {
    const char* nombre;
    std::int16_t tipo;
    int click_x;
    std::int16_t devuelve;
    unsigned icono_caja;   // colour of the box's icon block
    unsigned icono_boton1; // colour at the second button's top left (7: not shown)
    unsigned borde_boton0; // top edge of ACEPTAR: 15 raised, 7 flat
};

TEST_F(Ventana, KindsButtonsAndWhatTheyReturn) {
    const caso_caja casos[] = {
        {"information, accept", 0, 300, 1, 14, 7, 15},
        {"warning, accept", 1, 300, 1, 12, 5, 7},
        {"warning, cancel", 1, 400, 0, 12, 5, 7},
        {"error, accept", 2, 300, 1, 4, 3, 7},
        {"error, details", 2, 400, 2, 4, 3, 7},
        {"unknown kind drawn as information", 9, 300, 1, 14, 7, 15},
        {"kind 3, just past the table, drawn as information", 3, 300, 1, 14, 7, 15},
        {"a negative kind drawn as information", -1, 300, 1, 14, 7, 15},
        {"the most negative kind drawn as information", -32768, 300, 1, 14, 7, 15},
    };
    for (const caso_caja& c : casos) {
        SCOPED_TRACE(c.nombre);
        foto f;
        bool igual = false;
        EXPECT_EQ(abre_caja(carpeta_, c.tipo, c.click_x, 287, f, igual), c.devuelve);
        EXPECT_TRUE(igual);
        EXPECT_TRUE(sobrantes().empty());
        EXPECT_EQ(f(176, 221), c.icono_caja);
        EXPECT_EQ(f(267, 270), 10u) << "ACEPTAR at x = 267";
        EXPECT_EQ(f(300, 270), c.borde_boton0);
        EXPECT_EQ(f(367, 270), c.icono_boton1) << "the second button at x = 367";
        EXPECT_EQ(f(366, 270), 7u);
        EXPECT_EQ(f(400, 270), 7u) << "the second button is flat";
    }
}

// Esc still ends the program with status 1, but the box's dump goes with it.
TEST_F(Ventana, EscInTheBoxEndsTheProgramAndTakesTheDumpAlong) {
    EXPECT_EXIT(
        {
            arranca("key esc\n");
            message(170, 190, 295, 120, "No se pudo accesar a ", "la unidad A:.", "Pintarel", 0);
        },
        ::testing::ExitedWithCode(1), "");
    EXPECT_TRUE(sobrantes().empty());
}

} // namespace
