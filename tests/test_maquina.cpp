// The machine below the graphics: the text screen and the console, the retrace bit, presenting
// frames, the speaker's tones, the clock and the settings.
#include "platform/bios/dos.h"
#include "platform/video/graficos.h"
#include "platform/core/maquina.h"
#include "platform/backends/headless/sin_ventana.h"

#include "ayuda.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using ayuda::raton;
using ayuda::SIN_ENTRADA;

// -------- text screen and console --------

std::string fila(int f) {
    // f counts from 0, unlike gotoxy(), which counts from 1; caracter() takes the column first.
    std::string s;
    for (int c = 0; c < 80; ++c)
        s += static_cast<char>(prueba::caracter(c, f));
    // Trailing blanks are cut so that tests can compare with short strings. A row of blanks finds
    // no other character and gives an empty string, while leading blanks stay and show the column
    // the text began in.
    const auto fin = s.find_last_not_of(' ');
    return fin == std::string::npos ? "" : s.substr(0, fin + 1);
}

TEST(Consola, CoutWritesAtTheCursorAndToTheRealOutput) {
    prueba::arranca("");
    // Column 5, row 3 counted from 1 is column 4, row 2 counted from 0, hence the four leading
    // blanks and fila(2) below. The flush matters: text still buffered would reach neither the
    // captured output nor the screen.
    dos::gotoxy(5, 3);
    testing::internal::CaptureStdout();
    std::cout << "x=" << 12 << "," << -7 << std::flush;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "x=12,-7");
    EXPECT_EQ(fila(2), "    x=12,-7");
    EXPECT_EQ(prueba::atributo(4, 2), 7);
    dos::gotoxy(1, 1);
    // A line feed goes to the start of the next row, so "cd" begins at column 0. The carriage
    // return goes back there without erasing, and E replaces only the c.
    std::cout << "ab\ncd\r" << 'E' << std::flush;
    EXPECT_EQ(fila(0), "ab");
    EXPECT_EQ(fila(1), "Ed");
}

TEST(Consola, LinesWrapAtColumn80AndTheScreenScrolls) {
    prueba::arranca("");
    // Columns 78, 79 and 80 take A, B and C; D is the first character past the edge and opens the
    // next row.
    dos::gotoxy(78, 1);
    std::cout << "ABCD" << std::flush;
    EXPECT_EQ(fila(0), std::string(77, ' ') + "ABC");
    EXPECT_EQ(fila(1), "D");
    // Row 25 is the last. Its line feed moves the screen up by one, so "last" ends in row 23,
    // "next" takes row 24, and the D written earlier in row 1 is now in row 0.
    dos::gotoxy(1, 25);
    std::cout << "last\nnext" << std::flush;
    EXPECT_EQ(fila(23), "last");
    EXPECT_EQ(fila(24), "next");
    EXPECT_EQ(fila(0), "D"); // the first row went off the top
}

TEST(Consola, TextModeCallClearsTheScreenAndHomesTheCursor) {
    prueba::arranca("");
    // Going through graphics mode first makes the test cover the real change of mode, and the text
    // printed afterwards gives the call something to clear and a cursor to bring home.
    std::int16_t d = 0, mo = 0;
    initgraph(&d, &mo, "");
    closegraph();
    std::cout << "\n\nbasura" << std::flush;
    dos::REGS r{};
    // Interrupt 0x10 with AH 0 sets the video mode given in AL; mode 3 is colour text of 80 x 25.
    r.ax = 3;
    dos::int86(0x10, &r, &r);
    for (int f = 0; f < 25; ++f)
        EXPECT_EQ(fila(f), "") << f;
    EXPECT_EQ(prueba::atributo(10, 10), 7);
    std::cout << "Hola" << std::flush;
    EXPECT_EQ(fila(0), "Hola");
    int ancho, alto;
    // 80 cells of 8 pixels by 25 cells of 16 make 640 x 400. The four letters of "Hola" therefore
    // fall inside x below 32 and y below 16, the block counted next.
    const auto rgb = prueba::imagen(ancho, alto);
    EXPECT_EQ(ancho, 640);
    EXPECT_EQ(alto, 400);
    // The glyphs are light grey on black, inside the first cells.
    int grises = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            grises += rgb[y * 640 + x] == 0xAAAAAA;
    EXPECT_GT(grises, 20);
    for (int y = 16; y < 400; ++y)
        ASSERT_EQ(rgb[y * 640 + 3], 0u);
}

