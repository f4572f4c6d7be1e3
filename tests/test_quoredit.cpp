// The editor's start: the stage on its command line and the stage folder it makes drive C:
// (the stage's own, QUORREL_C, or the user's own under XDG_DATA_HOME), and every setting
// checked before anything else is said.
#include "ayuda.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Runs the built editor as a child process through the shell and checks its exit status, both
// output streams and the files it leaves. The fixture gives a test a temporary folder holding a
// HOME and a script; editor() builds the environment and command line, and ejecuta() runs them and
// collects a resultado. A test that needs other input rewrites `guion` before calling editor().
// Cases of one table share the folder, so what an earlier case made is still there for the next.
struct resultado {
    int estado = -1;
    std::string salida, errores;
};

// Runs `orden` in the shell; its status and what it wrote on each stream.
resultado ejecuta(const std::string& orden, const fs::path& carpeta) {
    const fs::path out = carpeta / ".salida", err = carpeta / ".errores";
    // The parentheses put the whole command list under the redirections, so a failing cd also ends
    // up in `errores`. Input comes from /dev/null, so a run cannot sit waiting on a terminal. The
    // paths stand between single quotes and must not contain one.
    const int estado = std::system(
        ("(" + orden + ") >'" + out.string() + "' 2>'" + err.string() + "' </dev/null").c_str());
    auto lee = [](const fs::path& p) {
        std::ifstream f(p, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    };
    // std::system gives a wait status, not an exit code, so it has to be unpacked before a test
    // can compare it with 0 or 2; -1 marks a shell that did not end by exiting.
    resultado r{WIFEXITED(estado) ? WEXITSTATUS(estado) : -1, lee(out), lee(err)};
    fs::remove(out);
    fs::remove(err);
    return r;
}

// A file that cannot be opened reads as an empty string, so check the size before indexing the
// result.
std::string lee_bytes(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

class Quoredit : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(carpeta / "casa");
        std::ofstream(carpeta / "guion") << "key esc\nkey enter\n";
    }

    // The editor run headless on `guion` from `carpeta`, with HOME in it and no QUORREL_C but
    // what `ajustes` puts.
    resultado editor(const std::string& ajustes, const std::string& argumentos,
                     const std::string& programa = QUOREDIT_BIN) {
        // env applies assignments from left to right, so `ajustes`, coming last, can override the
        // fixed ones: QUORREL_VIDEO=nada beats headless. `argumentos` goes in unquoted, which lets
        // "a b" arrive as two arguments; a path must bring its own quotes.
        return ejecuta(
            "cd '" + carpeta.string() + "' && env -u QUORREL_C -u XDG_DATA_HOME HOME='" +
                (carpeta / "casa").string() + "' QUORREL_VIDEO=headless QUORREL_SCRIPT='" +
                (carpeta / "guion").string() + "' " + ajustes + " '" + programa + "' " + argumentos,
            carpeta);
    }

    // Must stay declared before `carpeta`, which is initialised from it: members are initialised
    // in declaration order.
    const ayuda::carpeta_temporal temporal_{"quorrel_quoredit"};
    const fs::path& carpeta = temporal_.ruta();
};

// A stage of leaves in its top left cell.
void escribe_etapa(const fs::path& p) {
    fs::create_directories(p.parent_path());
    // 520 bytes are 13 rows of 20 cells, two bytes a cell with the low byte first, so a 1 in byte
    // 0 gives the first cell code 1.
    std::string etapa(520, '\0');
    etapa[0] = 1;
    std::ofstream(p, std::ios::binary) << etapa;
}

