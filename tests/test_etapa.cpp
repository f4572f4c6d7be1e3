// Tests of the stage file: the byte layout, saving (and its failures), the new-stage tool, the
// file-picked action, and one whole run of the editor that paints and saves a stage.
#include "editor/etapa.h"

#include "editor/editor.h"
#include "editor/globales.h"
#include "editor/herramientas.h"
#include "platform/backends/headless/archivo_png.h"
#include "platform/bios/dos.h"
#include "platform/video/graficos.h"
#include "platform/backends/headless/sin_ventana.h"
#include "platform/core/texto.h"
#include "tests/archivo_etapa.h"
#include "tests/ayuda.h"

#include "ayuda.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using archivo_etapa::busca;
using archivo_etapa::bytes;
using archivo_etapa::etapa_con;
using archivo_etapa::lee_archivo;
using archivo_etapa::mayusculas;

// The message box of a failed save: a click on its ACEPTAR button closes it. The key after
// the click reaches the program only once a box has taken the click.
constexpr const char* CIERRA_AVISO = "click 310 288\nkey 'q'\n";
// The same when the name is missing or refused: the name field follows, and Esc leaves it.
constexpr const char* CIERRA_AVISO_Y_CAMPO = "click 310 288\nkey esc\nkey 'q'\n";

bool aviso_cerrado() {
    return dos::kbhit() && dos::getch() == 'q';
}

void escribe_archivo(const fs::path& ruta, const bytes& contenido) {
    std::ofstream f(ruta, std::ios::binary);
    f.write(reinterpret_cast<const char*>(contenido.data()),
            static_cast<std::streamsize>(contenido.size()));
}

// Names in a folder, upper-cased: DOS names match without regard to case.
std::set<std::string> nombres(const fs::path& carpeta) {
    std::set<std::string> todos;
    for (const auto& e : fs::directory_iterator(carpeta))
        todos.insert(mayusculas(e.path().filename().string()));
    return todos;
}

class Etapa : public ::testing::Test {
  protected:
    void SetUp() override {
        ::setenv("QUORREL_C", carpeta_.c_str(), 1);
        ::unsetenv("QUORREL_A");
    }

    // A fresh machine in graphics mode with the grid laid out and every cell empty.
    static void arranca(const std::string& guion) {
        prueba::arranca(guion);
        std::int16_t controlador = 0, modo = 0;
        initgraph(&controlador, &modo, "");
        dispone_rejilla();
        for (int k = 0; k < CELDAS; ++k) {
            copia_texto(arreglo[k].icon, "ninguno");
            arreglo[k].inttag2 = 0;
        }
        nom_arch_open[0] = '\0';
        mietapa = etapa{};
    }

    const ayuda::carpeta_temporal temporal_{"etapa"}, temporal_fotos_{"etapa_fotos"};
    const fs::path& carpeta_ = temporal_.ruta();
    const fs::path& fotos_ = temporal_fotos_.ruta();
};

TEST_F(Etapa, EachCellLandsAtItsOffsetLowByteFirst) {
    struct caso {
        const char* nombre;
        int slot;
        std::int16_t codigo;
        int desplazamiento;
    };
    const caso casos[] = {
        {"top left", 0, 7, 0},
        {"below the top left", 1, 7, 40},
        {"right of the top left", 13, 7, 2},
        {"bottom right", 259, 7, 518},
        {"creature 1 at the top left", 0, 21, 0},
        {"row 5, column 8", 8 * 13 + 5, 36, 40 * 5 + 2 * 8},
        {"a code with a high byte", 30, 0x1234, 40 * 4 + 2 * 2},
        {"a negative code", 200, -2, 40 * 5 + 2 * 15},
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        arranca("");
        copia_texto(nom_arch_open, "ETAPA1.001");
        arreglo[c.slot].inttag2 = c.codigo;
        EXPECT_EQ(guarda(&arreglo[270]), 'z');
        const bytes archivo = lee_archivo(busca(carpeta_, "ETAPA1.001"));
        bytes esperado(BYTES_ETAPA, 0);
        const auto valor = static_cast<std::uint16_t>(c.codigo);
        esperado[c.desplazamiento] = static_cast<unsigned char>(valor & 0xFF);
        esperado[c.desplazamiento + 1] = static_cast<unsigned char>(valor >> 8);
        EXPECT_EQ(archivo, esperado);
        EXPECT_EQ(mietapa.matriz[c.slot % FILAS][c.slot / FILAS], c.codigo);
    }
    // The record's bytes, as the save writes them: the creature at the top left, and a
    // negative code in the last entry.
    etapa e{};
    e.matriz[0][0] = 21;
    e.matriz[12][19] = -2;
    unsigned char b[BYTES_ETAPA];
    bytes_de_etapa(e, b);
    EXPECT_EQ(b[0], 0x15);
    EXPECT_EQ(b[1], 0x00);
    EXPECT_EQ(b[518], 0xFE);
    EXPECT_EQ(b[519], 0xFF);
}

