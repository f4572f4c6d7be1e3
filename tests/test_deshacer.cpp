// Tests of undo and redo: whole runs of the editor that paint, start and open stages, undo
// and redo with Ctrl+Z and Ctrl+Y, and save; the cells an undo redraws and the unsaved mark.
#include "editor/deshacer.h"

#include "ayuda.h"
#include "editor/cambios.h"
#include "editor/editor.h"
#include "editor/etapa.h"
#include "editor/globales.h"
#include "editor/herramientas.h"
#include "platform/core/texto.h"

#include <cctype>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

// Each picture a colour of its own, so a shot tells which one a cell shows.
constexpr int HOJAS = 2, METAL = 11, QUOR = 13;
const struct {
    const char* archivo;
    int color;
} PINTURAS[] = {{"hojas.icc", HOJAS}, {"metal1.icc", METAL}, {"quor1-1.icc", QUOR}};

// The script's words for the editor's places.
std::string celda(int slot) {
    return std::to_string(2 + 32 * (slot / 13) + 16) + " " +
           std::to_string(2 + 32 * (slot % 13) + 16);
}
// A click and a moment without a button: a script's next click would otherwise reach the
// very next poll, which cannot tell it from the button held on.
std::string pinta(int slot) {
    return "click " + celda(slot) + "\nwait 2\n";
}
// A stroke: pressed on the first cell, dragged over the others, let go.
std::string trazo(const std::vector<int>& slots) {
    std::string s = "move " + celda(slots.front()) + "\npress\n";
    for (std::size_t i = 1; i < slots.size(); ++i)
        s += "move " + celda(slots[i]) + "\n";
    return s + "release\n";
}
const std::string HOJAS_T = "click 36 456\n", METAL_T = "click 76 456\n",
                  QUOR_T = "click 236 456\n", BORRADOR_T = "click 396 456\n",
                  GUARDA_T = "click 436 456\n", ABRE_T = "click 476 456\n",
                  NUEVO_T = "click 516 456\n";
const std::string DESHAZ = "key ctrl+z\n", REHAZ = "key ctrl+y\n";
const std::string FOTO = "wait 5\nshot\n"; // the run fills in the shot's file

using celdas = std::map<int, int>; // slot -> colour shown, or code saved; the rest 0

struct caso_deshacer {
    const char* nombre;
    std::string guion;         // between naming the stage ETAPA9.001 and the last save
    std::vector<celdas> fotos; // what the grid shows at each FOTO
    const char* archivo;       // where the last save writes
    celdas guardado;           // the codes it writes
    int tonos_del_campo = 0;   // the name field's own tones: Enter and keys it refuses
    celdas etapa0 = {};        // codes of an ETAPA0.001 in the stage folder, when not empty
};

class Deshacer : public ::testing::Test {
  protected:
    ayuda::carpeta_c c_{"deshacer"};
    fs::path guion_ = c_.ruta().parent_path() / (c_.ruta().filename().string() + ".guion");
    fs::path tonos_ = c_.ruta().parent_path() / (c_.ruta().filename().string() + ".tonos");

    void SetUp() override {
        for (const auto& p : PINTURAS)
            ayuda::escribe_icono_lleno(c_.ruta() / p.archivo, p.color);
    }
    void TearDown() override {
        fs::remove(guion_);
        fs::remove(tonos_);
    }

    fs::path foto(std::size_t n) const {
        return c_.ruta().parent_path() /
               (c_.ruta().filename().string() + "_" + std::to_string(n) + ".png");
    }

    // Runs quoredit on `guion`, each "shot" line given a file of its own; its exit status.
    int ejecuta(const std::string& guion) {
        std::string completo;
        std::size_t fotos = 0;
        for (std::size_t i = 0; i < guion.size();) {
            const std::size_t fin = guion.find('\n', i);
            std::string linea = guion.substr(i, fin - i);
            if (linea == "shot") linea += " " + foto(fotos++).string();
            completo += linea + "\n";
            i = fin == std::string::npos ? guion.size() : fin + 1;
        }
        std::ofstream(guion_) << completo;
        const std::string orden = "QUORREL_VIDEO=headless QUORREL_SCRIPT='" + guion_.string() +
                                  "' QUORREL_TONES='" + tonos_.string() + "' QUORREL_C='" +
                                  c_.ruta().string() + "' '" QUOREDIT_BIN "' >/dev/null 2>&1";
        const int estado = std::system(orden.c_str());
        return WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
    }

