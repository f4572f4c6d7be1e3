// Tests of the unsaved mark and the window title: the mark follows the grid's codes against
// those last saved, opened or started new; the title names the stage once it has a name.
#include "editor/cambios.h"

#include "ayuda.h"
#include "editor/abrir_etapa.h"
#include "editor/editor.h"
#include "editor/etapa.h"
#include "editor/globales.h"
#include "platform/core/texto.h"

#include <string>

namespace {

namespace fs = std::filesystem;

class Cambios : public ::testing::Test {
  protected:
    ayuda::carpeta_c c_{"cambios"};

    void SetUp() override { unsetenv("QUORREL_A"); }

    // A fresh machine with an empty, unnamed grid as the editor starts it.
    static void arranca(const std::string& guion) {
        ayuda::arranca_grafico(guion);
        for (int k = 0; k < CELDAS; ++k)
            arreglo[k].inttag2 = 0;
        nom_arch_open[0] = '\0';
        mietapa = etapa{};
        dispone_pantalla();
    }

    static void pinta(int slot, std::int16_t codigo) {
        arreglo[slot].inttag2 = codigo;
        refresca_titulo();
    }

    std::string con_nombre(const char* dos, const char* host, bool marca) const {
        return std::string(marca ? "*" : "") + "Quorrel Editor 1.0 - " + dos + " (" +
               (fs::canonical(c_.ruta()) / host).string() + ")";
    }
};

TEST_F(Cambios, TitleShowsTheNameAndTheMarkWhileTheGridDiffers) {
    arranca("");
    EXPECT_EQ(prueba::titulo(), "Quorrel Editor 1.0");
    EXPECT_FALSE(hay_cambios());
    pinta(0, 2);
    EXPECT_TRUE(hay_cambios());
    EXPECT_EQ(prueba::titulo(), "*Quorrel Editor 1.0");
    pinta(0, 0); // painted back as it was: nothing to save
    EXPECT_FALSE(hay_cambios());
    EXPECT_EQ(prueba::titulo(), "Quorrel Editor 1.0");

    pinta(14, 7);
    copia_texto(nom_arch_open, "etapa1.001");
    guarda(&arreglo[270]);
    EXPECT_FALSE(hay_cambios());
    EXPECT_EQ(prueba::titulo(), con_nombre("C:\\ETAPA1.001", "ETAPA1.001", false));
    pinta(14, 8);
    EXPECT_EQ(prueba::titulo(), con_nombre("C:\\ETAPA1.001", "ETAPA1.001", true));
    pinta(14, 7); // back to what was saved
    EXPECT_EQ(prueba::titulo(), con_nombre("C:\\ETAPA1.001", "ETAPA1.001", false));

    // A name DOS cannot hold names no file: the title shows none.
    copia_texto(nom_arch_open, "ETAPA12345.001");
    pinta(3, 1);
    EXPECT_EQ(prueba::titulo(), "*Quorrel Editor 1.0");
}

// A name in a folder that is missing has no path to show; once the folder appears, the next
// good save shows it.
TEST_F(Cambios, TheTitleShowsThePathOnceASaveFindsTheFolder) {
    arranca("click 310 288\n"); // ACEPTAR in the box that says the folder is missing
    copia_texto(nom_arch_open, "SUB\\ETAPA1.001");
    pinta(14, 7);
    guarda(&arreglo[270]);
    EXPECT_EQ(prueba::titulo(), "*Quorrel Editor 1.0");
    fs::create_directory(c_.ruta() / "SUB");
    guarda(&arreglo[270]);
    EXPECT_EQ(prueba::titulo(), con_nombre("C:\\SUB\\ETAPA1.001", "SUB/ETAPA1.001", false));
}

TEST_F(Cambios, OpenedAndNewStagesAreUnchangedUntilPainted) {
    fs::create_directory(c_.ruta() / "sub");
    {
        std::ofstream f(c_.ruta() / "sub" / "etapa2.001", std::ios::binary);
        for (int k = 0; k < CELDAS; ++k)
            f.write("\x01\x00", 2); // leaves everywhere
    }
    // The dialog lists the folder SUB first; inside it ".", ".." and then the file.
    arranca("click 70 75\nclick 70 119\n");
    pinta(5, 3);
    abrir_etapa(&arreglo[271]);
    EXPECT_EQ(arreglo[5].inttag2, 1);
    EXPECT_FALSE(hay_cambios());
    EXPECT_EQ(prueba::titulo(), con_nombre("C:\\SUB\\ETAPA2.001", "sub/etapa2.001", false));
    pinta(5, 0);
    EXPECT_TRUE(hay_cambios());

    prueba::arranca("type etapa3.001\nkey enter\n");
    nuevo(&arreglo[272]);
    refresca_titulo();
    EXPECT_FALSE(hay_cambios());
    EXPECT_EQ(prueba::titulo(), con_nombre("C:\\ETAPA3.001", "ETAPA3.001", false));
}

} // namespace
