// The file dialog's folder, drive and page actions and its entry sort.
#include "filedialog/carpetas.h"

#include "platform/disk/disco.h"
#include "platform/video/graficos.h"
#include "platform/backends/headless/sin_ventana.h"
#include "platform/core/texto.h"
#include "platform/disk/unidades.h"
#include "ayuda.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Drive C: and drive A: as fresh host folders, with JUEGOS\NIVELES on C: and DATOS on A:.
class Carpetas : public ::testing::Test {
  protected:
    // Declared before raiz, which is a reference into this object: members are initialised in
    // declaration order.
    const ayuda::carpeta_temporal temporal_{"quorrel-carpetas"};
    const fs::path& raiz = temporal_.ruta();

    // Both host folders exist and are named in the environment before the machine starts. The
    // global filepath gets its pattern again for each test, so a test can tell whether an action
    // changed it.
    void SetUp() override {
        fs::create_directories(raiz / "c" / "JUEGOS" / "NIVELES");
        fs::create_directories(raiz / "c" / "JUEGOS" / "EDIT");
        fs::create_directories(raiz / "a" / "DATOS");
        setenv("QUORREL_C", (raiz / "c").c_str(), 1);
        setenv("QUORREL_A", (raiz / "a").c_str(), 1);
        prueba::arranca("");
        copia_texto(filepath, "etapa?.*");
    }
};

// Puts the dialog's path and the current directory at the same place, then passes carpeta a button
// that was never placed on screen: only its caption is filled in, with the name of the entry to
// enter.
char entra(const char* desde, const char* nombre) {
    copia_texto(nuevaruta, desde);
    dos::chdir(nuevaruta);
    cboton entrada;
    copia_texto(entrada.caption_, nombre);
    return carpeta(&entrada);
}

} // namespace

TEST_F(Carpetas, EntersAFolderOrItsParentWithOneBackslashAndKeepsThePattern) {
    struct caso {
        const char* desde;
        const char* nombre;
        // Expected nuevaruta, compared with case. Going down keeps the drive letter as given and
        // adds a backslash only if the path lacks one, so "a:\" gives "a:\DATOS"; going up to the
        // diskette's root gives "A:\".
        const char* llega;
    } casos[] = {
        {"C:\\JUEGOS", "NIVELES", "C:\\JUEGOS\\NIVELES"},
        {"a:\\", "DATOS", "a:\\DATOS"},
        {"C:\\JUEGOS\\NIVELES", "..", "C:\\JUEGOS"},
        {"a:\\DATOS", "..", "A:\\"},
        {"C:\\JUEGOS", ".", "C:\\JUEGOS\\."},
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(std::string(c.desde) + " + " + c.nombre);
        EXPECT_EQ(entra(c.desde, c.nombre), 'i');
        EXPECT_STREQ(nuevaruta, c.llega);
        EXPECT_STREQ(filepath, "etapa?.*");
    }
}

TEST_F(Carpetas, ParentOfADiskettePathIsFoundWhateverTheCurrentDrive) {
    // Drives count from 0 here, so 2 is C:. The chdir inside entra names a: but leaves C: current,
    // which the last check confirms.
    dos::setdisk(2);
    entra("a:\\DATOS", "..");
    EXPECT_STREQ(nuevaruta, "A:\\");
    EXPECT_EQ(dos::getdisk(), 2);
}

TEST_F(Carpetas, APathThatWouldNotFitIsNotEntered) {
    // 10 + 60 = 70 characters; a backslash and the 13 of the name would make 84.
    const std::string largo = "C:\\JUEGOS\\" + std::string(60, 'X');
    copia_texto(nuevaruta, largo.c_str());
    cboton entrada;
    copia_texto(entrada.caption_, "NIVELES12.ABC");
    EXPECT_EQ(carpeta(&entrada), 'i');
    EXPECT_EQ(std::string(nuevaruta), largo);
    EXPECT_STREQ(filepath, "etapa?.*");
}

TEST_F(Carpetas, HardDiskGoesBackToTheStartFolder) {
    copia_texto(laruta, "C:\\JUEGOS\\EDIT");
    copia_texto(nuevaruta, "a:\\DATOS");
    // _chdrive counts from 1, unlike getdisk: 1 selects A:, and the 2 expected below is C:.
    dos::_chdrive(1);
    EXPECT_EQ(discoduro(nullptr), 'i');
    EXPECT_STREQ(nuevaruta, "C:\\JUEGOS\\EDIT");
    EXPECT_EQ(dos::getdisk(), 2);
}