// Setting a mode loads the colour table afresh: a palette changed through the ports does not
// carry over into the next mode.
TEST(Consola, SettingAModeLoadsTheColourTableAfresh) {
    const auto blanquea_el_negro = [] {
        // Port 0x3C8 selects the entry and three writes to 0x3C9 give its red, green and blue,
        // each from 0 to 63. Three times 63 makes entry 0 white.
        dos::outportb(0x3C8, 0);
        for (int i = 0; i < 3; ++i)
            dos::outportb(0x3C9, 63);
    };
    const auto negro_en_pantalla = [] {
        int ancho, alto;
        // The last pixel shows colour 0, as nothing is drawn in that corner. imagen() fills in
        // ancho and alto before the index is worked out, an order C++17 guarantees for this
        // expression.
        return prueba::imagen(ancho, alto)[ancho * alto - 1];
    };
    prueba::arranca("");
    std::int16_t d = 0, mo = 0;
    initgraph(&d, &mo, "");
    blanquea_el_negro();
    EXPECT_EQ(negro_en_pantalla(), 0xFFFFFFu);
    dos::REGS r{};
    r.ax = 3;
    dos::int86(0x10, &r, &r);
    EXPECT_EQ(negro_en_pantalla(), 0u);
    // The text mode gets the altered entry too, so the next initgraph() is tested from a changed
    // table and not from one the previous call had already reset.
    blanquea_el_negro();
    initgraph(&d, &mo, "");
    EXPECT_EQ(negro_en_pantalla(), 0u);
}

TEST(Consola, TabsBackspacesAndTheCursorKeepToTheScreen) {
    prueba::arranca("");
    // a is at column 0 and the tab moves to 8; b sits there and the next tab moves from 9 to 16.
    std::cout << "a\tb\tc" << std::flush; // stops every 8 columns
    EXPECT_EQ(fila(0), "a       b       c");
    dos::gotoxy(76, 2);
    // x and y take columns 75 and 76, leaving the cursor at 77. The next multiple of 8 is 80, one
    // past the last column, which is column 0 of the row below.
    std::cout << "xy\tzw" << std::flush; // the last stop is the next row's start
    EXPECT_EQ(fila(1), std::string(75, ' ') + "xy");
    EXPECT_EQ(fila(2), "zw");
    dos::gotoxy(1, 4);
    // Back over a cell, never past the first; the bell does not move.
    std::cout << "abc\b\b\bX\aZ\n\bY" << std::flush;
    EXPECT_EQ(fila(3), "XZc");
    EXPECT_EQ(fila(4), "Y");
    // Places off the screen are taken to its nearest edge.
    const struct {
        // x and y are what gotoxy() is given, counted from 1; columna and fila are where the mark
        // must land, counted from 0. The last entry, (80, 12), is within the screen and must not
        // be moved.
        int x, y;
        int columna, fila;
    } lugares[] = {{81, 7, 79, 6}, {200, 8, 79, 7}, {0, 9, 0, 8},    {-5, 10, 0, 9},
                   {3, 26, 2, 24}, {4, 0, 3, 0},    {80, 12, 79, 11}};
    for (const auto& l : lugares) {
        SCOPED_TRACE(testing::Message() << "gotoxy(" << l.x << ", " << l.y << ")");
        dos::gotoxy(l.x, l.y);
        std::cout << '#' << std::flush;
        EXPECT_EQ(prueba::caracter(l.columna, l.fila), '#');
    }
}

TEST(Consola, InGraphicsModeTheLastRowScrollsThePictureUpOneCharacterRow) {
    prueba::arranca("");
    std::int16_t d = 0, mo = 0;
    initgraph(&d, &mo, "");
    putpixel(100, 100, 12);
    putpixel(5, 470, 9);
    // 480 lines of 16-pixel characters make 30 rows, so row 31 is brought back to 30. The line
    // feed there shifts the picture up by 16: the pixel at y 100 goes to 84, the one at 470 to
    // 454.
    dos::gotoxy(1, 31); // the 30th row is the last
    std::cout << '\n' << std::flush;
    EXPECT_EQ(getpixel(100, 84), 12u);
    EXPECT_EQ(getpixel(100, 100), 0u);
    EXPECT_EQ(getpixel(5, 454), 9u);
    int encendidos = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            encendidos += getpixel(x, y) != 0;
    // Counting the whole screen shows that the two pixels moved instead of being copied, and that
    // the row uncovered at the bottom came in empty.
    EXPECT_EQ(encendidos, 2);
    dos::gotoxy(3, 45); // past the last row: on it, which the scroll left clear
    std::cout << "8" << std::flush;
    int tinta = 0;
    // Row 30 covers y 464 to 479 and column 3 covers x 16 to 23, so the 8 must appear in that
    // cell.
    for (int y = 464; y < 480; ++y)
        for (int x = 16; x < 24; ++x)
            tinta += getpixel(x, y) != 0;
    EXPECT_GT(tinta, 20);
}

