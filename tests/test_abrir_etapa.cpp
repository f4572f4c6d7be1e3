// The open tool: the stage picked in the file dialog is read into the record and every cell
// takes its code and picture; Esc in the dialog changes nothing.
#include "editor/abrir_etapa.h"

#include "ayuda.h"
#include "editor/editor.h"
#include "editor/globales.h"
#include "editor/herramientas.h"
#include "platform/core/texto.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each picture a colour of its own, so a cell shows which one it drew.
const struct {
    const char* archivo;
    int color;
} PINTURAS[] = {{"hojas.icc", 2},  {"cosa1-1.icc", 3}, {"cosa1-4.icc", 4}, {"quor1-1.icc", 5},
                {"metal8.icc", 6}, {"cerca.icc", 9},   {"agua1.icc", 12},  {ICONO_DESCONOCIDO, 13}};

class AbrirEtapa : public ::testing::Test {
  protected:
    ayuda::carpeta_c c_{"abrir_etapa"};

    void SetUp() override {
        for (const auto& p : PINTURAS)
            ayuda::escribe_icono_lleno(c_.ruta() / p.archivo, p.color);
        unsetenv("QUORREL_A");
    }

    // A fresh machine with the grid laid out; every cell empty, the record all zero, but for
    // `hojas` cells that hold leaves.
    void arranca(const std::string& guion, const std::vector<int>& hojas = {}) {
        ayuda::arranca_grafico(guion);
        dispone_rejilla();
        for (int k = 0; k < CELDAS; ++k) {
            const bool hoja = std::find(hojas.begin(), hojas.end(), k) != hojas.end();
            copia_texto(arreglo[k].icon, hoja ? "hojas.icc" : "ninguno");
            arreglo[k].inttag2 = hoja ? 1 : 0;
            arreglo[k].actualizar();
        }
        std::memset(&mietapa, 0, sizeof mietapa);
        toma_camino();
    }