TEST_F(Carpetas, DisketteWithADriveGoesToItsRoot) {
    copia_texto(nuevaruta, "C:\\JUEGOS");
    EXPECT_EQ(disco(nullptr), 'i');
    EXPECT_STREQ(nuevaruta, "a:\\");
    EXPECT_EQ(dos::getdisk(), 0);
}

TEST_F(Carpetas, DisketteWithoutADriveShowsTheBoxAndKeepsThePath) {
    unsetenv("QUORREL_A");
    // The box's ACEPTAR button spans (267, 270) to (357, 305).
    const fs::path foto = raiz / "caja.png";
    // Restarts the machine after the drive is unset, with a script that photographs the screen
    // before its click closes the box. The paths are set after this restart.
    ayuda::arranca_grafico("shot " + foto.string() + "\nclick 300 285\n");
    copia_texto(filepath, "etapa?.*");
    copia_texto(nuevaruta, "C:\\JUEGOS");
    EXPECT_EQ(disco(nullptr), 'i');
    EXPECT_STREQ(nuevaruta, "C:\\JUEGOS");
    EXPECT_EQ(dos::getdisk(), 2);
    EXPECT_FALSE(fs::exists(raiz / "c" / "BORRAME.TMP"));
    // The box was there while the script clicked: its light-grey body at (300, 260).
    EXPECT_EQ(ayuda::foto(foto)(300, 260), 7u);
}

// A result of 1 means the pair is out of order; equal names give 0 in both directions.
TEST(Comparaciones, AscendingAndDescendingAreMirrors) {
    EXPECT_EQ(ascendentecad("B", "A"), 1);
    EXPECT_EQ(ascendentecad("A", "B"), 0);
    EXPECT_EQ(descendentecad("A", "B"), 1);
    EXPECT_EQ(descendentecad("B", "A"), 0);
    EXPECT_EQ(ascendentecad("A", "A"), 0);
    EXPECT_EQ(descendentecad("A", "A"), 0);
}

// Type 6 entries stay where they are, even unsorted (ZETA before ALFA). The others sort by name
// and not by type: X.C, A.EXE, M.ICC with types 2, 0, 3 become A.EXE, M.ICC, X.C.
TEST(Orden, FoldersKeepTheirPlaceAndTheRestComesInNameOrder) {
    struct caso {
        std::vector<std::string> nombres;
        std::vector<std::int16_t> tipos;
        std::vector<std::string> quedan;
    } casos[] = {
        {{"B.TXT", "A.TXT"}, {5, 5}, {"A.TXT", "B.TXT"}},
        {{"ZETA", "ALFA"}, {6, 6}, {"ZETA", "ALFA"}},
        {{".", "..", "ZETA", "ALFA", "X.C", "A.EXE", "M.ICC"},
         {6, 6, 6, 6, 2, 0, 3},
         {".", "..", "ZETA", "ALFA", "A.EXE", "M.ICC", "X.C"}},
        {{"B.TXT"}, {5}, {"B.TXT"}},
        {{}, {}, {}},
    };
    for (caso& c : casos) {
        std::vector<char*> p;
        std::vector<std::int16_t*> t;
        // The pointers lead into the case's own vectors, which must not be resized while p and t
        // are in use.
        for (std::size_t k = 0; k < c.nombres.size(); ++k) {
            p.push_back(c.nombres[k].data());
            t.push_back(&c.tipos[k]);
        }
        // Copied so the last check can tell moved pointers from overwritten type values.
        const std::vector<std::int16_t> tipos_antes = c.tipos;
        ordenarcad(p.data(), ascendentecad, static_cast<std::int16_t>(p.size()), t.data());
        std::vector<std::string> quedan(p.begin(), p.end());
        EXPECT_EQ(quedan, c.quedan);
        // The types travel with their names.
        for (std::size_t k = 0; k < p.size(); ++k) {
            // The distance from the start of tipos is the entry's original index. In the first
            // case t[0] ends at tipos[1], so p[0] must be the very pointer to nombres[1], not just
            // equal text.
            const std::size_t origen = static_cast<std::size_t>(t[k] - c.tipos.data());
            EXPECT_EQ(p[k], c.nombres[origen].data());
            EXPECT_EQ(*t[k], tipos_antes[origen]);
        }
    }
}
