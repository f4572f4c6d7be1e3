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

    std::string linea_rescate() const {
        return "Quorrel Editor: the unsaved painting is kept in " +
               fs::canonical(c_.ruta()).string() + "/ETAPA_.RES\n";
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
// its next input read with 128 plus their number.
TEST_F(Rescate, EveryWayOutKeepsThePaintingAndLeavesNoDump) {
    const fs::path marca = c_.ruta().string() + "_marca.png";
    const std::string pinta = clic(METAL) + clic(celda(0)) + clic(celda(1));
    const std::string espera = "shot " + marca.string() + "\nwait 86400000\n";
    struct caso {
        const char* nombre;
        std::string guion;
        int senal;
        int estado;
        const char* volcado; // the dump that must be there while the run waits
    };
    const caso casos[] = {
        {"a drag that ends on the door", pinta + "press\nmove 556 456\nkey enter\n", 0, 0, nullptr},
        {"SIGTERM in the open dialog", pinta + clic(ABRE) + espera, SIGTERM, 128 + SIGTERM,
         "ABRIR.TMP"},
        {"SIGHUP in the main loop", pinta + espera, SIGHUP, 128 + SIGHUP, nullptr},
        {"SIGINT in the save box", pinta + clic(GUARDA) + espera, SIGINT, 128 + SIGINT,
         "BORRAME.TMP"},
        {"SIGTERM at the closing text", pinta + "key esc\n" + espera, SIGTERM, 128 + SIGTERM,
         nullptr},
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        fs::remove(marca);
        fs::remove(rescate());
        opciones o;
        o.senal = c.senal;
        o.marca = marca;
        if (c.volcado != nullptr) o.debe_haber = c_.ruta() / c.volcado;
        const corrida r = ejecuta(c.guion, o);
        EXPECT_EQ(r.estado, c.estado) << r.errores;
        EXPECT_EQ(r.habia, c.volcado != nullptr) << "the dump should be there while it waits";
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

} // namespace
