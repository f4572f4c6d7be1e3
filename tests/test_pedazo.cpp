// Tests of the screen-area dump: its size and layout, the save-draw-restore round trip, short
// and missing dumps, the dump kept aside when the current drive cannot take it or a file of
// its name is not the program's own, and a dump past a file-size limit.
#include "toolkit/pedazo.h"

#include "ayuda.h"
#include "platform/disk/disco.h"
#include "platform/video/graficos.h"
#include "platform/backends/headless/sin_ventana.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class Pedazo : public ::testing::Test {
  protected:
    void SetUp() override {
        ::setenv("QUORREL_C", carpeta_.c_str(), 1);
        ::unsetenv("QUORREL_A");
        arranca();
    }
    static void arranca() {
        prueba::arranca("");
        std::int16_t controlador = 0, modo = 0;
        initgraph(&controlador, &modo, "");
    }

    const ayuda::carpeta_temporal temporal_{"pedazo"};
    const fs::path& carpeta_ = temporal_.ruta();
};

// A picture where neighbouring pixels differ, so a shift by one shows.
unsigned dibujo(int x, int y) {
    return static_cast<unsigned>(x * 7 + y * 3) % 16;
}

void pinta_dibujo() {
    for (int y = 0; y < ALTO_PANTALLA; ++y)
        for (int x = 0; x < ANCHO_PANTALLA; ++x)
            putpixel(x, y, static_cast<int>(dibujo(x, y)));
}

// The bytes of a file, read through the DOS layer; empty when it cannot be opened.
std::vector<int> bytes_de(const char* nombre) {
    std::vector<int> b;
    std::FILE* f = dos::fopen(nombre, "rb");
    if (f == nullptr) return b;
    for (int c = std::fgetc(f); c != EOF; c = std::fgetc(f))
        b.push_back(c);
    std::fclose(f);
    return b;
}

bool existe(const char* nombre) {
    std::FILE* f = dos::fopen(nombre, "rb");
    if (f == nullptr) return false;
    std::fclose(f);
    return true;
}

void escribe_bytes(const char* nombre, const std::vector<int>& b) {
    std::FILE* f = dos::fopen(nombre, "wb");
    ASSERT_NE(f, nullptr);
    for (int c : b)
        std::fputc(c, f);
    std::fclose(f);
}

struct caso_tamano {
    std::int16_t left, top, right, bottom;
    std::size_t bytes;
};

TEST_F(Pedazo, DumpHoldsTwoBytesPerPixelAndReplacesAnOldFile) {
    const caso_tamano casos[] = {
        {5, 5, 5, 5, 2},             // one pixel
        {10, 10, 540, 235, 240012},  // the file dialog
        {170, 190, 465, 310, 71632}, // the drive-check box
        {630, 470, 649, 489, 800},   // partly off the screen: those pixels still count
        {20, 20, 19, 30, 0},         // right < left
        {20, 20, 30, 19, 0},         // bottom < top
    };
    pinta_dibujo();
    for (const caso_tamano& c : casos) {
        SCOPED_TRACE(::testing::Message()
                     << c.left << "," << c.top << " - " << c.right << "," << c.bottom);
        salvapedazo(0, 0, 9, 0, "prueba.tmp"); // an older dump of the program's own, replaced
        ASSERT_EQ(bytes_de("prueba.tmp").size(), 20u);
        salvapedazo(c.left, c.top, c.right, c.bottom, "prueba.tmp");
        EXPECT_EQ(bytes_de("prueba.tmp").size(), c.bytes);
        EXPECT_TRUE(existe("prueba.tmp"));
    }
}

TEST_F(Pedazo, DumpIsRowsOfLittleEndianWordsAndZeroOffScreen) {
    // Two rows of three pixels, the last column off the right edge.
    const int colores[2][2] = {{1, 2}, {11, 12}};
    for (int f = 0; f < 2; ++f)
        for (int c = 0; c < 2; ++c)
            putpixel(638 + c, 100 + f, colores[f][c]);
    salvapedazo(638, 100, 640, 101, "orden.tmp");
    EXPECT_EQ(bytes_de("orden.tmp"), (std::vector<int>{1, 0, 2, 0, 0, 0, 11, 0, 12, 0, 0, 0}));
}