TEST(Consola, InGraphicsModeCharactersAreDrawnIntoThePicture) {
    prueba::arranca("");
    std::int16_t d = 0, mo = 0;
    initgraph(&d, &mo, "");
    dos::gotoxy(3, 2);
    std::cout << "88" << std::flush;
    int tinta = 0, fuera = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            // Columns 3 and 4 of row 2, counted from 1, are x 16 to 31 and y 16 to 31. The
            // conditional below picks which counter is increased, so ink outside those two cells
            // is counted apart and must be none.
            const bool dentro = x >= 16 && x < 32 && y >= 16 && y < 32;
            (dentro ? tinta : fuera) += getpixel(x, y) != 0;
        }
    EXPECT_GT(tinta, 20);
    EXPECT_EQ(fuera, 0);
}

// -------- retrace, tones, clock --------

TEST(Retrazo, TheWaitForTheNextRetraceTakesAboutOneFrame) {
    prueba::arranca("");
    for (int vuelta = 0; vuelta < 3; ++vuelta) {
        const std::uint64_t antes = prueba::milisegundos();
        int lecturas = 0;
        // Bit 3 of port 0x3DA is set during the vertical retrace. One already under way has to be
        // waited out first, or the second loop would end at once and no frame would pass.
        while (dos::inportb(0x3DA) & 8)
            ++lecturas;
        while (!(dos::inportb(0x3DA) & 8))
            ++lecturas;
        const std::uint64_t pasado = prueba::milisegundos() - antes;
        // A frame at 60 Hz lasts about 16.7 ms; read in whole milliseconds, the span may come out
        // a little shorter or longer, hence 15 to 17.
        EXPECT_GE(pasado, 15u) << vuelta;
        EXPECT_LE(pasado, 17u) << vuelta;
        EXPECT_LE(lecturas, 4); // each read that would repeat itself waits instead of spinning
    }
}

// -------- a windowed backend of the test's own --------

// It keeps its window as a real backend does: each frame it draws only the zones the frame
// lists, then the arrow over them. Its clock moves with its waits and a little at each look.
namespace ventana_propia {

std::vector<std::uint32_t> ventana;
int ancho = 0, alto = 0;
long pixeles_enviados = 0; // in the zones of the last frame
int zonas_fuera = 0;       // zones of the last frame that do not lie within it
std::uint64_t reloj_us = 0;
int x = 320, y = 240;                   // where the pointer goes at the next read
bool pendiente = false;                 // an event waits: a wait returns at once, as SDL's does
int esperas_en_vano = 0;                // waits that returned at once because of it
std::vector<std::uint64_t> presentados; // the clock at each frame

bool abre(std::string&) {
    // The window starts in a marker colour, so an area that the frames never list stays visible as
    // a difference. The buffer has room for the 480 lines of graphics mode, and the 400 of text
    // mode use its top part.
    ventana.assign(640 * 480, 0xDEAD00);
    ancho = alto = 0;
    reloj_us = 0;
    x = 320;
    y = 240;
    pendiente = false;
    esperas_en_vano = 0;
    presentados.clear();
    return true;
}
void cierra() {}
// Returns whether there was news: a pointer that moved, or the pending key. The comparison comes
// before e is overwritten. Taking the key clears pendiente, which is what lets the next espera()
// sleep.
bool recoge(maquina::lectura, maquina::entrada& e) {
    const bool movido = e.x != x || e.y != y;
    e.x = x;
    e.y = y;
    if (!pendiente) return movido;
    pendiente = false;
    e.teclas.push_back('k');
    return true;
}
void espera(unsigned ms) {
    // Returning without moving the clock is the point: a caller that kept waiting without
    // collecting the event would get no further than the small steps of reloj() carry it.
    if (pendiente) {
        ++esperas_en_vano;
        return;
    }
    reloj_us += std::uint64_t{ms} * 1000;
}
std::uint64_t reloj() {
    // Each look costs 50 microseconds, so a loop that polls the clock without sleeping still sees
    // time pass and comes to an end.
    return reloj_us += 50;
}
void hora(int& h, int& m, int& s, int& c) {
    h = m = s = c = 0;
}
void presenta(const maquina::fotograma& f) {
    // Takes the clock directly, not through reloj(), so that recording a frame does not itself
    // move the time.
    presentados.push_back(reloj_us);
    ancho = f.ancho;
    alto = f.alto;
    pixeles_enviados = 0;
    zonas_fuera = 0;
    for (int i = 0; i < f.n_cambios; ++i) {
        const maquina::zona& z = f.cambios[i];
        // A zone reaching past the frame is counted and left undrawn, since copying it would read
        // and write outside the picture.
        if (z.x < 0 || z.y < 0 || z.x + z.ancho > f.ancho || z.y + z.alto > f.alto) {
            ++zonas_fuera;
            continue;
        }
        // The areas are added zone by zone, so pixels in overlapping zones count twice. The arrow
        // drawn further down is not included.
        pixeles_enviados += static_cast<long>(z.ancho) * z.alto;
        for (int fy = z.y; fy < z.y + z.alto; ++fy)
            for (int fx = z.x; fx < z.x + z.ancho; ++fx) {
                const std::size_t p = static_cast<std::size_t>(fy) * 640 + fx;
                ventana[p] = f.colores[f.numeros[p] & 15];
            }
    }
    // Drawn after the zones, or they would cover it. Nothing here removes the previous arrow: the
    // frame has to list the place it left, so that the picture comes back there. There is no test
    // for a hidden pointer either; its zone must then be empty.
    const maquina::zona a = maquina::zona_de_flecha(f);
    for (int fy = 0; fy < a.alto; ++fy)
        for (int fx = 0; fx < a.ancho; ++fx)
            if (maquina::dibujo_flecha[fy][fx] != ' ')
                ventana[static_cast<std::size_t>(a.y + fy) * 640 + a.x + fx] =
                    maquina::dibujo_flecha[fy][fx] == 'X' ? 0 : 0xFFFFFF;
}
void tono(unsigned) {}

// The fields are filled by position, so this list has to follow the order in which
// maquina::backend declares them.
const maquina::backend b{
    "propia", nullptr,  false, abre,    cierra,  recoge, espera, reloj,
    hora,     presenta, tono,  nullptr, nullptr, nullptr}; // real time, no title, no clipboard

} // namespace ventana_propia

