// The file-open dialog on the headless machine: listing, pages, folders, picking, closing.
#include "filedialog/abrir.h"

#include "editor/globales.h"
#include "filedialog/carpetas.h"
#include "platform/disk/disco.h"
#include "platform/video/graficos.h"
#include "platform/backends/headless/sin_ventana.h"
#include "platform/core/texto.h"
#include "ayuda.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Entry slot k's middle, where a click hits it.
std::string clic_en_entrada(int k) {
    return "click " + std::to_string(20 + 102 * (k / 6) + 50) + " " +
           std::to_string(65 + 22 * (k % 6) + 10) + "\n";
}
const char* const SIGUIENTE = "click 480 221\n";
const char* const ATRAS = "click 75 221\n";

class Dialogo : public ::testing::Test {
  protected:
    ayuda::carpeta_c unidad_c{"quorrel-dialogo"};
    const fs::path& c = unidad_c.ruta();

    void SetUp() override { unsetenv("QUORREL_A"); }

    void archivo(const fs::path& nombre) { std::ofstream(c / nombre) << "x"; }

    // Runs the dialog from the root of C: over a screen with a known picture, and checks that
    // it leaves the screen as it found it, with no dump behind.
    // The dialog's own dump ABRIR.TMP lies in the listed folder, so patterns leave it out.
    void corre(const std::string& guion, const char* patron) {
        ayuda::arranca_grafico(guion);
        ayuda::pinta_ajedrez();
        copia_texto(nom_arch_open, "etapa0.001");
        abrir(0, 10, 4, 14, "C:\\", patron);
        for (int y = 0; y < ALTO_PANTALLA; y += 3)
            for (int x = 0; x < ANCHO_PANTALLA; x += 3)
                ASSERT_EQ(getpixel(x, y), ayuda::ajedrez(x, y)) << x << "," << y;
        EXPECT_FALSE(fs::exists(c / "ABRIR.TMP"));
        EXPECT_EQ(dos::getdisk(), 2);
    }
};

} // namespace

TEST_F(Dialogo, FoldersComeFirstThenTheMatchingFilesInNameOrder) {
    for (const char* d : {"ZETA", "ALFA", "MEDIO"})
        fs::create_directory(c / d);
    for (const char* f : {"ETAPA3.001", "ETAPA1.001", "ETAPA2.002", "ETAPA.001", "ETAPA9.XYZ"})
        archivo(f);
    archivo("OTRO.001");
    // Slots 0-2 hold the folders, 3 the first file by name: ETAPA.001.
    corre(clic_en_entrada(3), "etapa?.*");
    EXPECT_STREQ(nom_arch_open, "C:\\ETAPA.001");
}

TEST_F(Dialogo, EscClosesWithoutPicking) {
    archivo("ETAPA1.001");
    corre("key esc\n", "*.*");
    EXPECT_STREQ(nom_arch_open, "etapa0.001");
}

TEST_F(Dialogo, PagesOfThirtyForwardAndBack) {
    // 64 files: pages of 30, 30 and 4.
    for (int k = 0; k < 64; ++k) {
        char nombre[16];
        std::snprintf(nombre, sizeof nombre, "F%02d.DAT", k);
        archivo(nombre);
    }
    struct caso {
        std::string guion;
        const char* elegido;
    } casos[] = {
        {clic_en_entrada(29), "C:\\F29.DAT"},
        {SIGUIENTE + clic_en_entrada(0), "C:\\F30.DAT"},
        {std::string(SIGUIENTE) + SIGUIENTE + clic_en_entrada(3), "C:\\F63.DAT"},
        // Next on the last page keeps it.
        {std::string(SIGUIENTE) + SIGUIENTE + SIGUIENTE + clic_en_entrada(0), "C:\\F60.DAT"},
        {std::string(SIGUIENTE) + SIGUIENTE + ATRAS + clic_en_entrada(0), "C:\\F30.DAT"},
        {std::string(SIGUIENTE) + SIGUIENTE + ATRAS + ATRAS + clic_en_entrada(0), "C:\\F00.DAT"},
        // Back on the first page keeps it.
        {ATRAS + clic_en_entrada(5), "C:\\F05.DAT"},
    };
    for (const caso& k : casos) {
        SCOPED_TRACE(k.guion);
        corre(k.guion, "F*.*");
        EXPECT_STREQ(nom_arch_open, k.elegido);
    }
}

