// Whole runs of the editor on the headless machine for every way painting used to be lost:
// the rescue copy on each way out, naming at save time, Esc in the save boxes, signals, stale
// clicks, file-size limits and the user's own files of a dump's name.
#include "editor/rescate.h"

#include "ayuda.h"
#include "editor/abrir_etapa.h"
#include "editor/cambios.h"
#include "editor/editor.h"
#include "editor/etapa.h"
#include "editor/globales.h"
#include "platform/core/texto.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using bytes = std::vector<unsigned char>;

// Screen points of the tool bar and the grid.
constexpr const char* HOJAS = "36 456";
constexpr const char* METAL = "76 456";
constexpr const char* TABIQUE = "116 456";
constexpr const char* QUOR = "236 456";
constexpr const char* BORRADOR = "396 456";
constexpr const char* GUARDA = "436 456";
constexpr const char* ABRE = "476 456";
constexpr const char* NUEVO = "516 456";
constexpr const char* PUERTA = "556 456";
constexpr const char* ACEPTAR = "310 288"; // the save box's only button

std::string celda(int slot) {
    return std::to_string(18 + 32 * (slot / 13)) + " " + std::to_string(18 + 32 * (slot % 13));
}

std::string clic(const std::string& punto) {
    return "click " + punto + "\n";
}

// Esc in the main loop, then the closing text's key.
constexpr const char* SALE = "key esc\nkey enter\n";

bytes etapa_con(std::initializer_list<std::pair<int, std::int16_t>> celdas) {
    etapa e{};
    for (const auto& [slot, codigo] : celdas)
        e.matriz[slot % FILAS][slot / FILAS] = codigo;
    unsigned char b[BYTES_ETAPA];
    bytes_de_etapa(e, b);
    return bytes(std::begin(b), std::end(b));
}