struct caso_area {
    const char* nombre;
    std::int16_t left, top, right, bottom;
};

TEST_F(Pedazo, RestoreBringsBackTheAreaAndTouchesNothingElse) {
    const caso_area casos[] = {
        {"inside", 100, 80, 300, 200},    {"one pixel", 320, 240, 320, 240},
        {"one row", 0, 479, 639, 479},    {"over the top left corner", -6, -4, 12, 9},
        {"whole screen", 0, 0, 639, 479},
    };
    for (const caso_area& c : casos) {
        SCOPED_TRACE(c.nombre);
        pinta_dibujo();
        salvapedazo(c.left, c.top, c.right, c.bottom, "area.tmp");
        // Draw over the area and a margin round it, as a dialog would.
        setfillstyle(RELLENO_SOLIDO, 13);
        bar(c.left - 3, c.top - 3, c.right + 3, c.bottom + 3);
        const std::vector<unsigned> tapado = ayuda::pantalla_entera();
        restaurapedazo(c.left, c.top, c.right, c.bottom, "area.tmp");

        int distintos = 0;
        for (int y = 0; y < ALTO_PANTALLA; ++y)
            for (int x = 0; x < ANCHO_PANTALLA; ++x) {
                const bool dentro = c.left <= x && x <= c.right && c.top <= y && y <= c.bottom;
                const unsigned esperado = dentro ? dibujo(x, y) : tapado[y * ANCHO_PANTALLA + x];
                distintos += getpixel(x, y) != esperado;
            }
        EXPECT_EQ(distintos, 0);
        EXPECT_TRUE(existe("area.tmp")) << "deleting the dump is the caller's step";
    }
}