// A folder of more than 200 entries lists its first 200: the seventh page holds 20.
TEST_F(Dialogo, AFolderOfMoreThan200EntriesLists200) {
    for (int k = 0; k < 230; ++k) {
        char nombre[16];
        std::snprintf(nombre, sizeof nombre, "F%03d.DAT", k);
        archivo(nombre);
    }
    const std::string septima =
        std::string(SIGUIENTE) + SIGUIENTE + SIGUIENTE + SIGUIENTE + SIGUIENTE + SIGUIENTE;
    corre(septima + clic_en_entrada(19) + "key esc\n", "F*.*");
    EXPECT_STREQ(nom_arch_open, "C:\\F199.DAT");
    corre(septima + clic_en_entrada(20) + "key esc\n", "F*.*");
    EXPECT_STREQ(nom_arch_open, "etapa0.001");
}

// Back from a short last page the page before is whole again: every one of its 30 entries
// answers, the last one too. Esc after the click ends the dialog should the click find nothing.
TEST_F(Dialogo, BackFromAShortLastPageShowsAWholePage) {
    for (int k = 0; k < 64; ++k) {
        char nombre[16];
        std::snprintf(nombre, sizeof nombre, "F%02d.DAT", k);
        archivo(nombre);
    }
    const std::string hasta_la_ultima = std::string(SIGUIENTE) + SIGUIENTE;
    struct caso {
        std::string guion;
        const char* elegido;
    } casos[] = {
        {hasta_la_ultima + ATRAS + clic_en_entrada(29) + "key esc\n", "C:\\F59.DAT"},
        {hasta_la_ultima + ATRAS + clic_en_entrada(4) + "key esc\n", "C:\\F34.DAT"},
        {hasta_la_ultima + SIGUIENTE + ATRAS + clic_en_entrada(17) + "key esc\n", "C:\\F47.DAT"},
        {hasta_la_ultima + ATRAS + SIGUIENTE + clic_en_entrada(3) + "key esc\n", "C:\\F63.DAT"},
    };
    for (const caso& k : casos) {
        SCOPED_TRACE(k.guion);
        corre(k.guion, "F*.*");
        EXPECT_STREQ(nom_arch_open, k.elegido);
    }
}

TEST_F(Dialogo, EntersAFolderAndComesBackUp) {
    fs::create_directories(c / "JUEGOS");
    std::ofstream(c / "JUEGOS" / "ETAPA1.001") << "x";
    archivo("ETAPA2.001");
    // In JUEGOS: ".", "..", then ETAPA1.001.
    corre(clic_en_entrada(0) + clic_en_entrada(2), "ETAPA*.*");
    EXPECT_STREQ(nom_arch_open, "C:\\JUEGOS\\ETAPA1.001");
    EXPECT_STREQ(nuevaruta, "C:\\JUEGOS");
    corre(clic_en_entrada(0) + clic_en_entrada(1) + clic_en_entrada(1), "ETAPA*.*");
    EXPECT_STREQ(nom_arch_open, "C:\\ETAPA2.001");
    EXPECT_STREQ(nuevaruta, "C:\\");
}

// Folders are told from files by their attribute alone: a file without an extension is one
// file entry, and a folder with one is a folder.
TEST_F(Dialogo, AFileWithoutExtensionIsAFileEntry) {
    fs::create_directory(c / "LUGAR.DIR");
    archivo("LEEME");
    archivo("LISTA.TXT");
    const struct {
        int slot;
        const char* elegido; // null: a folder entry, which picks nothing
    } casos[] = {{0, nullptr}, {1, "C:\\LEEME"}, {2, "C:\\LISTA.TXT"}};
    for (const auto& k : casos) {
        SCOPED_TRACE(k.slot);
        corre(clic_en_entrada(k.slot) + (k.elegido == nullptr ? "key esc\n" : ""), "L*.*");
        EXPECT_STREQ(nom_arch_open, k.elegido == nullptr ? "etapa0.001" : k.elegido);
    }
}

TEST_F(Dialogo, EachEntryShowsThePictureOfItsType) {
    const struct {
        const char* icono;
        int color;
    } pinturas[] = {{"exe.icc", 1}, {"cpp.icc", 2},  {"icc.icc", 3},
                    {"fcc.icc", 4}, {"file.icc", 5}, {"folder2.icc", 6}};
    for (const auto& p : pinturas)
        ayuda::escribe_icono_lleno(c / p.icono, p.color);
    fs::create_directory(c / "XDIR");
    for (const char* f : {"X.EXE", "X.CPP", "X.C", "X.ICC", "X.FCC", "X.BAK"})
        archivo(f);
    const fs::path foto = c / "dialogo.png";
    corre("shot " + foto.string() + "\nkey esc\n", "X*.*");
    const ayuda::foto vista(foto);
    // The folder first, then the files by name: X.BAK, X.C, X.CPP, X.EXE, X.FCC, X.ICC.
    const unsigned colores[] = {6, 5, 2, 2, 1, 4, 3};
    for (int k = 0; k < 7; ++k) {
        const int x = 20 + 102 * (k / 6) + 2, y = 65 + 22 * (k % 6) + 2;
        EXPECT_EQ(vista(x, y), colores[k]) << "slot " << k;
    }
}