    fs::path busca(const std::string& nombre) const {
        auto mayusculas = [](std::string s) {
            for (char& ch : s)
                ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            return s;
        };
        for (const auto& e : fs::directory_iterator(c_.ruta()))
            if (mayusculas(e.path().filename().string()) == nombre) return e.path();
        return {};
    }
};

std::vector<unsigned char> bytes_con(const celdas& codigos) {
    etapa e{};
    for (const auto& [slot, codigo] : codigos)
        e.matriz[slot % FILAS][slot / FILAS] = static_cast<std::int16_t>(codigo);
    unsigned char b[BYTES_ETAPA];
    bytes_de_etapa(e, b);
    return {std::begin(b), std::end(b)};
}

// The colour of every cell, read a little inside its top-left corner.
celdas rejilla_de(const ayuda::foto& f) {
    celdas vistas;
    for (int k = 0; k < CELDAS; ++k)
        if (const unsigned c = f(2 + 32 * (k / FILAS) + 10, 2 + 32 * (k % FILAS) + 10); c != 0)
            vistas[k] = static_cast<int>(c);
    return vistas;
}

TEST_F(Deshacer, StepsUndoneAndRedoneInWholeRuns) {
    const caso_deshacer casos[] = {
        {"one cell, a tool click between that is no step",
         HOJAS_T + pinta(0) + FOTO + METAL_T + DESHAZ + FOTO + REHAZ + FOTO + DESHAZ + REHAZ,
         {{{0, HOJAS}}, {}, {{0, HOJAS}}},
         "ETAPA9.001",
         {{0, 1}}},
        {"a stroke of many cells is one step",
         HOJAS_T + pinta(20) + trazo({0, 13, 26, 27}) + FOTO + DESHAZ + FOTO + REHAZ + FOTO +
             DESHAZ,
         {{{20, HOJAS}, {0, HOJAS}, {13, HOJAS}, {26, HOJAS}, {27, HOJAS}},
          {{20, HOJAS}},
          {{20, HOJAS}, {0, HOJAS}, {13, HOJAS}, {26, HOJAS}, {27, HOJAS}}},
         "ETAPA9.001",
         {{20, 1}}},
        {"a creature placed three times: each earlier one comes back, and the rule goes on",
         QUOR_T + pinta(5) + pinta(40) + pinta(100) + FOTO + DESHAZ + FOTO + DESHAZ + FOTO +
             DESHAZ + FOTO + REHAZ + REHAZ + FOTO + pinta(200) + FOTO,
         {{{100, QUOR}}, {{40, QUOR}}, {{5, QUOR}}, {}, {{40, QUOR}}, {{200, QUOR}}},
         "ETAPA9.001",
         {{200, 21}}},
        {"a creature dragged over the grid is one step",
         QUOR_T + pinta(5) + trazo({60, 73, 86}) + FOTO + DESHAZ + FOTO + pinta(120) + FOTO,
         {{{86, QUOR}}, {{5, QUOR}}, {{120, QUOR}}},
         "ETAPA9.001",
         {{120, 21}}},
        {"Ctrl+Z with the button still held undoes the stroke so far; the rest is a new one",
         HOJAS_T + "move " + celda(0) + "\npress\nmove " + celda(13) + "\n" + DESHAZ + "move " +
             celda(26) + "\nrelease\n" + FOTO + DESHAZ + FOTO,
         {{{26, HOJAS}}, {}},
         "ETAPA9.001",
         {}},
        {"Ctrl+Y with the button held: the stroke so far is a step, so the undone one is gone",
         HOJAS_T + pinta(0) + DESHAZ + "move " + celda(13) + "\npress\n" + REHAZ + "move " +
             celda(26) + "\nrelease\n" + FOTO + DESHAZ + FOTO,
         {{{13, HOJAS}, {26, HOJAS}}, {{13, HOJAS}}},
         "ETAPA9.001",
         {{13, 1}}},
        {"the eraser after the creature erases only its own cells",
         HOJAS_T + pinta(1) + pinta(2) + QUOR_T + pinta(5) + BORRADOR_T + pinta(2) + FOTO + DESHAZ +
             FOTO + pinta(1) + FOTO,
         {{{1, HOJAS}, {5, QUOR}}, {{1, HOJAS}, {2, HOJAS}, {5, QUOR}}, {{2, HOJAS}, {5, QUOR}}},
         "ETAPA9.001",
         {{2, 1}, {5, 21}}},
        {"undo of a new stage: the grid comes back, the new name stays",
         HOJAS_T + pinta(0) + pinta(1) + NUEVO_T + "type ETAPA2.001\nkey enter\n" + FOTO + DESHAZ +
             FOTO,
         {{}, {{0, HOJAS}, {1, HOJAS}}},
         "ETAPA2.001",
         {{0, 1}, {1, 1}},
         1},
        {"undo of opening a stage",
         HOJAS_T + pinta(3) + pinta(7) + ABRE_T + "click 70 75\n" + FOTO + DESHAZ + FOTO + REHAZ +
             FOTO + DESHAZ,
         {{{7, HOJAS}, {8, QUOR}}, {{3, HOJAS}, {7, HOJAS}}, {{7, HOJAS}, {8, QUOR}}},
         "ETAPA0.001",
         {{3, 1}, {7, 1}},
         0,
         {{7, 1}, {8, 21}}},
        {"erasing a cell never painted is no step",
         HOJAS_T + pinta(0) + BORRADOR_T + pinta(5) + DESHAZ + FOTO + REHAZ + FOTO,
         {{}, {{0, HOJAS}}},
         "ETAPA9.001",
         {{0, 1}}},
        {"nothing to undo or redo changes nothing",
         DESHAZ + REHAZ + FOTO + HOJAS_T + pinta(0) + DESHAZ + DESHAZ + FOTO + REHAZ + REHAZ + FOTO,
         {{}, {}, {{0, HOJAS}}},
         "ETAPA9.001",
         {{0, 1}}},
        {"a new step after undoing drops the redo steps",
         HOJAS_T + pinta(0) + pinta(1) + DESHAZ + pinta(2) + REHAZ + FOTO + DESHAZ + DESHAZ + FOTO +
             REHAZ + REHAZ + REHAZ + FOTO,
         {{{0, HOJAS}, {2, HOJAS}}, {}, {{0, HOJAS}, {2, HOJAS}}},
         "ETAPA9.001",
         {{0, 1}, {2, 1}}},
        {"painting what a cell already holds is no step and keeps the redo steps",
         HOJAS_T + pinta(0) + pinta(1) + DESHAZ + pinta(0) + REHAZ + FOTO,
         {{{0, HOJAS}, {1, HOJAS}}},
         "ETAPA9.001",
         {{0, 1}, {1, 1}}},
        {"saving keeps the history",
         HOJAS_T + pinta(0) + GUARDA_T + DESHAZ + FOTO,
         {{}},
         "ETAPA9.001",
         {}},
        {"Ctrl+Z in the name field is no key of the field's and undoes nothing",
         HOJAS_T + pinta(0) + NUEVO_T + "type ETA\n" + DESHAZ + "type PA7\nkey enter\n" + FOTO +
             DESHAZ + FOTO,
         {{}, {{0, HOJAS}}},
         "ETAPA7",
         {{0, 1}},
         2},
        {"Ctrl+Z in the file dialog undoes nothing",
         HOJAS_T + pinta(0) + ABRE_T + DESHAZ + "key esc\n" + FOTO + DESHAZ + FOTO,
         {{{0, HOJAS}}, {}},
         "ETAPA9.001",
         {}},
    };
    for (const caso_deshacer& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        for (const auto& e : fs::directory_iterator(c_.ruta()))
            if (e.path().extension() != ".icc") fs::remove(e.path());
        if (!caso.etapa0.empty()) {
            const auto b = bytes_con(caso.etapa0);
            std::ofstream(c_.ruta() / "ETAPA0.001", std::ios::binary)
                .write(reinterpret_cast<const char*>(b.data()),
                       static_cast<std::streamsize>(b.size()));
        }
        fs::remove(tonos_);
        ASSERT_EQ(ejecuta(NUEVO_T + "type ETAPA9.001\nkey enter\n" + caso.guion + GUARDA_T +
                          "key esc\nkey enter\n"),
                  0);
        for (std::size_t n = 0; n < caso.fotos.size(); ++n) {
            SCOPED_TRACE(testing::Message() << "shot " << n);
            EXPECT_EQ(rejilla_de(ayuda::foto(foto(n))), caso.fotos[n]);
            fs::remove(foto(n));
        }
        EXPECT_FALSE(fs::exists(foto(caso.fotos.size()))); // every shot is looked at
        const fs::path archivo = busca(caso.archivo);
        ASSERT_FALSE(archivo.empty());
        std::ifstream f(archivo, std::ios::binary);
        EXPECT_EQ(std::vector<unsigned char>(std::istreambuf_iterator<char>(f), {}),
                  bytes_con(caso.guardado));
        // Neither key sounds in the main loop: the only tones are the name field's, 300 Hz.
        std::ifstream t(tonos_);
        std::string tono;
        int tonos = 0;
        while (std::getline(t, tono)) {
            EXPECT_EQ(tono, "300 100");
            ++tonos;
        }
        EXPECT_EQ(tonos, 1 + caso.tonos_del_campo); // 1: naming ETAPA9.001
    }
}