// What the window must show: the picture with the arrow over it when the pointer is shown.
std::vector<std::uint32_t> con_flecha() {
    // The picture comes from imagen() and the arrow is laid over it here, independently of
    // zona_de_flecha(), so a mistake in that zone shows as a difference from the window.
    int ancho = 0, alto = 0;
    std::vector<std::uint32_t> img = prueba::imagen(ancho, alto);
    if (!prueba::puntero_visible()) return img;
    const maquina::estado& e = maquina::m();
    // The pointer runs over 480 lines whatever the mode, so in text mode its y is scaled: 300
    // becomes 300 * 400 / 480 = 250. Both modes are 640 wide and x needs no scaling. The loops cut
    // the arrow at the right and bottom edges.
    const int fy0 = e.in.y * alto / 480;
    for (int fy = 0; fy < maquina::ALTO_FLECHA && fy0 + fy < alto; ++fy)
        for (int fx = 0; fx < maquina::ANCHO_FLECHA && e.in.x + fx < 640; ++fx)
            if (maquina::dibujo_flecha[fy][fx] != ' ')
                img[static_cast<std::size_t>(fy0 + fy) * 640 + e.in.x + fx] =
                    maquina::dibujo_flecha[fy][fx] == 'X' ? 0 : 0xFFFFFF;
    return img;
}

struct paso_presentado {
    const char* nombre;
    std::function<void()> hace;
    // Where a bound is given, it catches a frame that shows the right picture but sends far more
    // than the step changed.
    long enviados_como_mucho; // pixels the frame may list (0: no bound)
};

