// The file-open dialog on the headless machine: listing, pages, folders, picking, closing.
#include "filedialog/abrir.h"

#include "editor/globales.h"
#include "filedialog/carpetas.h"
#include "platform/disco.h"
#include "platform/graficos.h"
#include "platform/prueba.h"
#include "platform/texto.h"
#include "ayuda.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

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

TEST_F(Dialogo, AFileWithoutExtensionIsAFolderEntry) {
    archivo("LEEME");
    archivo("LISTA.TXT");
    // LEEME is listed by the folder pass (slot 0) and again as a match (slot 1); LISTA.TXT follows.
    corre(clic_en_entrada(2), "L*.*");
    EXPECT_STREQ(nom_arch_open, "C:\\LISTA.TXT");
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