TEST_F(Etapa, TwoSavesWithoutPaintingAreIdentical) {
    arranca("");
    copia_texto(nom_arch_open, "ETAPA3.001");
    for (int k = 0; k < CELDAS; ++k)
        arreglo[k].inttag2 = static_cast<std::int16_t>(k % 36 + 1);
    guarda(&arreglo[270]);
    const bytes primero = lee_archivo(busca(carpeta_, "ETAPA3.001"));
    guarda(&arreglo[270]);
    EXPECT_EQ(lee_archivo(busca(carpeta_, "ETAPA3.001")), primero);
    ASSERT_EQ(primero.size(), static_cast<std::size_t>(BYTES_ETAPA));
    EXPECT_EQ(primero[40 * 12 + 2 * 19], 259 % 36 + 1);
    EXPECT_EQ(nombres(carpeta_), std::set<std::string>{"ETAPA3.001"});
}

TEST_F(Etapa, SaveReplacesAnOlderStageWhole) {
    arranca("");
    escribe_archivo(carpeta_ / "ETAPA4.001", bytes(700, 0xEE));
    copia_texto(nom_arch_open, "etapa4.001");
    arreglo[14].inttag2 = 19;
    guarda(&arreglo[270]);
    EXPECT_EQ(lee_archivo(busca(carpeta_, "ETAPA4.001")), etapa_con({{14, 19}}));
    EXPECT_EQ(nombres(carpeta_), std::set<std::string>{"ETAPA4.001"});
}