TEST(Presentar, DrawingOnlyTheListedZonesShowsEveryChange) {
    maquina::arranca_con(ventana_propia::b);
    // The steps share one machine and build on each other: each starts from the picture, pointer
    // and mode that the earlier ones left, so their order matters. Moving the pointer may list two
    // arrows, the old place and the new, at most 2 * 11 * 16 = 352 pixels.
    const paso_presentado pasos[] = {
        {"graphics mode",
         [] {
             std::int16_t c = 0, m = 0;
             initgraph(&c, &m, "");
         },
         0},
        {"a bar",
         [] {
             setfillstyle(RELLENO_SOLIDO, 4);
             bar(10, 10, 300, 200);
         },
         0},
        {"a 32 x 32 bar",
         [] {
             setfillstyle(RELLENO_SOLIDO, 14);
             bar(400, 300, 431, 331);
         },
         32 * 32},
        {"one pixel", [] { putpixel(639, 479, 9); }, 1},
        {"a diagonal line stays a thin band",
         [] {
             setcolor(13);
             // A single box around this line would be the entire screen, 307200 pixels. The bound
             // of 60000 therefore demands that it be listed in several narrower zones.
             line(0, 0, 639, 479);
         },
         60000},
        {"a text",
         [] {
             setcolor(15);
             settextstyle(LETRA_PEQUENA, HORIZONTAL, 5);
             outtextxy(50, 400, "QUORREL");
         },
         0},
        {"the pointer shown", [] { raton(1); }, 11 * 16},
        {"the pointer moved",
         [] {
             ventana_propia::x = 200;
             ventana_propia::y = 150;
             raton(3);
         },
         2 * 11 * 16},
        {"the pointer at the right edge, its arrow cut",
         [] {
             // At x 634 just 6 columns of the arrow fit. Its zone must be cut to the screen, and
             // the next step checks that this shortened place is properly restored once the
             // pointer moves away.
             ventana_propia::x = 634;
             ventana_propia::y = 464;
             raton(3);
         },
         2 * 11 * 16},
        {"the pointer away from the edges",
         [] {
             ventana_propia::x = 200;
             ventana_propia::y = 150;
             raton(3);
         },
         2 * 11 * 16},
        {"the pointer at the corner",
         [] {
             ventana_propia::x = 639;
             ventana_propia::y = 479;
             raton(3);
         },
         2 * 11 * 16},
        {"a bar under the pointer",
         [] {
             setfillstyle(RELLENO_SOLIDO, 2);
             // The bar covers 10 x 10 pixels beneath the arrow, so the 100 allowed leave nothing
             // for listing the arrow as well; it must still be on top afterwards.
             bar(630, 470, 639, 479);
         },
         100},
        {"console text in graphics mode", [] { std::cout << "hola\n"; }, 0},
        {"a colour-table write shows everywhere",
         [] {
             dos::outportb(0x3C8, 4);
             dos::outportb(0x3C9, 63);
         },
         0},
        {"the pointer hidden", [] { raton(2); }, 11 * 16},
        {"text mode",
         [] {
             dos::REGS r{};
             r.ax = 3;
             dos::int86(0x10, &r, &r);
             std::cout << "\xDB texto";
         },
         0},
        {"the pointer in text mode",
         [] {
             raton(1);
             ventana_propia::x = 100;
             ventana_propia::y = 300;
             raton(3);
         },
         0},
        {"graphics again",
         [] {
             std::int16_t c = 0, m = 0;
             initgraph(&c, &m, "");
             bar(0, 0, 5, 5);
         },
         0},
        {"the pointer near the bottom",
         [] {
             ventana_propia::x = 300;
             ventana_propia::y = 470;
             raton(3);
         },
         2 * 11 * 16},
        {"text mode under the pointer, shorter than the arrow's old place",
         [] {
             // The arrow was at y 470, but text mode has 400 lines, so its old place no longer
             // exists in the new frame and must not be listed. The pointer itself now shows at 470
             // * 400 / 480 = 391.
             dos::REGS r{};
             r.ax = 3;
             dos::int86(0x10, &r, &r);
         },
         0},
    };
    for (const paso_presentado& p : pasos) {
        p.hace();
        // Sends the frame at once instead of waiting for its time, so the window can be compared
        // after each step.
        maquina::presenta_ya();
        int ancho = 0, alto = 0;
        prueba::imagen(ancho, alto);
        // Must hold before the pixels are compared: with the previous mode still in the window,
        // the two pictures would have different heights.
        ASSERT_EQ(ventana_propia::alto, alto) << p.nombre;
        const std::vector<std::uint32_t> esperada = con_flecha();
        int distintos = 0, primero = -1;
        for (std::size_t i = 0; i < esperada.size(); ++i)
            if (ventana_propia::ventana[i] != esperada[i]) {
                ++distintos;
                // The first differing index is kept for the message, which turns it into x (the
                // remainder by 640) and y (the quotient).
                if (primero < 0) primero = static_cast<int>(i);
            }
        EXPECT_EQ(distintos, 0) << p.nombre << ": first at (" << primero % 640 << ", "
                                << primero / 640 << ")";
        EXPECT_EQ(ventana_propia::zonas_fuera, 0) << p.nombre;
        if (p.enviados_como_mucho > 0) {
            EXPECT_LE(ventana_propia::pixeles_enviados, p.enviados_como_mucho) << p.nombre;
        }
    }
}