// A cell covered with a colour no picture here has: a redraw of the cell wipes it.
void marca(int slot) {
    setfillstyle(RELLENO_SOLIDO, 4);
    bar(2 + 32 * (slot / FILAS), 2 + 32 * (slot % FILAS), 33 + 32 * (slot / FILAS),
        33 + 32 * (slot % FILAS));
}
unsigned color_de(int slot) {
    return getpixel(2 + 32 * (slot / FILAS) + 10, 2 + 32 * (slot % FILAS) + 10);
}

TEST_F(Deshacer, UndoAndRedoRedrawOnlyTheCellsThatChange) {
    ayuda::arranca_grafico("key enter\n"); // names the new stage below
    dispone_rejilla();
    for (int k = 0; k < CELDAS; ++k) {
        copia_texto(arreglo[k].icon, "ninguno");
        arreglo[k].inttag2 = 0;
        arreglo[k].actualizar();
    }
    hojas(&arreglo[260]);
    click(&arreglo[14]);
    cierra_paso();
    click(&arreglo[40]);
    cierra_paso();

    for (int k : {14, 40, 100})
        marca(k);
    deshace();
    EXPECT_EQ(color_de(40), 0u);
    EXPECT_EQ(color_de(14), 4u);
    EXPECT_EQ(color_de(100), 4u);

    marca(40);
    rehace();
    EXPECT_EQ(color_de(40), static_cast<unsigned>(HOJAS));
    EXPECT_EQ(color_de(14), 4u);
    EXPECT_EQ(color_de(100), 4u);

    // The new stage clears 14 and 40 only; undoing it redraws those two again.
    nuevo(&arreglo[272]);
    for (int k : {14, 40, 100})
        marca(k);
    deshace();
    EXPECT_EQ(color_de(14), static_cast<unsigned>(HOJAS));
    EXPECT_EQ(color_de(40), static_cast<unsigned>(HOJAS));
    EXPECT_EQ(color_de(100), 4u);
}