TEST_F(Quoredit, TheStageOnTheCommandLineOpensAndTheSaveWritesItBack) {
    const struct {
        const char* nombre;
        std::string ajustes;
        fs::path etapa;
    } casos[] = {
        {"drive C: is the stage's folder", "", carpeta / "mias" / "etapa1.dat"},
        {"QUORREL_C holds the stage in a folder of its own",
         "QUORREL_C='" + (carpeta / "c").string() + "'", carpeta / "c" / "VIEJAS" / "ETAPA2.DAT"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        escribe_etapa(c.etapa);
        // The shot comes before any click, so it shows the stage as opened. Cells are 32 pixels
        // apart, so 18 50 falls in the one below 18 18. This script replaces the one from SetUp
        // and so needs its own Esc and Enter to leave.
        const fs::path foto = carpeta / "foto.png";
        // Shot, the metal tool, the cell under leaves painted, saved, out.
        std::ofstream(carpeta / "guion")
            << "wait 5\nshot " << foto.string() << "\nclick 76 456\nwait 5\nclick 18 50\nwait 5\n"
            << "click 436 456\nwait 5\nkey esc\nkey enter\n";
        const resultado r = editor(c.ajustes, "'" + c.etapa.string() + "'");
        EXPECT_EQ(r.estado, 0) << r.errores;
        EXPECT_EQ(r.errores, "");
        const ayuda::foto f(foto);
        EXPECT_GT(f.distintos(2, 2, 33, 33, 0), 500) << "the stage's leaves, from the template";
        EXPECT_EQ(f.distintos(2, 34, 33, 65, 0), 0) << "the cell under them, empty";
        const std::string guardada = lee_bytes(c.etapa);
        // An ASSERT, because the indexing below needs the full length.
        ASSERT_EQ(guardada.size(), 520u);
        EXPECT_EQ(guardada[0], 1) << "the leaves stay";
        // One row down is 20 cells of two bytes, hence offset 40.
        EXPECT_EQ(guardada[40], 2) << "the metal painted under them, saved into the same file";
        EXPECT_FALSE(fs::exists(carpeta / "casa" / ".local")) << "no stage folder of one's own";
    }
}

TEST_F(Quoredit, AStageThatCannotBeOpenedIsOneLineAndStatus2) {
    // This file does exist, so its refusal can come from its place outside `c` and not from its
    // absence.
    escribe_etapa(carpeta / "fuera" / "ETAPA1.DAT");
    escribe_etapa(carpeta / "c" / "etapa.larga");
    const std::string c = "QUORREL_C='" + (carpeta / "c").string() + "'";
    const struct {
        const char* nombre;
        std::string ajustes, argumentos;
        const char* dice;
    } casos[] = {
        {"outside QUORREL_C", c, "'" + (carpeta / "fuera" / "ETAPA1.DAT").string() + "'",
         "not in drive C:"},
        {"no such file", "", "'" + (carpeta / "ETAPA9.DAT").string() + "'", "no stage file"},
        {"a folder", "", "'" + (carpeta / "fuera").string() + "'", "no stage file"},
        {"a name DOS cannot hold", "", "'" + (carpeta / "c" / "etapa.larga").string() + "'",
         "DOS cannot name it"},
        {"two stages", "", "a b", "usage: quoredit [STAGE]"},
        {"an option", "", "--help", "usage: quoredit [STAGE]"},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nombre);
        const resultado r = editor(k.ajustes, k.argumentos);
        EXPECT_EQ(r.estado, 2);
        EXPECT_EQ(r.salida, "") << "not even the closing text";
        // Exactly one newline, together with the text searched for below, rules out a second
        // message.
        EXPECT_EQ(std::count(r.errores.begin(), r.errores.end(), '\n'), 1) << r.errores;
        EXPECT_NE(r.errores.find(k.dice), std::string::npos) << r.errores;
    }
}