// Every way a save can fail shows the box with its own reason and writes nothing; the grid
// and the record keep what the save took from the cells.
TEST_F(Etapa, FailedSaveShowsWhyAndChangesNothing) {
    struct caso {
        const char* nombre;
        const char* archivo;
        void (*prepara)(const fs::path& carpeta);
        const char* cierre;
    };
    const caso casos[] = {
        {"never named", "", [](const fs::path&) {}, CIERRA_AVISO_Y_CAMPO},
        {"a folder of that name", "ETAPA2.001",
         [](const fs::path& c) { fs::create_directory(c / "ETAPA2.001"); }, CIERRA_AVISO},
        {"a read-only file", "ETAPA3.001",
         [](const fs::path& c) {
             escribe_archivo(c / "ETAPA3.001", bytes(520, 0xAB));
             ::chmod((c / "ETAPA3.001").c_str(), 0444);
         },
         CIERRA_AVISO},
        {"a name DOS cannot hold", "ETA*PA.001", [](const fs::path&) {}, CIERRA_AVISO_Y_CAMPO},
        {"a drive that is not there", "A:\\ETAPA.001", [](const fs::path&) {}, CIERRA_AVISO},
    };
    std::vector<std::vector<std::uint32_t>> motivos;
    for (const caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const std::string foto = (fotos_ / (std::to_string(motivos.size()) + ".png")).string();
        arranca("shot " + foto + "\n" + c.cierre);
        c.prepara(carpeta_);
        const std::set<std::string> antes_nombres = nombres(carpeta_);
        const fs::path viejo = c.archivo[0] ? busca(carpeta_, c.archivo) : fs::path();
        const bytes antes_bytes =
            viejo.empty() || fs::is_directory(viejo) ? bytes() : lee_archivo(viejo);
        copia_texto(nom_arch_open, c.archivo);
        arreglo[5].inttag2 = 33;
        putpixel(0, 479, 7); // a known light grey to compare the box body with
        int ancho = 0, alto = 0;
        const std::vector<std::uint32_t> pantalla_antes = prueba::imagen(ancho, alto);

        EXPECT_EQ(guarda(&arreglo[270]), 'z');

        EXPECT_TRUE(aviso_cerrado());
        // The box put the screen back; a name field stays in the panel, below row 420.
        const std::vector<std::uint32_t> despues = prueba::imagen(ancho, alto);
        EXPECT_TRUE(
            std::equal(despues.begin(), despues.begin() + 421 * 640, pantalla_antes.begin()));
        EXPECT_EQ(nombres(carpeta_), antes_nombres);
        if (!antes_bytes.empty()) {
            EXPECT_EQ(lee_archivo(viejo), antes_bytes);
        }
        EXPECT_EQ(arreglo[5].inttag2, 33);
        EXPECT_EQ(mietapa.matriz[5][0], 33);
        EXPECT_STREQ(nom_arch_open, c.archivo);

        png::imagen shot;
        ASSERT_EQ(png::lee(foto, shot), "");
        ASSERT_EQ(shot.ancho, 640);
        const auto rgb = [&](int x, int y) { return shot.pixeles[y * 640 + x] & 0xFFFFFFu; };
        const std::uint32_t gris = pantalla_antes[479 * 640 + 0];
        EXPECT_EQ(rgb(180, 300), gris); // the box's body, from (170, 190) to (465, 310)
        EXPECT_EQ(rgb(464, 300), gris);
        EXPECT_NE(rgb(180, 300), pantalla_antes[300 * 640 + 180]);
        // Both lines of text are drawn inside the box, and the second names the reason.
        std::vector<std::uint32_t> linea1, linea2;
        for (int y = 220; y < 238; ++y)
            for (int x = 210; x < 465; ++x)
                linea1.push_back(rgb(x, y));
        for (int y = 240; y < 258; ++y)
            for (int x = 210; x < 465; ++x)
                linea2.push_back(rgb(x, y));
        EXPECT_NE(std::count(linea1.begin(), linea1.end(), gris), std::ssize(linea1));
        EXPECT_NE(std::count(linea2.begin(), linea2.end(), gris), std::ssize(linea2));
        // Nothing of the text runs past the box's right edge.
        for (int y = 220; y < 258; ++y)
            EXPECT_EQ(rgb(464, y), gris) << y;
        for (const auto& otro : motivos)
            EXPECT_NE(linea2, otro);
        motivos.push_back(linea2);
        fs::remove_all(carpeta_);
        fs::create_directories(carpeta_);
    }
}

TEST_F(Etapa, SaveAfterAFailureTriesAgain) {
    arranca(CIERRA_AVISO);
    fs::create_directory(carpeta_ / "ETAPA6.001");
    copia_texto(nom_arch_open, "ETAPA6.001");
    arreglo[259].inttag2 = 20;
    guarda(&arreglo[270]); // the box, closed by the script's click
    fs::remove(carpeta_ / "ETAPA6.001");
    guarda(&arreglo[270]); // silent now: a box would wait for a click the script lacks
    EXPECT_TRUE(aviso_cerrado());
    EXPECT_EQ(lee_archivo(busca(carpeta_, "ETAPA6.001")), etapa_con({{259, 20}}));
}

// A disk that fills up part-way through the write, or a file-size limit of nothing at all
// (ulimit -f 0), with SIGXFSZ at its default: the box says so and the old stage survives whole.
TEST_F(Etapa, SaveThatFailsPartWayKeepsTheOldFile) {
    const bytes viejo(BYTES_ETAPA, 0xAB);
    for (const rlim_t tope : {rlim_t{100}, rlim_t{0}}) {
        SCOPED_TRACE(tope);
        escribe_archivo(carpeta_ / "ETAPA5.001", viejo);
        const pid_t hijo = ::fork();
        ASSERT_GE(hijo, 0);
        if (hijo == 0) {
            std::signal(SIGXFSZ, SIG_DFL); // the machine itself keeps the limit from killing it
            const rlimit limite{tope, tope};
            ::setrlimit(RLIMIT_FSIZE, &limite);
            arranca(CIERRA_AVISO);
            copia_texto(nom_arch_open, "ETAPA5.001");
            for (int k = 0; k < CELDAS; ++k)
                arreglo[k].inttag2 = 1;
            guarda(&arreglo[270]);
            ::_exit(aviso_cerrado() ? 0 : 4);
        }
        int estado = 0;
        ASSERT_EQ(::waitpid(hijo, &estado, 0), hijo);
        ASSERT_TRUE(WIFEXITED(estado));
        EXPECT_EQ(WEXITSTATUS(estado), 0); // 4: no box was shown
        EXPECT_EQ(lee_archivo(carpeta_ / "ETAPA5.001"), viejo);
        EXPECT_EQ(nombres(carpeta_), std::set<std::string>{"ETAPA5.001"});
    }
}