TEST(Presentar, DrawingOffTheScreenOrAStillPointerPresentsNothing) {
    maquina::arranca_con(ventana_propia::b);
    std::int16_t c = 0, m = 0;
    initgraph(&c, &m, "");
    raton(1);
    raton(3);
    // Flushes the frame for the mode and the pointer, so what follows starts with nothing left to
    // show.
    maquina::presenta_ya();
    ventana_propia::pixeles_enviados = -1; // stays so when no frame comes
    setfillstyle(RELLENO_SOLIDO, 3);
    // The bar lies beyond x 639, the pixel left of x 0 and the line wholly in negative
    // coordinates. The read after them finds the pointer where it was. None of the four may cause
    // a frame.
    bar(700, 10, 800, 20);
    putpixel(-1, 5, 3);
    line(-50, -10, -5, -60);
    raton(3);
    maquina::presenta_ya();
    EXPECT_EQ(ventana_propia::pixeles_enviados, -1);
}

// However often the program draws and polls, a frame goes out at most once per frame time.
TEST(Presentar, AtMostOneFrameGoesOutPerFrameTime) {
    maquina::arranca_con(ventana_propia::b);
    std::int16_t c = 0, m = 0;
    initgraph(&c, &m, "");
    for (int vuelta = 0; vuelta < 2000; ++vuelta) {
        putpixel(vuelta % 640, 5, vuelta % 16);
        raton(3);
    }
    const std::vector<std::uint64_t>& p = ventana_propia::presentados;
    // Fewer than three frames would leave too few gaps to judge, and with none the loop below
    // would pass without comparing anything.
    ASSERT_GE(p.size(), 3u);
    for (std::size_t i = 1; i < p.size(); ++i)
        ASSERT_GE(p[i] - p[i - 1], maquina::MICROS_FOTOGRAMA) << "frame " << i;
}

// An input read that finds nothing new sleeps: a short while as long as the picture has
// changed within a second, longer once it has been still; a change drawn late in a frame
// still shows at the frame's time, not a whole sleep later.
TEST(Presentar, IdleReadsSleepLongerOnceStillYetAChangeShowsAtItsFrameTime) {
    maquina::arranca_con(ventana_propia::b);
    std::int16_t c = 0, m = 0;
    initgraph(&c, &m, "");
    raton(3);
    // Measures one input read by how far the backend's clock moved, which is the sleep plus 50
    // microseconds for each look at the time.
    const auto lee = [] {
        const std::uint64_t antes = ventana_propia::reloj_us;
        raton(3);
        return ventana_propia::reloj_us - antes;
    };
    constexpr std::uint64_t HOLGURA = 1000; // the backend's clock moves a little at each look
    const std::uint64_t inicio = ventana_propia::presentados.back();
    // Stops 20 ms short of the limit and the next loop goes on to 20 ms past it. The reads in
    // between are not judged, since either length of sleep may fall there.
    while (ventana_propia::reloj_us - inicio < maquina::MICROS_HASTA_QUIETO - 20000)
        ASSERT_LE(lee(), maquina::ESPERA_OCIOSA_MS * 1000 + HOLGURA);
    while (ventana_propia::reloj_us - inicio < maquina::MICROS_HASTA_QUIETO + 20000)
        lee();
    EXPECT_GE(lee(), maquina::ESPERA_QUIETA_MS * 1000) << "still for a second";

    // A new change ends the still period, and the read after it gives the frame from which the
    // times below are measured.
    putpixel(5, 5, 4);
    lee();
    const std::size_t frames = ventana_propia::presentados.size();
    const std::uint64_t ultimo = ventana_propia::presentados.back();
    // Guards the assignment that follows: it may move the clock forward but must not set it back.
    ASSERT_LT(ventana_propia::reloj_us, ultimo + 12000);
    ventana_propia::reloj_us = ultimo + 12000; // late in the frame
    putpixel(6, 5, 4);
    // Reads until one more frame has come out, however many sleeps that takes; the bound then
    // applies to the frame's own time, not to the number of reads.
    while (ventana_propia::presentados.size() == frames)
        lee();
    EXPECT_LE(ventana_propia::presentados.back() - ultimo, maquina::MICROS_FOTOGRAMA + HOLGURA);
    EXPECT_EQ(ventana_propia::ventana[5 * 640 + 6], 0xAA0000u);
}