TEST_F(Pedazo, RestoreWithAnotherWidthLaysTheWordsOutRowByRow) {
    // Saved as 4 x 2, restored as 2 x 4: the rows wrap at the new width.
    for (int i = 0; i < 8; ++i)
        putpixel(50 + i % 4, 60 + i / 4, i + 1);
    salvapedazo(50, 60, 53, 61, "ancho.tmp");
    restaurapedazo(200, 300, 201, 303, "ancho.tmp");
    std::vector<unsigned> puesto;
    for (int y = 300; y <= 303; ++y)
        for (int x = 200; x <= 201; ++x)
            puesto.push_back(getpixel(x, y));
    EXPECT_EQ(puesto, (std::vector<unsigned>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(Pedazo, ALongerDumpFillsItsAreaAndNoMore) {
    // A 6 x 6 dump restored into 3 x 2: the first six words, three to a row; the rows below
    // and the columns right of the area keep the picture.
    pinta_dibujo();
    salvapedazo(100, 100, 105, 105, "largo.tmp");
    restaurapedazo(300, 200, 302, 201, "largo.tmp");
    for (int y = 198; y <= 205; ++y)
        for (int x = 298; x <= 306; ++x) {
            const bool dentro = 300 <= x && x <= 302 && 200 <= y && y <= 201;
            const int i = (y - 200) * 3 + (x - 300);
            EXPECT_EQ(getpixel(x, y), dentro ? dibujo(100 + i % 6, 100 + i / 6) : dibujo(x, y))
                << x << "," << y;
        }
}

TEST_F(Pedazo, EmptyRectangleRestoresNothing) {
    pinta_dibujo();
    escribe_bytes("vacio.tmp", {3, 0, 4, 0});
    restaurapedazo(10, 10, 9, 20, "vacio.tmp");
    restaurapedazo(10, 10, 20, 9, "vacio.tmp");
    EXPECT_EQ(getpixel(10, 10), dibujo(10, 10));
    EXPECT_EQ(getpixel(9, 10), dibujo(9, 10));
}

TEST_F(Pedazo, ShortOrMissingDumpPaintsOnlyWhatItHolds) {
    struct caso {
        const char* nombre;
        int bytes; // bytes of the 10 x 10 dump kept; -1: no file at all
        int pintados;
    };
    const caso casos[] = {
        {"missing", -1, 0},
        {"empty", 0, 0},
        {"one odd byte", 1, 0},
        {"two and a half rows", 51, 25},
        {"all but the last pixel", 198, 99},
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        pinta_dibujo();
        salvapedazo(40, 40, 49, 49, "corto.tmp");
        std::vector<int> b = bytes_de("corto.tmp");
        ASSERT_EQ(b.size(), 200u);
        if (c.bytes < 0) {
            ASSERT_EQ(dos::unlink("corto.tmp"), 0);
        } else {
            b.resize(static_cast<std::size_t>(c.bytes));
            escribe_bytes("corto.tmp", b);
        }
        setfillstyle(RELLENO_SOLIDO, 13);
        bar(40, 40, 49, 49);
        restaurapedazo(40, 40, 49, 49, "corto.tmp");
        for (int i = 0; i < 100; ++i) {
            const int x = 40 + i % 10, y = 40 + i / 10;
            EXPECT_EQ(getpixel(x, y), i < c.pintados ? dibujo(x, y) : 13u) << x << "," << y;
        }
    }
}

// The current drive A: loses its folder (the diskette is taken out): the dump cannot be made
// there, yet the area still comes back and no file is left anywhere.
TEST_F(Pedazo, DumpTheDriveCannotTakeIsKeptAside) {
    const fs::path diskette = carpeta_ / "diskette";
    fs::create_directories(diskette);
    ::setenv("QUORREL_A", diskette.c_str(), 1);
    arranca();
    ASSERT_EQ(dos::_chdrive(1), 0);
    fs::remove_all(diskette);
    ASSERT_EQ(dos::fopen("borrame.tmp", "wb"), nullptr) << "the drive should refuse the dump";

    pinta_dibujo();
    salvapedazo(170, 190, 465, 310, "borrame.tmp");
    setfillstyle(RELLENO_SOLIDO, 13);
    bar(170, 190, 465, 310);
    restaurapedazo(170, 190, 465, 310, "borrame.tmp");
    dos::unlink("borrame.tmp");
    int distintos = 0;
    for (int y = 190; y <= 310; ++y)
        for (int x = 170; x <= 465; ++x)
            distintos += getpixel(x, y) != dibujo(x, y);
    EXPECT_EQ(distintos, 0);
    EXPECT_TRUE(fs::is_empty(carpeta_)) << "nothing may be left on drive C:";

    // The kept dump went with its restore: painting the name back again changes nothing.
    bar(170, 190, 465, 310);
    restaurapedazo(170, 190, 465, 310, "borrame.tmp");
    EXPECT_EQ(getpixel(300, 250), 13u);
}

TEST_F(Pedazo, SavingAgainOnAWorkingDriveDropsTheDumpKeptAside) {
    const fs::path diskette = carpeta_ / "diskette";
    fs::create_directories(diskette);
    ::setenv("QUORREL_A", diskette.c_str(), 1);
    arranca();
    ASSERT_EQ(dos::_chdrive(1), 0);
    fs::remove_all(diskette);

    putpixel(5, 5, 3);
    salvapedazo(5, 5, 5, 5, "DOBLE.TMP"); // kept aside
    dos::setdisk(2);
    putpixel(5, 5, 6);
    salvapedazo(5, 5, 5, 5, "doble.tmp"); // on C:, the same name in other letters
    putpixel(5, 5, 13);
    restaurapedazo(5, 5, 5, 5, "doble.tmp");
    EXPECT_EQ(getpixel(5, 5), 6u);
}

// A file of a dump's name that the program did not make is never written, read or deleted:
// the dump goes aside, the area still comes back, and deleting the dump leaves that file.
TEST_F(Pedazo, AFileTheProgramDidNotMakeIsNeverTouched) {
    const std::vector<int> suyo = {1, 2, 3, 4, 5};
    escribe_bytes("suyo.tmp", suyo);
    pinta_dibujo();
    salvapedazo(60, 60, 79, 69, "SUYO.TMP");
    EXPECT_EQ(bytes_de("suyo.tmp"), suyo);
    setfillstyle(RELLENO_SOLIDO, 13);
    bar(58, 58, 81, 71);
    restaurapedazo(60, 60, 79, 69, "suyo.tmp");
    EXPECT_TRUE(ayuda::todo_de_color(13, 58, 58, 59, 71)); // outside: as drawn over
    for (int y = 60; y <= 69; ++y)
        for (int x = 60; x <= 79; ++x)
            ASSERT_EQ(getpixel(x, y), dibujo(x, y)) << x << "," << y;
    borra_pedazo("suyo.tmp");
    EXPECT_EQ(bytes_de("suyo.tmp"), suyo);

    // The program's own dump is deleted by name, whatever the case it is given in.
    salvapedazo(0, 0, 3, 3, "propio.tmp");
    ASSERT_TRUE(existe("propio.tmp"));
    borra_pedazo("PROPIO.TMP");
    EXPECT_FALSE(existe("propio.tmp"));

    // A file of the user's that took the dump's place under another case is the user's.
    salvapedazo(0, 0, 3, 3, "propio.tmp");
    ASSERT_TRUE(fs::exists(carpeta_ / "PROPIO.TMP"));
    fs::remove(carpeta_ / "PROPIO.TMP");
    escribe_bytes("propio.tmp", suyo);
    fs::rename(carpeta_ / "PROPIO.TMP", carpeta_ / "propio.tmp");
    borra_pedazo("PROPIO.TMP");
    EXPECT_EQ(bytes_de("propio.tmp"), suyo);
}

// Under a file-size limit the dump cannot be written: the part-written file goes, nothing is
// left, and the program goes on.
TEST_F(Pedazo, ADumpPastAFileSizeLimitLeavesNothing) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            arranca(); // the machine ignores SIGXFSZ from here on
            rlimit limite;
            limite.rlim_cur = limite.rlim_max = 100;
            ::setrlimit(RLIMIT_FSIZE, &limite);
            pinta_dibujo();
            salvapedazo(10, 10, 540, 235, "abrir.tmp");
            std::exit(existe("abrir.tmp") ? 4 : 0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_TRUE(fs::is_empty(carpeta_));
}

// A dump the program holds, whether kept aside or in a file it made, answers to its whole
// name only (in any letters): a name it begins, or one that begins it, finds nothing, paints
// nothing and deletes nothing.
TEST_F(Pedazo, AHeldDumpAnswersToItsWholeNameOnly) {
    const fs::path diskette = carpeta_ / "diskette";
    struct caso {
        const char* guardado;
        const char* pedido;
        bool pinta;
    };
    const caso casos[] = {
        {"A.TMP", "A.TMPX", false}, {"A.TM", "A.TMP", false}, {"A.TMP", "A.TM", false},
        {"AB.TMP", "A", false},     {"A.TMP", "a.tmp", true}, {"abrir.tmp", "ABRIR.TMP", true},
    };
    for (const bool aparte : {true, false}) {
        for (const caso& k : casos) {
            SCOPED_TRACE(std::string(k.guardado) + " asked as " + k.pedido +
                         (aparte ? ", kept aside" : ", in a file"));
            if (aparte) {
                fs::create_directories(diskette);
                ::setenv("QUORREL_A", diskette.c_str(), 1);
            }
            arranca();
            if (aparte) {
                ASSERT_EQ(dos::_chdrive(1), 0);
                fs::remove_all(diskette); // the drive can take no dump: it is kept aside
            }
            putpixel(5, 5, 3);
            salvapedazo(5, 5, 5, 5, k.guardado);
            ASSERT_EQ(existe(k.guardado), !aparte);
            putpixel(5, 5, 13);
            restaurapedazo(5, 5, 5, 5, k.pedido);
            EXPECT_EQ(getpixel(5, 5), k.pinta ? 3u : 13u);
            if (!aparte) {
                borra_pedazo(k.pedido);
                EXPECT_EQ(existe(k.guardado), !k.pinta);
            }
            // Asked for under another name, the dump is still there under its own; one that
            // answered has gone with its restore (kept aside) or its deletion (a file).
            putpixel(5, 5, 13);
            restaurapedazo(5, 5, 5, 5, k.guardado);
            EXPECT_EQ(getpixel(5, 5), k.pinta ? 13u : 3u);
            borra_pedazo(k.guardado);
            ::unsetenv("QUORREL_A");
        }
    }
    EXPECT_TRUE(fs::is_empty(carpeta_));
}

} // namespace