TEST_F(Etapa, NewStageClearsPaintedCellsAndTakesTheTypedName) {
    arranca("type etapa1.001\nkey enter\n");
    copia_texto(arreglo[0].icon, ""); // erased: counts as painted
    copia_texto(arreglo[14].icon, "metal3.icc");
    arreglo[14].inttag2 = 4;
    arreglo[100].inttag2 = 9; // odd, but "ninguno" cells are left alone
    mietapa.matriz[3][3] = 12;
    // Under the name field: a chequer standing for the panel and the eraser's edge.
    for (int y = 420; y < 480; ++y)
        for (int x = 280; x < 460; ++x)
            putpixel(x, y, static_cast<int>(ayuda::ajedrez(x, y)));
    const std::vector<unsigned> panel = ayuda::region_de_pantalla(280, 420, 459, 479);
    EXPECT_EQ(nuevo(&arreglo[272]), 'd');
    EXPECT_STREQ(nom_arch_open, "ETAPA1.001");
    EXPECT_STREQ(arreglo[0].icon, "ninguno");
    EXPECT_STREQ(arreglo[14].icon, "ninguno");
    EXPECT_EQ(arreglo[14].inttag2, 0);
    EXPECT_EQ(arreglo[100].inttag2, 9);
    EXPECT_EQ(mietapa.matriz[3][3], 0);
    // The field is gone from the panel, its name with it: what it covered shows again.
    EXPECT_EQ(ayuda::region_de_pantalla(280, 420, 459, 479), panel);
}

TEST_F(Etapa, NewStageRedrawsOnlyCellsThatAreNotEmpty) {
    // A cell picture of solid red, made here.
    bytes rojo;
    for (int i = 0; i < 32 * 32; ++i)
        rojo.insert(rojo.end(), {4, 0});
    escribe_archivo(carpeta_ / "ROJO.ICC", rojo);
    arranca("key enter\n");
    copia_texto(arreglo[0].icon, "rojo.icc");
    arreglo[0].actualizar();
    ASSERT_EQ(getpixel(10, 10), 4u);
    setfillstyle(RELLENO_SOLIDO, 4); // paint over an empty cell: no redraw must wipe it
    bar(34, 2, 65, 33);
    nuevo(&arreglo[272]);
    EXPECT_EQ(getpixel(10, 10), 0u);
    EXPECT_EQ(getpixel(50, 20), 4u);
}

// The new stage's name: a stage name is taken; any other is refused with a box that says which
// names are stages, and asked again; Esc takes the new stage back, grid and name.
TEST_F(Etapa, SavingAfterNewStage) {
    bytes metal_en_40(BYTES_ETAPA, 0);
    metal_en_40[40 * (40 % FILAS) + 2 * (40 / FILAS)] = 5;
    struct caso {
        const char* nombre;
        std::string guion;
        const char* archivo;
        bytes guardado;
    };
    const caso casos[] = {
        {"typed name, all zero", "type ETAPA1.001\nkey enter\n", "ETAPA1.001",
         bytes(BYTES_ETAPA, 0)},
        {"a name without an extension", "type etapa3\nkey enter\n", "ETAPA3",
         bytes(BYTES_ETAPA, 0)},
        {"Esc: the old grid under the old name", "type abc\nkey esc\n", "ETAPA5.001", metal_en_40},
        {"not a stage's name, then one",
         "type castillo\nkey enter\nclick 310 288\ntype etapa2.001\nkey enter\n", "ETAPA2.001",
         bytes(BYTES_ETAPA, 0)},
        {"a name of too many letters, then Esc (ACEPTAR) and Esc in the field",
         "type etapa10\nkey enter\nkey esc\nkey esc\n", "ETAPA5.001", metal_en_40},
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        arranca(c.guion);
        copia_texto(nom_arch_open, "etapa5.001");
        pon_codigo(arreglo[40], 5);
        nuevo(&arreglo[272]);
        guarda(&arreglo[270]);
        EXPECT_EQ(lee_archivo(busca(carpeta_, c.archivo)), c.guardado);
        EXPECT_EQ(nombres(carpeta_), std::set<std::string>{c.archivo});
        fs::remove(busca(carpeta_, c.archivo));
    }
}