TEST_F(Dialogo, ALastPageOfOneEntryAnswersOnlyThatEntry) {
    for (int k = 0; k < 31; ++k)
        archivo("F" + std::to_string(100 + k) + ".DAT");
    // Page 2 holds F130.DAT alone: slot 1 is not in the loop, so the click there does nothing.
    corre(std::string(SIGUIENTE) + clic_en_entrada(1) + "key esc\n", "F*.*");
    EXPECT_STREQ(nom_arch_open, "etapa0.001");
    corre(std::string(SIGUIENTE) + clic_en_entrada(0), "F*.*");
    EXPECT_STREQ(nom_arch_open, "C:\\F130.DAT");
}

TEST_F(Dialogo, HoldingNextTurnsPageAfterPageUpToTheLast) {
    for (int k = 0; k < 64; ++k)
        archivo("F" + std::to_string(100 + k) + ".DAT");
    corre("move 480 221\npress\nwait 1000\nrelease\n" + clic_en_entrada(0), "F*.*");
    EXPECT_STREQ(nom_arch_open, "C:\\F160.DAT");
}

TEST_F(Dialogo, TheDisketteButtonListsTheRootOfA) {
    const fs::path a = c / "diskette";
    fs::create_directories(a / "DATOS");
    std::ofstream(a / "ETAPA2.001") << "x";
    setenv("QUORREL_A", a.c_str(), 1);
    // "Disco de 3" and a half spans (130, 32) to (230, 48); in A:\ slot 0 is DATOS.
    corre("click 180 40\n" + clic_en_entrada(1), "ETAPA*.*");
    EXPECT_STREQ(nom_arch_open, "a:\\ETAPA2.001");
    EXPECT_STREQ(nuevaruta, "a:\\");
}

// ---------------------------------------------------------------- what the dialog draws

namespace {

// What a line of text looks like alone over a clean area of `fondo`: the pixels of the
// rectangle, row by row, on a scratch machine (the caller starts its own afterwards).
std::vector<unsigned> linea_limpia(int x, int y, const std::string& texto, int color, int fondo,
                                   int x1, int y1, int x2, int y2) {
    ayuda::arranca_grafico("");
    setfillstyle(RELLENO_SOLIDO, fondo);
    bar(0, 0, ANCHO_PANTALLA - 1, ALTO_PANTALLA - 1);
    settextstyle(LETRA_PEQUENA, HORIZONTAL, 4);
    setcolor(color);
    outtextxy(x, y, texto.c_str());
    return ayuda::region_de_pantalla(x1, y1, x2, y2);
}

std::string cuenta(int n) {
    char texto[32];
    std::snprintf(texto, sizeof texto, "%3i Archivos Encontrados", n);
    return texto;
}

} // namespace

// The counter's place between the page buttons (121..439, 211..231) reads exactly its text
// after every move between folders of 70, 4 and 1 files, whatever stood there before.
TEST_F(Dialogo, TheCounterReadsExactlyItsCountAfterEveryMove) {
    const struct {
        const char* carpeta;
        int archivos;
    } carpetas[] = {{"A70", 70}, {"B4", 4}, {"C1", 1}};
    for (const auto& d : carpetas) {
        fs::create_directory(c / d.carpeta);
        for (int k = 0; k < d.archivos; ++k)
            std::ofstream(c / d.carpeta / ("F" + std::to_string(100 + k) + ".DAT")) << "x";
    }
    // The root lists the three folders; each holds ".", ".." and its files.
    const fs::path fotos[] = {c / "a70.png", c / "b4.png", c / "c1.png"};
    const std::string guion = clic_en_entrada(0) + "shot " + fotos[0].string() + "\n" +
                              clic_en_entrada(1) + clic_en_entrada(1) + "shot " +
                              fotos[1].string() + "\n" + clic_en_entrada(1) + clic_en_entrada(2) +
                              "shot " + fotos[2].string() + "\nkey esc\n";
    corre(guion, "F*.*");
    for (int y = 0; y < ALTO_PANTALLA; ++y)
        for (int x = 0; x < ANCHO_PANTALLA; ++x)
            ASSERT_EQ(getpixel(x, y), ayuda::ajedrez(x, y))
                << "every pixel back, " << x << "," << y;
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(carpetas[k].carpeta);
        const ayuda::foto f(fotos[k]);
        const std::vector<unsigned> esperado =
            linea_limpia(220, 215, cuenta(carpetas[k].archivos), 0, 7, 121, 211, 439, 231);
        EXPECT_EQ(f.region(121, 211, 439, 231), esperado);
    }
}