TEST_F(Quoredit, WithNoStageAndNoQuorrelCTheStagesAreInAFolderOfTheUsersOwn) {
    const fs::path propia = carpeta / "casa" / ".local/share/quorrel-editor/etapas";
    const fs::path otra = carpeta / "datos" / "quorrel-editor/etapas";
    const struct {
        const char* nombre;
        std::string ajustes;
        fs::path carpeta_propia;
    } casos[] = {
        {"under HOME", "", propia},
        {"under an absolute XDG_DATA_HOME", "XDG_DATA_HOME='" + (carpeta / "datos").string() + "'",
         otra},
        {"a relative XDG_DATA_HOME counts for nothing", "XDG_DATA_HOME=datos", propia},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nombre);
        const resultado r = editor(k.ajustes, "");
        EXPECT_EQ(r.estado, 0) << r.errores;
        // fs::canonical throws if the folder does not exist, so this also requires that the run
        // made it.
        EXPECT_EQ(r.errores,
                  "quoredit: the stages are in " + fs::canonical(k.carpeta_propia).string() + "\n");
        // Made with the two sample stages, as the build painted them.
        for (const char* etapa : {"ETAPA1.DAT", "ETAPA2.DAT"})
            EXPECT_EQ(lee_bytes(k.carpeta_propia / etapa),
                      lee_bytes(fs::path(QUORREL_BUILD) / "data/etapas" / etapa))
                << etapa;
    }
    // Once made it is the user's: a sample deleted there stays deleted.
    fs::remove(propia / "ETAPA2.DAT");
    EXPECT_EQ(editor("", "").estado, 0);
    EXPECT_FALSE(fs::exists(propia / "ETAPA2.DAT"));
    EXPECT_TRUE(fs::exists(propia / "ETAPA1.DAT"));
}

// The editor alone, with no template folder beside it, would say that it has no pictures: a
// bad setting must stop it before that, with its own line only.
TEST_F(Quoredit, EachBadSettingIsExactlyOneLineBeforeAnythingElse) {
    fs::create_directories(carpeta / "solo/bin");
    const fs::path solo = carpeta / "solo/bin/quoredit";
    fs::copy_file(QUOREDIT_BIN, solo);
    fs::create_directories(carpeta / "c");
    const std::string c = "QUORREL_C='" + (carpeta / "c").string() + "' ";
    // The control run: with good settings the lone editor does reach its complaint about pictures,
    // and ends with 0. Without this, the absence of that line in the cases below would prove
    // nothing.
    const resultado bien = editor(c, "", solo.string());
    EXPECT_EQ(bien.estado, 0);
    EXPECT_EQ(std::count(bien.errores.begin(), bien.errores.end(), '\n'), 1) << bien.errores;
    EXPECT_NE(bien.errores.find("no pictures"), std::string::npos) << bien.errores;

    const struct {
        const char* ajustes;
        const char* dice;
    } casos[] = {
        {"QUORREL_VIDEO=nada", "QUORREL_VIDEO"},
        {"QUORREL_SCRIPT=/tmp", "QUORREL_SCRIPT"},
        {"QUORREL_CLOCK=25:00", "QUORREL_CLOCK"},
        {"QUORREL_TONES=/no/such/folder/tonos", "QUORREL_TONES"},
        {"QUORREL_A=/no/such/folder", "QUORREL_A"},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.ajustes);
        // `c` ends in a blank that separates it from the setting added here.
        const resultado r = editor(c + k.ajustes, "", solo.string());
        EXPECT_EQ(r.estado, 2);
        EXPECT_EQ(r.salida, "");
        EXPECT_EQ(std::count(r.errores.begin(), r.errores.end(), '\n'), 1) << r.errores;
        // Position 0: the line must begin with the name of the variable at fault.
        EXPECT_EQ(r.errores.find(k.dice), 0u) << r.errores;
    }
    // Kept out of the table because the loop puts a valid QUORREL_C before each setting.
    const resultado sin_c = editor("QUORREL_C=/no/such/folder", "", solo.string());
    EXPECT_EQ(sin_c.estado, 2);
    EXPECT_EQ(sin_c.errores, "QUORREL_C names no folder: /no/such/folder\n");
}

} // namespace