    // A stage file of the given 16-bit entries by byte offset, or raw bytes.
    void escribe_etapa(const char* nombre, const std::vector<std::pair<int, int>>& entradas) {
        std::vector<char> bytes(BYTES_ETAPA, 0);
        for (const auto& [offset, codigo] : entradas) {
            bytes[offset] = static_cast<char>(codigo & 0xFF);
            bytes[offset + 1] = static_cast<char>((codigo >> 8) & 0xFF);
        }
        escribe_bytes(nombre, bytes);
    }
    void escribe_bytes(const char* nombre, const std::vector<char>& bytes) {
        std::ofstream(c_.ruta() / nombre, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    static int pixel_de_celda(int k) {
        return static_cast<int>(getpixel(2 + 32 * (k / 13) + 10, 2 + 32 * (k % 13) + 10));
    }
};

int offset_de(int slot) {
    return 40 * (slot % 13) + 2 * (slot / 13);
}

// The dialog's first entry: the only stage in the folder.
constexpr const char* ELIGE_LA_PRIMERA = "click 70 75\n";

} // namespace

TEST_F(AbrirEtapa, EveryCodeGetsItsPictureAndOneOutsideTheTableIsKept) {
    escribe_etapa("ETAPA0.001", {{offset_de(0), 33},
                                 {offset_de(1), 36},
                                 {offset_de(13), 21},
                                 {offset_de(259), 9},
                                 {offset_de(14), 40},
                                 {offset_de(27), -1}});
    arranca(ELIGE_LA_PRIMERA, {14, 27, 100});
    EXPECT_EQ(abrir_etapa(nullptr), 'z');
    EXPECT_STREQ(nom_arch_open, "C:\\ETAPA0.001");
    const struct {
        int slot;
        std::int16_t codigo;
        const char* icono;
        int color;
    } casos[] = {
        {0, 33, "cosa1-1.icc", 3},       {1, 36, "cosa1-4.icc", 4},
        {13, 21, "quor1-1.icc", 5},      {259, 9, "metal8.icc", 6},
        {100, 0, "ninguno", 0}, // a code 0 clears the leaves
        {14, 40, ICONO_DESCONOCIDO, 13}, {27, -1, ICONO_DESCONOCIDO, 13}, // not the old cell
        {50, 0, "ninguno", 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.slot);
        EXPECT_EQ(arreglo[c.slot].inttag2, c.codigo);
        EXPECT_STREQ(arreglo[c.slot].icon, c.icono);
        EXPECT_EQ(pixel_de_celda(c.slot), c.color);
    }
    EXPECT_EQ(mietapa.matriz[1][1], 40); // the record holds what was read
    EXPECT_EQ(mietapa.matriz[1][2], -1);
}

TEST_F(AbrirEtapa, AShortFileFillsTheRecordFromItsStart) {
    // Entry 0 whole (33), then the low byte of entry 1 (18): the entries after keep their values.
    escribe_bytes("ETAPA0.001", {33, 0, 18});
    arranca(ELIGE_LA_PRIMERA);
    mietapa.matriz[5][5] = 19;
    EXPECT_EQ(abrir_etapa(nullptr), 'z');
    EXPECT_EQ(arreglo[0].inttag2, 33);
    EXPECT_EQ(arreglo[13].inttag2, 18);
    EXPECT_STREQ(arreglo[13].icon, "cerca.icc");
    EXPECT_EQ(arreglo[13 * 5 + 5].inttag2, 19);
    EXPECT_EQ(pixel_de_celda(13 * 5 + 5), 12);
}

// A file of odd length ends in the low byte of an entry: that byte replaces the entry's low
// byte and its high byte stays what the record held, so the entry's code is seen whole.
TEST_F(AbrirEtapa, AFileOfOddLengthChangesOnlyTheLowByteOfItsLastEntry) {
    struct caso {
        const char* nombre;
        std::size_t largo; // of the file: the entry it cuts in half follows
        int fila, columna;
        std::int16_t antes;
        unsigned char bajo;
        std::int16_t despues; // in the record and in the cell
    };
    const caso casos[] = {
        {"second entry, high byte 1", 3, 0, 1, 0x0100, 18, 0x0112},
        {"last entry, high byte 0xFF", 519, 12, 19, -1, 0x05, static_cast<std::int16_t>(0xFF05)},
        {"last entry, a tile again", 519, 12, 19, 0x0000, 33, 33},
        {"middle entry, high byte 0x7F", 2 * 130 + 1, 6, 10, 0x7F00, 0x21, 0x7F21},
    };
    for (const caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        std::vector<char> bytes(k.largo, 0);
        bytes[k.largo - 1] = static_cast<char>(k.bajo);
        escribe_bytes("ETAPA0.001", bytes);
        arranca(ELIGE_LA_PRIMERA);
        mietapa.matriz[k.fila][k.columna] = k.antes;
        mietapa.matriz[12][18] = 19; // past the end of every file here but the 519-byte one
        EXPECT_EQ(abrir_etapa(nullptr), 'z');
        EXPECT_EQ(mietapa.matriz[k.fila][k.columna], k.despues);
        EXPECT_EQ(arreglo[13 * k.columna + k.fila].inttag2, k.despues);
        EXPECT_EQ(mietapa.matriz[12][18], k.largo > 2 * 259 ? 0 : 19);
    }
}

// Esc in the dialog, with a stage there to pick or none, leaves the grid, the record and the
// name as they were.
TEST_F(AbrirEtapa, EscInTheDialogChangesNothing) {
    for (bool hay_etapa : {false, true}) {
        SCOPED_TRACE(hay_etapa);
        if (hay_etapa) escribe_etapa("ETAPA0.001", {{offset_de(0), 33}});
        arranca("key esc\n", {7});
        copia_texto(nom_arch_open, "etapa5.001");
        mietapa.matriz[0][0] = 19;
        EXPECT_EQ(abrir_etapa(nullptr), 'z');
        EXPECT_STREQ(nom_arch_open, "etapa5.001");
        EXPECT_EQ(mietapa.matriz[0][0], 19);
        EXPECT_EQ(arreglo[0].inttag2, 0);
        EXPECT_EQ(pixel_de_celda(0), 0);
        EXPECT_EQ(arreglo[7].inttag2, 1);
        EXPECT_EQ(pixel_de_celda(7), 2);
    }
}

TEST_F(AbrirEtapa, AReadOnlyStageOpens) {
    escribe_etapa("ETAPA0.001", {{offset_de(0), 21}});
    fs::permissions(c_.ruta() / "ETAPA0.001", fs::perms::owner_read | fs::perms::group_read);
    arranca(ELIGE_LA_PRIMERA);
    abrir_etapa(nullptr);
    EXPECT_EQ(arreglo[0].inttag2, 21);
    EXPECT_EQ(pixel_de_celda(0), 5);
}

TEST_F(AbrirEtapa, TheStagePickedInTheDialogIsOpenedAndNamed) {
    escribe_etapa("ETAPA0.001", {{offset_de(0), 21}});
    escribe_etapa("ETAPA1.001", {{offset_de(0), 33}});
    // The dialog at the root of C: lists ETAPA0.001 in slot 0 and ETAPA1.001 in slot 1.
    arranca("click 70 97\n");
    abrir_etapa(nullptr);
    EXPECT_STREQ(nom_arch_open, "C:\\ETAPA1.001");
    EXPECT_EQ(arreglo[0].inttag2, 33);
    EXPECT_EQ(pixel_de_celda(0), 3);
}

// A file dropped on the screen, the whole editor on the headless machine: a stage in the stage
// folder opens as if picked in the dialog (one undo step); anything else only says why in a
// box and leaves the grid and the name as they were.
TEST_F(AbrirEtapa, ADroppedStageOpensOnlyFromTheStageFolder) {
    const fs::path fuera = c_.ruta().string() + "_fuera";
    fs::create_directories(fuera);
    fs::create_directories(c_.ruta() / "SUB");
    std::vector<char> hoja(BYTES_ETAPA, 0);
    hoja[0] = 1; // leaves in the top left cell
    for (const fs::path& p : {c_.ruta() / "SUB" / "ETAPA7.DAT", fuera / "ETAPA8.DAT",
                              c_.ruta() / "NOTAS.TXT", c_.ruta() / "etapa9.datos"})
        std::ofstream(p, std::ios::binary).write(hoja.data(), BYTES_ETAPA);
    fs::create_symlink(fuera / "ETAPA8.DAT", c_.ruta() / "ETAPA6.DAT");
    const fs::path shot = c_.ruta().parent_path() / (c_.ruta().filename().string() + ".png");
    const fs::path tras_deshacer =
        c_.ruta().parent_path() / (c_.ruta().filename().string() + "_2.png");
    const fs::path guion = c_.ruta().parent_path() / (c_.ruta().filename().string() + ".guion");
    const struct {
        const char* nombre;
        fs::path soltado;
        bool abre;
    } casos[] = {
        {"a stage in a folder of drive C:", c_.ruta() / "SUB" / "ETAPA7.DAT", true},
        {"a stage outside drive C:", fuera / "ETAPA8.DAT", false},
        {"a link in drive C: to a stage outside it", c_.ruta() / "ETAPA6.DAT", false},
        {"a file that is no stage", c_.ruta() / "NOTAS.TXT", false},
        {"a name DOS cannot hold", c_.ruta() / "etapa9.datos", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Dropped, shot; then the box's Esc (ACEPTAR) or Ctrl+Z, shot; saved, and out.
        std::ofstream(guion) << "drop " << c.soltado.string() << "\nwait 5\nshot " << shot.string()
                             << "\n"
                             << (c.abre ? "key ctrl+z\n" : "key esc\n") << "wait 5\nshot "
                             << tras_deshacer.string() << "\nclick 436 456\nwait 5\nkey esc\n"
                             << "type ETAPAN\nkey enter\nwait 5\nkey esc\nkey enter\n";
        const std::string orden = "QUORREL_VIDEO=headless QUORREL_SCRIPT='" + guion.string() +
                                  "' QUORREL_C='" + c_.ruta().string() + "' '" QUOREDIT_BIN +
                                  "' >/dev/null 2>&1";
        ASSERT_EQ(std::system(orden.c_str()), 0);
        const ayuda::foto antes(shot), despues(tras_deshacer);
        EXPECT_EQ(antes(200, 290), c.abre ? 0u : 7u) << "the box's body";
        EXPECT_EQ(antes(12, 12), c.abre ? 2u : 0u) << "the leaves of the opened stage";
        EXPECT_EQ(despues(12, 12), 0u);
        EXPECT_EQ(despues(200, 290), 0u);
        // Opened, the stage is named (the save writes it); refused, nothing was named (the
        // save asks for a name, here ETAPAN).
        EXPECT_EQ(fs::exists(c_.ruta() / "ETAPAN"), !c.abre);
        fs::remove(c_.ruta() / "ETAPAN");
    }
    fs::remove(shot);
    fs::remove(tras_deshacer);
    fs::remove(guion);
    fs::remove_all(fuera);
}