// The pointer stays on the screen wherever the backend puts it: the page's backend does not
// keep its own coordinates inside.
TEST(Presentar, ThePointerNeverLeavesTheScreen) {
    maquina::arranca_con(ventana_propia::b);
    const struct {
        int x, y, leido_x, leido_y;
    } casos[] = {{700, 600, 639, 479}, {640, 480, 639, 479}, {639, 479, 639, 479}, {-5, -9, 0, 0}};
    for (const auto& k : casos) {
        ventana_propia::x = k.x;
        ventana_propia::y = k.y;
        // Mouse function 3 returns the column in CX and the row in DX. The last valid place is
        // (639, 479), so 640 and 480 are already outside, and negative values become 0.
        const dos::REGS r = raton(3);
        EXPECT_EQ(r.cx, k.leido_x) << k.x << "," << k.y;
        EXPECT_EQ(r.dx, k.leido_y) << k.x << "," << k.y;
    }
}

// SDL's wait returns at once while an event is queued; the retrace wait must take the event
// (keeping it for the program) instead of waiting again and again.
TEST(Retrazo, InputQueuedDuringTheWaitIsTakenSoTheWaitSleeps) {
    maquina::arranca_con(ventana_propia::b);
    ventana_propia::pendiente = true;
    const std::uint64_t antes = ventana_propia::reloj_us;
    // Eight waits, of which seven are demanded as full frames below, because the first may begin
    // partway through one.
    for (int vuelta = 0; vuelta < 8; ++vuelta) {
        while (dos::inportb(0x3DA) & 8) {
        }
        while (!(dos::inportb(0x3DA) & 8)) {
        }
    }
    // Zero means that the queued key was collected before the first sleep, not after a wait had
    // already failed because of it.
    EXPECT_EQ(ventana_propia::esperas_en_vano, 0);
    EXPECT_GE(ventana_propia::reloj_us - antes, 7u * maquina::MICROS_FOTOGRAMA);
    ASSERT_EQ(dos::kbhit(), 1) << "the key that came during the wait is kept";
    EXPECT_EQ(dos::getch(), 'k');
}

TEST(Tonos, EachToneIsLoggedWithItsVirtualLength) {
    const ayuda::carpeta_temporal temporal("quorrel_tonos");
    const std::filesystem::path& carpeta = temporal.ruta();
    const std::string archivo = (carpeta / "tonos.txt").string();
    // Set before the machine starts, because the start is when the setting is read; it is removed
    // again below so that later tests do not inherit it.
    setenv("QUORREL_TONES", archivo.c_str(), 1);
    prueba::arranca("");
    dos::sound(440);
    dos::delay(100);
    dos::sound(440); // the same tone goes on
    dos::delay(20);
    dos::sound(880);
    dos::delay(50);
    dos::nosound();
    dos::delay(30);
    dos::nosound();
    dos::sound(1000);
    dos::delay(5);
    dos::sound(0);
    unsetenv("QUORREL_TONES");
    // Repeating 440 joins 100 and 20 ms into one entry of 120. The 30 ms of silence and the second
    // nosound() add nothing, and sound(0) ends the 1000 Hz tone just as nosound() would.
    const std::vector<std::pair<unsigned, unsigned>> esperado = {{440, 120}, {880, 50}, {1000, 5}};
    ASSERT_EQ(prueba::tonos().size(), esperado.size());
    for (std::size_t i = 0; i < esperado.size(); ++i) {
        EXPECT_EQ(prueba::tonos()[i].hercios, esperado[i].first);
        EXPECT_EQ(prueba::tonos()[i].milisegundos, esperado[i].second);
    }
    // The file is read with the machine still running, so each tone has to be in it by the time
    // the tone has ended.
    std::ifstream f(archivo);
    std::stringstream todo;
    todo << f.rdbuf();
    EXPECT_EQ(todo.str(), "440 120\n880 50\n1000 5\n");
}

TEST(Reloj, GettimeStartsAtTheSettingAndFollowsTheVirtualClock) {
    const struct {
        const char* ajuste;
        unsigned ms;
        int hora, minuto, segundo, centesima;
    } casos[] = {
        {nullptr, 0, 12, 0, 0, 0},
        {"07:45", 0, 7, 45, 0, 0},
        {"07:45", 61250, 7, 46, 1, 25},
        {"23:59", 120000, 0, 1, 0, 0},
    };
    for (const auto& c : casos) {
        // A null setting stands for an unset variable, which must give noon. Without unsetenv()
        // that case would depend on the environment the tests were started from.
        if (c.ajuste)
            setenv("QUORREL_CLOCK", c.ajuste, 1);
        else
            unsetenv("QUORREL_CLOCK");
        prueba::arranca("");
        dos::delay(c.ms);
        dos::time t{};
        dos::gettime(&t);
        EXPECT_EQ(t.ti_hour, c.hora) << (c.ajuste ? c.ajuste : "unset") << " +" << c.ms;
        EXPECT_EQ(t.ti_min, c.minuto);
        EXPECT_EQ(t.ti_sec, c.segundo);
        EXPECT_EQ(t.ti_hund, c.centesima);
    }
    unsetenv("QUORREL_CLOCK");
}