// A path near 79 characters and a long pattern are cut at the entry area's inside edge (534):
// nothing right of the window's edge (540) changes while the dialog is open, a shorter path
// after it leaves nothing of the longer one, and the screen comes back exactly.
TEST_F(Dialogo, ALongPathLineStaysInTheEntryAreaAndGoesWhenItShortens) {
    const char* const patron = "MMMMMMMM.MMM";
    fs::path carpeta = c;
    std::string largo = "C:";
    for (const char* nombre : {"MMMMMMMM", "MMMMMMMM", "MMMMMMMM", "MMMMMMMM", "MMMMMMMM",
                               "MMMMMMMM", "MMMMMMMM", "MMMMMMMM", "M"}) {
        carpeta /= nombre;
        largo += std::string("\\") + nombre;
    }
    fs::create_directories(carpeta);
    ASSERT_EQ(largo.size(), 76u); // "\.." still fits after it, to go back up
    const std::string corto = largo.substr(0, largo.find_last_of('\\'));
    const fs::path foto_larga = c / "larga.png", foto_corta = c / "corta.png";
    // The root lists MMMMMMMM in slot 0; below it slot 2 is the next folder, slot 1 is "..".
    std::string guion = clic_en_entrada(0);
    for (int k = 1; k < 9; ++k)
        guion += clic_en_entrada(2);
    guion += "shot " + foto_larga.string() + "\n" + clic_en_entrada(1) + "shot " +
             foto_corta.string() + "\nkey esc\n";
    corre(guion, patron);
    for (int y = 0; y < ALTO_PANTALLA; ++y)
        for (int x = 0; x < ANCHO_PANTALLA; ++x)
            ASSERT_EQ(getpixel(x, y), ayuda::ajedrez(x, y))
                << "every pixel back, " << x << "," << y;

    const struct {
        const fs::path& foto;
        const std::string& ruta;
    } vistas[] = {{foto_larga, largo}, {foto_corta, corto}};
    for (const auto& v : vistas) {
        SCOPED_TRACE(v.ruta);
        const ayuda::foto f(v.foto);
        for (int y = 0; y < ALTO_PANTALLA; ++y)
            for (int x = 541; x < ANCHO_PANTALLA; ++x)
                ASSERT_EQ(f(x, y), ayuda::ajedrez(x, y)) << x << "," << y;
        EXPECT_EQ(f.distintos(535, 51, 535, 210, 15), 0) << "the entry area's right edge";
        // The line's band: the path over the cleared area, cut at x 534.
        const std::vector<unsigned> esperado =
            linea_limpia(20, 53, v.ruta + "\\" + patron, 14, 0, 16, 51, 534, 64);
        EXPECT_EQ(f.region(16, 51, 534, 64), esperado);
        EXPECT_GT(f.cuenta(528, 51, 534, 64, 14), 0) << "the line reaches the cut";
    }
}

// The widest names a folder can hold (twelve of the widest letters) stay whole inside their
// entries, resting and under the pointer.
TEST_F(Dialogo, TheWidestNamesStayWholeInsideTheirEntries) {
    const char* const nombres[] = {"%%%%%%%%.%%%", "@@@@@@@@.@@@", "MMMMMMMM.MMM", "WWWWWWWW.WWW"};
    fs::create_directory(c / "NOMBRES");
    for (const char* n : nombres)
        std::ofstream(c / "NOMBRES" / n) << "x";
    const fs::path foto = c / "nombres.png";
    // In NOMBRES: ".", "..", then the four names in slots 2 to 5; the pointer rests on slot 3.
    corre(clic_en_entrada(0) + "move 70 141\nshot " + foto.string() + "\nkey esc\n", "*.*");
    const ayuda::foto f(foto);
    // Only the first column is filled: the area right of it shows nothing but the names.
    constexpr int ANCHO = 140;
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(nombres[k]);
        const int x1 = 20, y1 = 65 + 22 * (k + 2);
        const int color = k == 1 ? 14 : 10; // under the pointer: yellow on red
        const std::vector<unsigned> solo =
            linea_limpia(x1 + 25, y1 + 5, nombres[k], color, 0, x1, y1, x1 + ANCHO, y1 + 20);
        std::set<ayuda::punto> esperado, visto;
        for (int y = y1; y <= y1 + 20; ++y)
            for (int x = x1; x <= x1 + ANCHO; ++x) {
                if (solo[(y - y1) * (ANCHO + 1) + (x - x1)] == static_cast<unsigned>(color))
                    esperado.insert({x, y});
                if (f(x, y) == static_cast<unsigned>(color)) visto.insert({x, y});
            }
        ASSERT_FALSE(esperado.empty());
        EXPECT_EQ(visto, esperado);
        for (const ayuda::punto& p : esperado) {
            EXPECT_GT(p.first, x1);
            EXPECT_LT(p.first, x1 + 100);
        }
    }
}