// The unsaved mark follows undo and redo: it goes when the grid is back to the one last saved,
// opened or started new, and comes back when it leaves it.
TEST_F(Deshacer, TheUnsavedMarkFollowsUndoAndRedo) {
    ayuda::arranca_grafico("key enter\n"); // names the new stage below
    dispone_rejilla();
    for (int k = 0; k < CELDAS; ++k) {
        copia_texto(arreglo[k].icon, "ninguno");
        arreglo[k].inttag2 = 0;
    }
    copia_texto(nom_arch_open, "etapa1.001");
    auto marcado = [] { return prueba::titulo().rfind('*', 0) == 0; };
    auto paso_de_pintura = [](int slot) {
        click(&arreglo[slot]);
        cierra_paso();
        refresca_titulo(); // as the main loop does after the click
    };

    hojas(&arreglo[260]);
    paso_de_pintura(3);
    EXPECT_TRUE(marcado());
    guarda(&arreglo[270]);
    EXPECT_FALSE(marcado());
    paso_de_pintura(4);
    EXPECT_TRUE(marcado());

    const struct {
        void (*tecla)();
        bool marcado;
    } pasos[] = {
        {deshace, false},                                    // back to the saved grid
        {rehace, true},   {deshace, false}, {deshace, true}, // past the save: cell 3 empty again
        {rehace, false},
    };
    for (const auto& p : pasos) {
        p.tecla();
        EXPECT_EQ(marcado(), p.marcado) << prueba::titulo();
    }

    // A new stage is unchanged until undone.
    nuevo(&arreglo[272]);
    refresca_titulo();
    EXPECT_FALSE(marcado());
    deshace();
    EXPECT_TRUE(marcado());
    EXPECT_EQ(arreglo[3].inttag2, 1);
}