bytes lee(const fs::path& ruta) {
    std::ifstream f(ruta, std::ios::binary);
    return bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

void escribe(const fs::path& ruta, const bytes& b) {
    std::ofstream f(ruta, std::ios::binary);
    f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

struct corrida {
    int estado = -1; // exit status, or 128 + the signal that killed it
    std::string errores;
    bool habia = false; // the file `debe_haber` was there when the mark appeared
};

struct opciones {
    long limite_archivos = -1; // RLIMIT_FSIZE in bytes, -1 for none
    int ignorada = 0;          // a signal the run starts with ignored, as nohup leaves SIGHUP
    int senal = 0;             // sent once the file `marca` appears
    fs::path marca;
    fs::path debe_haber;
};

class Rescate : public ::testing::Test {
  protected:
    ayuda::carpeta_c c_{"rescate"};
    std::set<std::string> fotos_; // the pictures copied in, left out of leftovers()

    void SetUp() override {
        unsetenv("QUORREL_A");
        for (const auto& e : fs::directory_iterator(QUORREL_PICTURES))
            if (e.is_regular_file()) {
                fs::copy_file(e.path(), c_.ruta() / e.path().filename());
                fotos_.insert(e.path().filename().string());
            }
    }

    fs::path rescate() const { return c_.ruta() / "ETAPA_.RES"; }

    // What the run left in the stage folder besides the pictures (hidden names included).
    std::set<std::string> restos() const {
        std::set<std::string> r;
        for (const auto& e : fs::directory_iterator(c_.ruta()))
            if (fotos_.count(e.path().filename().string()) == 0)
                r.insert(e.path().filename().string());
        return r;
    }

    // Runs quoredit on `guion` with its standard error caught.
    corrida ejecuta(const std::string& guion, const opciones& o = {}) const {
        const fs::path archivo = c_.ruta().string() + ".guion";
        std::ofstream(archivo) << guion;
        int tubo[2];
        EXPECT_EQ(::pipe(tubo), 0);
        const pid_t hijo = ::fork();
        if (hijo == 0) {
            ::setenv("QUORREL_VIDEO", "headless", 1);
            ::setenv("QUORREL_SCRIPT", archivo.c_str(), 1);
            ::setenv("QUORREL_C", c_.ruta().c_str(), 1);
            std::signal(SIGXFSZ, SIG_DFL); // as a shell leaves it
            if (o.ignorada != 0) std::signal(o.ignorada, SIG_IGN);
            if (o.limite_archivos >= 0) {
                rlimit l;
                l.rlim_cur = l.rlim_max = static_cast<rlim_t>(o.limite_archivos);
                ::setrlimit(RLIMIT_FSIZE, &l);
            }
            const int nulo = ::open("/dev/null", O_WRONLY);
            ::dup2(nulo, 1);
            ::dup2(tubo[1], 2);
            ::close(tubo[0]);
            ::execl(QUOREDIT_BIN, QUOREDIT_BIN, static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(tubo[1]);
        corrida r;
        if (o.senal != 0) {
            for (int i = 0; i < 2000 && !fs::exists(o.marca); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            EXPECT_TRUE(fs::exists(o.marca)) << "the run never reached its mark";
            r.habia = !o.debe_haber.empty() && fs::exists(o.debe_haber);
            ::kill(hijo, o.senal);
        }
        char trozo[512];
        ssize_t n;
        while ((n = ::read(tubo[0], trozo, sizeof trozo)) > 0)
            r.errores.append(trozo, static_cast<std::size_t>(n));
        ::close(tubo[0]);
        int estado = 0;
        ::waitpid(hijo, &estado, 0);
        r.estado = WIFEXITED(estado) ? WEXITSTATUS(estado) : 128 + WTERMSIG(estado);
        fs::remove(archivo);
        return r;
    }

    std::string linea_rescate(const char* nombre = "ETAPA_.RES") const {
        return "Quorrel Editor: the unsaved painting is kept in " +
               fs::canonical(c_.ruta()).string() + "/" + nombre + "\n";
    }
};

// When the program ends the rescue copy holds the grid if, and only if, it differs from what
// was last saved, opened or started new; an older copy is left alone otherwise.
TEST_F(Rescate, TheCopyIsWrittenOnlyWhenTheGridHasChanged) {
    const bytes viejo(BYTES_ETAPA, 0x11);
    escribe(c_.ruta() / "ETAPA1.001", etapa_con({{3, 1}}));
    struct caso {
        const char* nombre;
        std::string guion;
        bool copia; // false: the older copy stays as it was
        bytes esperado;
        bytes guardado; // what ETAPA2.001 holds afterwards, empty for no such file
    };
    const caso casos[] = {
        {"unchanged", SALE, false, viejo, {}},
        {"changed", clic(METAL) + clic(celda(0)) + SALE, true, etapa_con({{0, 2}}), {}},
        {"only the bottom-right cell changed",
         clic(METAL) + clic(celda(259)) + SALE,
         true,
         etapa_con({{259, 2}}),
         {}},
        {"painted back as it was",
         clic(HOJAS) + clic(celda(7)) + clic(BORRADOR) + clic(celda(7)) + SALE,
         false,
         viejo,
         {}},
        {"saved, then changed",
         clic(NUEVO) + "type etapa2.001\nkey enter\n" + clic(HOJAS) + clic(celda(1)) +
             clic(GUARDA) + clic(celda(2)) + SALE,
         true, etapa_con({{1, 1}, {2, 1}}), etapa_con({{1, 1}})},
        {"opened, then unchanged", clic(ABRE) + "click 70 75\n" + SALE, false, viejo, {}},
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        escribe(rescate(), viejo);
        const corrida r = ejecuta(c.guion);
        EXPECT_EQ(r.estado, 0) << r.errores;
        EXPECT_EQ(lee(rescate()), c.esperado);
        EXPECT_EQ(r.errores, c.copia ? linea_rescate() : "");
        EXPECT_EQ(lee(c_.ruta() / "ETAPA2.001"), c.guardado);
        std::set<std::string> quedan = {"ETAPA1.001", "ETAPA_.RES"};
        if (!c.guardado.empty()) quedan.insert("ETAPA2.001");
        EXPECT_EQ(restos(), quedan);
        fs::remove(c_.ruta() / "ETAPA2.001");
    }
}

// The screen hidden (the script's hide, as the page's when another tab is shown) keeps the
// unsaved painting as the rescue copy at once, and again at every hide; the program goes on,
// and the copy kept on the way out is still written when the grid changed after it.
TEST_F(Rescate, AHiddenScreenKeepsTheCopyNowAndTheWayOutStillKeepsItsOwn) {
    const bytes viejo(BYTES_ETAPA, 0x11);
    const std::string nueva = clic(NUEVO) + "type etapa2.001\nkey enter\n";
    struct caso {
        const char* nombre;
        std::string guion;
        int lineas; // lines naming the copy on standard error
        bytes esperado;
        bytes guardado; // what ETAPA2.001 holds afterwards, empty for no such file
    };
    const caso casos[] = {
        {"nothing painted", std::string("hide\n") + SALE, 0, viejo, {}},
        {"hidden, then saved: the copy is the one kept while hidden",
         nueva + clic(HOJAS) + clic(celda(1)) + "hide\n" + clic(GUARDA) + SALE, 1,
         etapa_con({{1, 1}}), etapa_con({{1, 1}})},
        {"hidden twice, then saved: the copy is the second",
         nueva + clic(HOJAS) + clic(celda(1)) + "hide\n" + clic(celda(2)) + "hide\n" +
             clic(GUARDA) + SALE,
         2, etapa_con({{1, 1}, {2, 1}}), etapa_con({{1, 1}, {2, 1}})},
        {"hidden, then painted: the way out keeps the rest",
         clic(HOJAS) + clic(celda(1)) + "hide\n" + clic(celda(2)) + SALE,
         2,
         etapa_con({{1, 1}, {2, 1}}),
         {}},
        {"hidden after the way out wrote its copy: nothing more",
         clic(HOJAS) + clic(celda(1)) + "key esc\nhide\nkey enter\n",
         1,
         etapa_con({{1, 1}}),
         {}},
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        escribe(rescate(), viejo);
        const corrida r = ejecuta(c.guion);
        EXPECT_EQ(r.estado, 0) << r.errores;
        EXPECT_EQ(lee(rescate()), c.esperado);
        std::string lineas;
        for (int i = 0; i < c.lineas; ++i)
            lineas += linea_rescate();
        EXPECT_EQ(r.errores, lineas);
        EXPECT_EQ(lee(c_.ruta() / "ETAPA2.001"), c.guardado);
        fs::remove(c_.ruta() / "ETAPA2.001");
    }
}

// Paint first, then save: the box asks for a name, and the name field keeps the painting.
// Esc in the box, pressed by reflex, is ACEPTAR. A refused name asks again; Esc in the
// field saves nothing, and the painting is then in the rescue copy.
TEST_F(Rescate, ASaveWithoutAGoodNameAsksForOneAndKeepsThePainting) {
    const bytes pintura = etapa_con({{0, 2}, {14, 2}});
    const std::string pinta = clic(METAL) + clic(celda(0)) + clic(celda(14));
    struct caso {
        const char* nombre;
        std::string guion;
        const char* archivo; // where the painting is saved, null for nowhere
    };
    const caso casos[] = {
        {"never named, ACEPTAR",
         pinta + clic(GUARDA) + clic(ACEPTAR) + "type etapa3.001\nkey enter\n", "ETAPA3.001"},
        {"never named, Esc in the box",
         pinta + clic(GUARDA) + "key esc\ntype etapa3.001\nkey enter\n", "ETAPA3.001"},
        // The next save writes to the name typed at the first without asking again.
        {"named at the first save, kept for the next",
         pinta + clic(GUARDA) + clic(ACEPTAR) + "type etapa3.001\nkey enter\n" + clic(GUARDA),
         "ETAPA3.001"},
        {"a name that is not a stage's, then a good one",
         clic(NUEVO) + "type etapa1234.001\nkey enter\nkey esc\ntype etapa4.001\nkey enter\n" +
             pinta + clic(GUARDA),
         "ETAPA4.001"},
        {"refused twice, then Esc in the field",
         pinta + clic(GUARDA) + "key esc\ntype etapa1234.001\nkey enter\nkey esc\nkey esc\n",
         nullptr},
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const corrida r = ejecuta(c.guion + clic(PUERTA) + "key enter\n");
        EXPECT_EQ(r.estado, 0) << r.errores;
        if (c.archivo != nullptr) {
            EXPECT_EQ(lee(c_.ruta() / c.archivo), pintura);
            EXPECT_EQ(restos(), std::set<std::string>{c.archivo});
            EXPECT_EQ(r.errores, "");
        } else {
            EXPECT_EQ(lee(rescate()), pintura);
            EXPECT_EQ(restos(), std::set<std::string>{"ETAPA_.RES"});
            EXPECT_EQ(r.errores, linea_rescate());
        }
        for (const std::string& resto : restos())
            fs::remove(c_.ruta() / resto);
    }
}

// Esc in the box that says a save failed closes the box; the editor goes on, the box's dump
// is gone, and leaving keeps the painting in the rescue copy.
TEST_F(Rescate, EscInTheSaveFailureBoxIsAceptar) {
    fs::create_directory(c_.ruta() / "ETAPA5.001");
    const corrida r =
        ejecuta(clic(NUEVO) + "type etapa5.001\nkey enter\n" + clic(METAL) + clic(celda(20)) +
                clic(GUARDA) + "key esc\n" + clic(celda(21)) + clic(PUERTA) + "key enter\n");
    EXPECT_EQ(r.estado, 0);
    EXPECT_EQ(lee(rescate()), etapa_con({{20, 2}, {21, 2}}));
    EXPECT_EQ(restos(), (std::set<std::string>{"ETAPA5.001", "ETAPA_.RES"}));
    EXPECT_EQ(r.errores, linea_rescate());
}

// Every way out keeps the painting and takes the dumps of open dialogs along: a drag that ends
// on the door, Esc in the toolkit's own box (status 1), and the signals, which end the run at
// its next input read with 128 plus their number. The copy is written before the closing
// text, whose key may never come.
TEST_F(Rescate, EveryWayOutKeepsThePaintingAndLeavesNoDump) {
    const fs::path marca = c_.ruta().string() + "_marca.png";
    const std::string pinta = clic(METAL) + clic(celda(0)) + clic(celda(1));
    const std::string espera = "shot " + marca.string() + "\nwait 86400000\n";
    struct caso {
        const char* nombre;
        std::string guion;
        int senal;
        int estado;
        const char* presente; // a file that must be there while the run waits
    };
    const caso casos[] = {
        {"a drag that ends on the door", pinta + "press\nmove 556 456\nkey enter\n", 0, 0, nullptr},
        {"SIGTERM in the open dialog", pinta + clic(ABRE) + espera, SIGTERM, 128 + SIGTERM,
         "ABRIR.TMP"},
        {"SIGHUP in the main loop", pinta + espera, SIGHUP, 128 + SIGHUP, nullptr},
        {"SIGINT in the save box", pinta + clic(GUARDA) + espera, SIGINT, 128 + SIGINT,
         "BORRAME.TMP"},
        {"SIGTERM at the closing text", pinta + "key esc\n" + espera, SIGTERM, 128 + SIGTERM,
         "ETAPA_.RES"},
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        fs::remove(marca);
        fs::remove(rescate());
        opciones o;
        o.senal = c.senal;
        o.marca = marca;
        if (c.presente != nullptr) o.debe_haber = c_.ruta() / c.presente;
        const corrida r = ejecuta(c.guion, o);
        EXPECT_EQ(r.estado, c.estado) << r.errores;
        EXPECT_EQ(r.habia, c.presente != nullptr) << "it should be there while the run waits";
        EXPECT_EQ(lee(rescate()), etapa_con({{0, 2}, {1, 2}}));
        EXPECT_EQ(restos(), std::set<std::string>{"ETAPA_.RES"});
        EXPECT_EQ(r.errores, linea_rescate());
    }
    fs::remove(marca);
}

TEST_F(Rescate, EscInAToolkitBoxEndsWithStatus1AndKeepsThePainting) {
    // Without a drive A: the diskette button's check fails and shows the toolkit's box, where
    // Esc still ends the program.
    const corrida r =
        ejecuta(clic(HOJAS) + clic(celda(5)) + clic(ABRE) + "click 180 40\nkey esc\n");
    EXPECT_EQ(r.estado, 1);
    EXPECT_EQ(lee(rescate()), etapa_con({{5, 1}}));
    EXPECT_EQ(restos(), std::set<std::string>{"ETAPA_.RES"});
}

// A press made while the name field is up is not kept for later: it does not fire when the
// pointer next moves over a cell, and the click after the field paints as it should.
TEST_F(Rescate, AClickWhileTheNameFieldIsUpNeverFiresLater) {
    const corrida r = ejecuta(clic(METAL) + clic(NUEVO) + clic(BORRADOR) + clic(celda(40)) +
                              "type etapa6.001\nkey enter\nmove " + celda(50) + "\n" +
                              clic(celda(0)) + clic(GUARDA) + SALE);
    EXPECT_EQ(r.estado, 0);
    EXPECT_EQ(lee(c_.ruta() / "ETAPA6.001"), etapa_con({{0, 2}}));
    EXPECT_EQ(restos(), std::set<std::string>{"ETAPA6.001"});
}

// Under a file-size limit, with SIGXFSZ at its default, the editor lives on: the save shows
// the disk-full box (a unit test of the save sees the box) and keeps the old stage, the open
// dialog leaves no dump, and the rescue copy that cannot be written is reported.
TEST_F(Rescate, UnderAFileSizeLimitNothingDiesAndNothingIsLeft) {
    const bytes viejo = etapa_con({{9, 4}});
    escribe(c_.ruta() / "ETAPA7.001", viejo);
    opciones o;
    o.limite_archivos = 0;
    // Had the save not shown its box, the click on ACEPTAR would paint cell 125 instead.
    const corrida r = ejecuta(clic(ABRE) + "click 70 75\n" + clic(METAL) + clic(celda(9)) +
                                  clic(GUARDA) + clic(ACEPTAR) + clic(ABRE) + "key esc\n" + SALE,
                              o);
    EXPECT_EQ(r.estado, 0);
    EXPECT_EQ(lee(c_.ruta() / "ETAPA7.001"), viejo);
    EXPECT_EQ(restos(), std::set<std::string>{"ETAPA7.001"});
    EXPECT_NE(r.errores.find("could not be kept"), std::string::npos) << r.errores;
    EXPECT_NE(r.errores.find("the disk is full"), std::string::npos) << r.errores;
}

// A file of a dump's name that the user made is never emptied or deleted: the dump goes aside.
TEST_F(Rescate, TheUsersOwnFilesOfADumpsNameAreLeftAlone) {
    const bytes suyo = {'m', 'i', 'o'};
    for (const char* n : {"ABRIR.TMP", "BORRAME.TMP"})
        escribe(c_.ruta() / n, suyo);
    const corrida r = ejecuta(clic(HOJAS) + clic(celda(3)) + clic(GUARDA) + clic(ACEPTAR) +
                              "type etapa8.001\nkey enter\n" + clic(ABRE) + "key esc\n" + SALE);
    EXPECT_EQ(r.estado, 0);
    for (const char* n : {"ABRIR.TMP", "BORRAME.TMP"})
        EXPECT_EQ(lee(c_.ruta() / n), suyo) << n;
    EXPECT_EQ(lee(c_.ruta() / "ETAPA8.001"), etapa_con({{3, 1}}));
    EXPECT_EQ(restos(), (std::set<std::string>{"ABRIR.TMP", "BORRAME.TMP", "ETAPA8.001"}));
}

// The rescue copy is a stage like any other: the open dialog lists it under its usual pattern
// and it opens onto the grid.
TEST_F(Rescate, TheCopyOpensLikeAnyStage) {
    ASSERT_EQ(ejecuta(clic(METAL) + clic(celda(12)) + SALE).estado, 0);
    ayuda::arranca_grafico("click 70 75\n");
    dispone_pantalla();
    abrir_etapa(&arreglo[271]);
    EXPECT_EQ(arreglo[12].inttag2, 2);
    EXPECT_STREQ(arreglo[12].icon, "metal1.icc");
    EXPECT_FALSE(hay_cambios());
}

// A click on a cell and a moment without a button, so the next click is not a drag from it.
std::string pinta(int slot) {
    return clic(celda(slot)) + "wait 2\n";
}
std::string nombra(const char* nombre) {
    return clic(NUEVO) + "type " + nombre + "\nkey enter\n";
}
constexpr const char* ELIGE_LA_PRIMERA = "click 70 75\n"; // the open dialog's first entry
constexpr const char* DESHAZ = "key ctrl+z\n";
constexpr const char* REHAZ = "key ctrl+y\n";
// The door, then the closing text's key.
constexpr const char* PUERTA_Y_TECLA = "click 556 456\nkey enter\n";

int slot_de(int fila, int columna) {
    return 13 * columna + fila;
}

// Whole runs for each way the editor used to change what the user had not asked it to: the
// files the stage folder holds afterwards, byte for byte, and what standard error says.
TEST_F(Rescate, NothingChangesThatTheUserDidNotAskToChange) {
    using archivos = std::map<std::string, bytes>;
    std::string fila_a_saltos = "move 18 18\npress\n"; // 96 pixels a reading, then column 19
    for (int x = 114; x <= 594; x += 96)
        fila_a_saltos += "move " + std::to_string(x) + " 18\n";
    fila_a_saltos += "move 626 18\nrelease\nwait 2\n";
    std::vector<std::pair<int, std::int16_t>> fila_0;
    for (int c = 0; c < COLUMNAS; ++c)
        fila_0.push_back({slot_de(0, c), 1});
    const bytes diez = etapa_con(
        {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {13, 1}, {14, 1}, {15, 1}, {16, 1}, {17, 1}});
    std::string pinta_diez = clic(HOJAS);
    for (int k : {0, 1, 2, 3, 4, 13, 14, 15, 16, 17})
        pinta_diez += pinta(k);
    const bytes ajeno = {'m', 'i', 'o'};
    const bytes desconocidos = etapa_con({{5, 40}, {6, -1}, {7, 1}, {8, 37}});
    struct caso {
        const char* nombre;
        archivos antes;
        std::string guion; // the door and its key follow
        archivos despues;  // all the folder holds but the pictures
        std::string errores;
    };
    const caso casos[] = {
        {"the creature after a new stage leaves the brick where the last one was",
         {},
         clic(QUOR) + pinta(slot_de(9, 15)) + nombra("etapa1.001") + clic(TABIQUE) +
             pinta(slot_de(9, 15)) + pinta(slot_de(9, 16)) + clic(QUOR) + pinta(slot_de(2, 2)) +
             clic(GUARDA),
         {{"ETAPA1.001",
           etapa_con({{slot_de(9, 15), 10}, {slot_de(9, 16), 10}, {slot_de(2, 2), 22}})},
          {"ETAPA_.001", etapa_con({{slot_de(9, 15), 21}})}},
         linea_rescate("ETAPA_.001")},
        {"the eraser after the creature erases only its own cells",
         {},
         nombra("etapa1.001") + clic(QUOR) + pinta(40) + clic(BORRADOR) + pinta(41) + pinta(100) +
             clic(GUARDA),
         {{"ETAPA1.001", etapa_con({{40, 21}})}},
         ""},
        {"placing the creature takes away the one an opened stage holds",
         {{"ETAPA1.001", etapa_con({{50, 21}, {3, 1}})}},
         clic(ABRE) + ELIGE_LA_PRIMERA + clic(QUOR) + pinta(60) + clic(GUARDA),
         {{"ETAPA1.001", etapa_con({{3, 1}, {60, 21}})}},
         ""},
        {"Esc in the open dialog keeps the grid and the name",
         {{"ETAPA0.001", etapa_con({{0, 1}})}},
         nombra("etapa5.001") + clic(HOJAS) + pinta(7) + clic(ABRE) + "key esc\n" + clic(GUARDA),
         {{"ETAPA0.001", etapa_con({{0, 1}})}, {"ETAPA5.001", etapa_con({{7, 1}})}},
         ""},
        {"Esc in the new stage's name box takes the new stage back",
         {},
         nombra("etapa5.001") + clic(HOJAS) + pinta(7) + clic(NUEVO) + "type etapa6\nkey esc\n" +
             clic(GUARDA),
         {{"ETAPA5.001", etapa_con({{7, 1}})}},
         ""},
        {"... and leaves no step: Ctrl+Z undoes the painting before it",
         {},
         nombra("etapa5.001") + clic(HOJAS) + pinta(7) + clic(NUEVO) + "key esc\n" + DESHAZ +
             clic(GUARDA),
         {{"ETAPA5.001", etapa_con({})}},
         ""},
        {"a stage saved without an extension opens again",
         {},
         nombra("etapa3") + clic(HOJAS) + pinta(0) + clic(GUARDA) + nombra("etapa4.001") +
             clic(ABRE) + ELIGE_LA_PRIMERA + pinta(1) + clic(GUARDA),
         {{"ETAPA3", etapa_con({{0, 1}, {1, 1}})}},
         ""},
        {"a name the open tool never lists is refused, and another asked for",
         {},
         nombra("castillo") + clic(ACEPTAR) + "type etapa6.001\nkey enter\n" + clic(HOJAS) +
             pinta(0) + clic(GUARDA),
         {{"ETAPA6.001", etapa_con({{0, 1}})}},
         ""},
        {"a drag at 96 pixels a reading paints the whole row",
         {},
         nombra("etapa2.001") + clic(HOJAS) + fila_a_saltos + clic(GUARDA),
         {{"ETAPA2.001",
           [&] {
               etapa e{};
               for (const auto& [slot, codigo] : fila_0)
                   e.matriz[slot % FILAS][slot / FILAS] = codigo;
               unsigned char b[BYTES_ETAPA];
               bytes_de_etapa(e, b);
               return bytes(std::begin(b), std::end(b));
           }()}},
         ""},
        {"painting a new stage replaces is kept at once",
         {},
         pinta_diez + nombra("etapa7.001"),
         {{"ETAPA_.001", diez}},
         linea_rescate("ETAPA_.001")},
        {"painting an opened stage replaces is kept at once",
         {{"ETAPA1.001", etapa_con({{3, 2}})}},
         pinta_diez + clic(ABRE) + ELIGE_LA_PRIMERA,
         {{"ETAPA1.001", etapa_con({{3, 2}})}, {"ETAPA_.001", diez}},
         linea_rescate("ETAPA_.001")},
        {"that copy never replaces a file that is there",
         {{"ETAPA_.001", ajeno}},
         pinta_diez + nombra("etapa7.001"),
         {{"ETAPA_.001", ajeno}, {"ETAPA_.002", diez}},
         linea_rescate("ETAPA_.002")},
        {"an undo step that changes nothing is not kept",
         {},
         nombra("etapa8.001") + clic(HOJAS) + pinta(0) + clic(BORRADOR) + pinta(5) + DESHAZ +
             clic(GUARDA),
         {{"ETAPA8.001", etapa_con({})}},
         ""},
        {"... and does not drop the redo",
         {},
         nombra("etapa8.001") + clic(HOJAS) + pinta(0) + DESHAZ + clic(BORRADOR) + pinta(5) +
             REHAZ + clic(GUARDA),
         {{"ETAPA8.001", etapa_con({{0, 1}})}},
         ""},
        {"codes outside the table are opened and saved again as they were",
         {{"ETAPA1.001", desconocidos}},
         clic(ABRE) + ELIGE_LA_PRIMERA + clic(GUARDA),
         {{"ETAPA1.001", desconocidos}},
         ""},
        {"... and painting over one of them is a change the rescue copy keeps",
         {{"ETAPA1.001", desconocidos}},
         clic(ABRE) + ELIGE_LA_PRIMERA + clic(HOJAS) + pinta(5),
         {{"ETAPA1.001", desconocidos},
          {"ETAPA_.RES", etapa_con({{5, 1}, {6, -1}, {7, 1}, {8, 37}})}},
         linea_rescate()},
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        for (const std::string& resto : restos())
            fs::remove(c_.ruta() / resto);
        for (const auto& [nombre, contenido] : c.antes)
            escribe(c_.ruta() / nombre, contenido);
        const corrida r = ejecuta(c.guion + PUERTA_Y_TECLA);
        EXPECT_EQ(r.estado, 0) << r.errores;
        archivos hay;
        for (const std::string& resto : restos())
            hay[resto] = lee(c_.ruta() / resto);
        EXPECT_EQ(hay, c.despues);
        EXPECT_EQ(r.errores, c.errores);
    }
}

// A dialog whose screen area could not be kept (a file-size limit below its 240,012 bytes)
// does not stay over the painting: the editor draws all it owns again, so the screen is the
// one a run without the limit shows.
TEST_F(Rescate, ADialogWhoseAreaCouldNotBeKeptIsWipedAway) {
    std::string pinta_filas = clic(HOJAS);
    for (int c = 0; c < 17; ++c)
        for (int r = 0; r < 7; ++r)
            pinta_filas += pinta(slot_de(r, c));
    const fs::path foto = c_.ruta().string() + "_foto.png";
    const struct {
        const char* nombre;
        std::string tras_el_dialogo;
    } casos[] = {
        {"Esc in the open dialog", ""},
        {"then a new stage", nombra("etapa1.001")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        const std::string guion = pinta_filas + clic(ABRE) + "key esc\n" + c.tras_el_dialogo +
                                  "move 600 300\nwait 5\nshot " + foto.string() + "\n" +
                                  PUERTA_Y_TECLA;
        opciones o;
        ASSERT_EQ(ejecuta(guion, o).estado, 0);
        const ayuda::foto sin_limite(foto);
        o.limite_archivos = 100 * 1024;
        ASSERT_EQ(ejecuta(guion, o).estado, 0);
        const ayuda::foto con_limite(foto);
        // The shots compare all but the panel, where the name box's text differs by nothing.
        EXPECT_EQ(con_limite.region(0, 0, 639, 479), sin_limite.region(0, 0, 639, 479));
        // The dialog's title bar (blue) is nowhere: the grid shows leaves where it lay.
        EXPECT_EQ(con_limite.cuenta(10, 10, 540, 30, 1), 0);
        fs::remove(foto);
        for (const std::string& resto : restos())
            fs::remove(c_.ruta() / resto);
    }
}

// A signal the editor was started with ignored stays ignored: nohup's SIGHUP, or SIGINT in a
// background job, does not end it; it runs on to the door.
TEST_F(Rescate, SignalsStartedIgnoredStayIgnored) {
    const fs::path marca = c_.ruta().string() + "_marca.png";
    for (int senal : {SIGHUP, SIGINT}) {
        SCOPED_TRACE(senal);
        fs::remove(marca);
        opciones o;
        o.ignorada = senal;
        o.senal = senal;
        o.marca = marca;
        const corrida r =
            ejecuta(nombra("etapa1.001") + clic(HOJAS) + pinta(0) + "shot " + marca.string() +
                        "\nwait 10000000\n" + clic(GUARDA) + PUERTA_Y_TECLA,
                    o);
        EXPECT_EQ(r.estado, 0) << r.errores;
        EXPECT_EQ(lee(c_.ruta() / "ETAPA1.001"), etapa_con({{0, 1}}));
        fs::remove(c_.ruta() / "ETAPA1.001");
    }
    fs::remove(marca);
}

} // namespace