// -------- settings --------

class Ajustes : public ::testing::Test {
  protected:
    // In this style the child process runs the test program anew instead of continuing a copy of
    // this one. The machine is thus not yet started there, which the tests that rely on the first
    // call need.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(Ajustes, ABadClockEndsTheStartWithStatus2) {
    // The hour needs two digits and ends at 23, the minutes end at 59, and a letter after a good
    // beginning still spoils the value. Each setenv() happens in the child, so this process keeps
    // its environment.
    for (const char* malo : {"7:45", "24:00", "12:60", "noon", "12:3x", ""}) {
        EXPECT_EXIT(
            {
                setenv("QUORREL_CLOCK", malo, 1);
                prueba::arranca("");
            },
            testing::ExitedWithCode(2), "^QUORREL_CLOCK: .*'")
            << malo;
    }
}

TEST_F(Ajustes, AToneLogThatCannotBeWrittenIsNamed) {
    EXPECT_EXIT(
        {
            setenv("QUORREL_TONES", "/nonexistent-folder/tones.txt", 1);
            prueba::arranca("");
        },
        testing::ExitedWithCode(2), "^QUORREL_TONES: cannot write '/nonexistent-folder/tones.txt'");
}

TEST_F(Ajustes, ABadVideoSettingIsNamed) {
    // There is no arranca() here: getpixel() is the first call and starts the machine itself,
    // which is when the setting is read and refused.
    EXPECT_EXIT(
        {
            setenv("QUORREL_VIDEO", "vga", 1);
            getpixel(0, 0);
        },
        testing::ExitedWithCode(2), "^QUORREL_VIDEO: unknown value 'vga'");
}

TEST_F(Ajustes, TheFirstCallStartsTheMachineFromTheSettings) {
    // A fresh process: headless from QUORREL_VIDEO, the script from QUORREL_SCRIPT.
    const ayuda::carpeta_temporal temporal("quorrel_ajustes");
    const std::filesystem::path& carpeta = temporal.ruta();
    const std::string guion = (carpeta / "guion.txt").string();
    // The temporary stream closes at the end of the statement, so the script is complete on disk
    // before the child reads it.
    std::ofstream(guion) << "key 'q'\n";
    // The child's variables cannot be seen from here, so it reports through its exit status: 0 if
    // the key came from the script, the pointer is hidden and the first cell is blank, otherwise
    // 1.
    EXPECT_EXIT(
        {
            setenv("QUORREL_VIDEO", "headless", 1);
            setenv("QUORREL_SCRIPT", guion.c_str(), 1);
            const int tecla = dos::getch();
            std::exit(tecla == 'q' && !prueba::puntero_visible() && prueba::caracter(0, 0) == ' '
                          ? 0
                          : 1);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            setenv("QUORREL_VIDEO", "headless", 1);
            setenv("QUORREL_SCRIPT", (carpeta / "no_such_script").c_str(), 1);
            dos::kbhit();
        },
        testing::ExitedWithCode(2), "^QUORREL_SCRIPT: cannot read");
}

TEST_F(Ajustes, AScriptThatIsNotAReadableFileIsABadSetting) {
    const ayuda::carpeta_temporal temporal("quorrel_guion_malo");
    const std::filesystem::path& carpeta = temporal.ruta();
    // The folder and the device exist, so finding the path is not enough; the kind of file has to
    // be checked, and with a different message from the one for a missing path.
    const struct {
        std::string ruta;
        std::string mensaje;
    } casos[] = {
        {carpeta.string(), "'" + carpeta.string() + "' is not a regular file"},
        {"/dev/null", "'/dev/null' is not a regular file"},
        {(carpeta / "no_such_script").string(),
         "cannot read '" + (carpeta / "no_such_script").string() + "'"},
    };
    for (const auto& c : casos) {
        // The pattern is tied to both ends of the error output, so the message must be the one
        // line printed, with nothing before or after it.
        EXPECT_EXIT(
            {
                setenv("QUORREL_VIDEO", "headless", 1);
                setenv("QUORREL_SCRIPT", c.ruta.c_str(), 1);
                dos::kbhit();
            },
            testing::ExitedWithCode(2), "^QUORREL_SCRIPT: " + c.mensaje + "\n$")
            << c.ruta;
    }
}

} // namespace