// The rules of the README as a model, against a few hundred random runs: one click on the grid
// is one step; a step that leaves every code as it was is not kept (so it neither shows as an
// undo that does nothing nor drops the redo); a new step drops what could be redone; placing
// the creature takes any other one off the grid; a tool's click is no step. The saved stage
// must hold the model's grid.
TEST_F(Deshacer, RandomRunsFollowTheDocumentedRules) {
    constexpr int CRIATURA_1 = 21, CRIATURAS = 12;
    struct herramienta {
        std::string guion;
        int codigo; // -1: the creature, the next of its pieces
    };
    const herramienta HERRAMIENTAS[] = {
        {HOJAS_T, 1}, {"click 156 456\n", 18}, {BORRADOR_T, 0}, {QUOR_T, -1}};
    const int SLOTS[] = {0, 1, 14, 100, 259}; // few cells, so runs paint over what they painted
    std::mt19937 azar(2022);
    for (int corrida = 0; corrida < 300; ++corrida) {
        std::vector<int> rejilla(CELDAS, 0);
        std::vector<std::vector<int>> estados = {rejilla};
        std::size_t hecho = 0;
        int pincel = 0, pieza_criatura = 0;
        std::string guion;
        const int pasos = std::uniform_int_distribution<int>(1, 24)(azar);
        for (int i = 0; i < pasos; ++i) {
            switch (std::uniform_int_distribution<int>(0, 3)(azar)) {
            case 0: {
                const herramienta& h = HERRAMIENTAS[std::uniform_int_distribution<std::size_t>(
                    0, std::size(HERRAMIENTAS) - 1)(azar)];
                guion += h.guion;
                if (h.codigo >= 0) {
                    pincel = h.codigo;
                } else {
                    pincel = CRIATURA_1 + pieza_criatura;
                    pieza_criatura = (pieza_criatura + 1) % CRIATURAS;
                }
                break;
            }
            case 1: {
                const int slot = SLOTS[std::uniform_int_distribution<std::size_t>(
                    0, std::size(SLOTS) - 1)(azar)];
                guion += pinta(slot);
                std::vector<int> nueva = rejilla;
                if (pincel >= CRIATURA_1 && pincel < CRIATURA_1 + CRIATURAS)
                    for (int& c : nueva)
                        if (c >= CRIATURA_1 && c < CRIATURA_1 + CRIATURAS) c = 0;
                nueva[slot] = pincel;
                if (nueva != rejilla) {
                    estados.resize(hecho + 1);
                    estados.push_back(nueva);
                    ++hecho;
                    rejilla = nueva;
                }
                break;
            }
            case 2:
                guion += DESHAZ;
                if (hecho > 0) rejilla = estados[--hecho];
                break;
            default:
                guion += REHAZ;
                if (hecho + 1 < estados.size()) rejilla = estados[++hecho];
                break;
            }
        }
        celdas esperado;
        for (int k = 0; k < CELDAS; ++k)
            if (rejilla[k] != 0) esperado[k] = rejilla[k];
        for (const auto& e : fs::directory_iterator(c_.ruta()))
            if (e.path().extension() != ".icc") fs::remove(e.path());
        ASSERT_EQ(ejecuta(NUEVO_T + "type ETAPA9.001\nkey enter\n" + guion + GUARDA_T +
                          "key esc\nkey enter\n"),
                  0);
        std::ifstream f(busca("ETAPA9.001"), std::ios::binary);
        ASSERT_EQ(std::vector<unsigned char>(std::istreambuf_iterator<char>(f), {}),
                  bytes_con(esperado))
            << "run " << corrida << ":\n"
            << guion;
    }
}

} // namespace