TEST_F(Etapa, EmptyNameFromNewStageSavesNothing) {
    arranca(std::string("key enter\n") + CIERRA_AVISO_Y_CAMPO);
    nuevo(&arreglo[272]);
    EXPECT_STREQ(nom_arch_open, "");
    guarda(&arreglo[270]);
    EXPECT_TRUE(aviso_cerrado());
    EXPECT_TRUE(nombres(carpeta_).empty());
}

TEST_F(Etapa, FilePickedJoinsFolderAndNameWithOneBackslash) {
    struct caso {
        const char* carpeta;
        const char* archivo;
        const char* esperado;
    };
    const std::string larga = "C:\\" + std::string(94, 'X');
    const caso casos[] = {
        {"A:\\", "ETAPA2.001", "A:\\ETAPA2.001"},
        {"C:\\GAMES\\EDIT", "ETAPA1.001", "C:\\GAMES\\EDIT\\ETAPA1.001"},
        {"C:\\GAMES\\EDIT\\", "ETAPA1.001", "C:\\GAMES\\EDIT\\ETAPA1.001"},
        {"", "ETAPA1.001", "\\ETAPA1.001"},
        {larga.c_str(), "ETAPA1.001", ""}, // would not fit: no cut-off name
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(c.carpeta);
        cboton entrada;
        entrada.settag(c.carpeta);
        copia_texto(entrada.caption_, c.archivo);
        copia_texto(nom_arch_open, "previo");
        EXPECT_EQ(abrir(&entrada), 's');
        EXPECT_STREQ(nom_arch_open, c.esperado);
    }
}

// The whole editor, as a user runs it: new stage, name, paint, save, quit.
TEST(EditorGuarda, PaintedStageIsSavedByteForByte) {
    const ayuda::carpeta_temporal temporal("etapa_editor");
    const fs::path& carpeta = temporal.ruta();
    const fs::path guion = carpeta.string() + ".txt";
    {
        std::ofstream g(guion);
        g << "click 516 456\n" // new stage
             "type etapa7.001\n"
             "key enter\n"
             "click 76 456\n"  // metal 1: code 2
             "click 18 18\n"   // slot 0
             "click 50 50\n"   // slot 14 (column 1, row 1)
             "click 76 456\n"  // metal 2: code 3
             "click 50 18\n"   // slot 13
             "click 236 456\n" // creature 1: code 21
             "click 626 402\n" // slot 259
             "click 156 456\n" // fence: code 18
             "click 114 210\n" // column 3, row 6: slot 45
             "click 396 456\n" // eraser
             "click 50 50\n"   // slot 14 back to 0
             "click 436 456\n" // save
             "key esc\n"       // quit
             "key enter\n";    // the closing text's key
    }
    const std::string orden = std::string("QUORREL_VIDEO=headless QUORREL_SCRIPT='") +
                              guion.string() + "' QUORREL_C='" + carpeta.string() + "' '" +
                              QUOREDIT_BIN + "' > /dev/null";
    const int estado = std::system(orden.c_str());
    ASSERT_TRUE(WIFEXITED(estado));
    EXPECT_EQ(WEXITSTATUS(estado), 0);
    const fs::path archivo = busca(carpeta, "ETAPA7.001");
    ASSERT_FALSE(archivo.empty());
    bytes esperado(BYTES_ETAPA, 0);
    esperado[0] = 2;                 // slot 0: row 0, column 0
    esperado[2] = 3;                 // slot 13: row 0, column 1
    esperado[40 * 6 + 2 * 3] = 18;   // slot 45
    esperado[40 * 12 + 2 * 19] = 21; // slot 259
    EXPECT_EQ(lee_archivo(archivo), esperado);
    fs::remove(guion);
}

} // namespace
