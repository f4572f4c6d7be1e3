// Tests of the pieces' table and what is done through it: the build's generator refusing a
// table it cannot take, joining around painted and erased cells, mirroring a zone, pasting a
// block clipped to the grid.
#include "editor/piezas.h"

#include "ayuda.h"
#include "editor/bloques.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

// The tokens as the README lists them, code 0 first.
const char* const TOKENS_README[37] = {
    "..", "ho", "m1", "m2", "m3", "m4", "m5", "m6", "m7", "m8", "t1", "t2", "t3",
    "t4", "t5", "t6", "t7", "t8", "ce", "a1", "a2", "q1", "q2", "q3", "q4", "q5",
    "q6", "q7", "q8", "q9", "qa", "qb", "qc", "c1", "c2", "c3", "c4",
};

// The code is the token's position in the list, so "ho" gives 1 and "c4" gives 36. A word not in
// the list is read as a plain number, which lets a test place a code no piece has, such as "40"; a
// word that is neither makes std::stoi throw, and the test fails.
std::int16_t codigo(const std::string& token) {
    const auto t = std::find(std::begin(TOKENS_README), std::end(TOKENS_README), token);
    return static_cast<std::int16_t>(t != std::end(TOKENS_README) ? t - std::begin(TOKENS_README)
                                                                  : std::stoi(token));
}

// Writes rows of tokens into the stage from row `fila`, column `columna` on.
void pon(etapa& e, const std::vector<std::string>& filas, int fila, int columna) {
    // The grid's edges are not checked here, so the caller must choose a start where all its rows
    // and tokens fit. Cells not reached keep what they held.
    for (std::size_t r = 0; r < filas.size(); ++r) {
        std::istringstream palabras(filas[r]);
        int c = columna;
        for (std::string w; palabras >> w; ++c)
            e.matriz[fila + static_cast<int>(r)][c] = codigo(w);
    }
}

// The stage starts with all its cells zero, which is the token "..", so a test needs to spell out
// only the part it cares about.
etapa con(const std::vector<std::string>& filas, int fila, int columna) {
    etapa e{};
    pon(e, filas, fila, columna);
    return e;
}

// Stages are compared as text so that a failed check prints both grids in tokens. A code outside 0
// to 36 is written as its number, the form codigo reads back.
std::string como_texto(const etapa& e) {
    std::string s;
    for (const auto& fila : e.matriz) {
        for (const std::int16_t v : fila)
            s += (v >= 0 && v <= 36 ? std::string(TOKENS_README[v]) : std::to_string(v)) + " ";
        s += "\n";
    }
    return s;
}

// Read as binary, so that comparing two files compares their exact bytes. A file that cannot be
// opened gives an empty string.
std::string lee(const fs::path& ruta) {
    std::ifstream f(ruta, std::ios::binary);
    std::ostringstream todo;
    todo << f.rdbuf();
    return todo.str();
}

class Generador : public ::testing::Test {
  protected:
    // Must stay declared before dir_, which refers to the path this object holds: members are
    // initialised in the order they are declared.
    ayuda::carpeta_temporal carpeta_{"piezas"};
    const fs::path& dir_ = carpeta_.ruta();

    struct salida {
        // Stays -1 unless the generator ended by itself, so a crash is never taken for one of its
        // own exit codes.
        int estado = -1;
        std::string errores;
    };
    // Runs the generator through the shell, with its error output sent to a file that each run
    // overwrites. The single quotes let paths hold blanks, but a path must not hold a single quote
    // itself.
    salida genera(const fs::path& tabla, const fs::path& out) {
        const fs::path err = dir_ / "errores.txt";
        const std::string orden = "'" QUORREL_GENERA_PIEZAS_BIN "' '" + tabla.string() + "' '" +
                                  out.string() + "' 2>'" + err.string() + "'";
        const int estado = std::system(orden.c_str());
        // std::system gives a wait status, not the exit code, so the code has to be taken out of
        // it, and only when the process exited normally.
        return {WIFEXITED(estado) ? WEXITSTATUS(estado) : -1, lee(err)};
    }
};

// A newline at the end of the text adds no empty line: "a\nb\n" gives two. The number of the line
// after the last is therefore the size plus one.
std::vector<std::string> lineas_de(const std::string& texto) {
    std::vector<std::string> l;
    std::istringstream entrada(texto);
    for (std::string s; std::getline(entrada, s);)
        l.push_back(s);
    return l;
}

// The line that starts with `comienzo` once its runs of blanks are made one.
std::size_t busca(const std::vector<std::string>& lineas, const std::string& comienzo) {
    // The first match wins, so a start that fits several lines finds the topmost. The result
    // counts from 0. When nothing matches, the test is marked failed and 0 is returned, so the
    // caller still has a valid index for a table that is not empty.
    for (std::size_t i = 0; i < lineas.size(); ++i) {
        std::istringstream palabras(lineas[i]);
        std::string junta, w;
        while (palabras >> w)
            junta += (junta.empty() ? "" : " ") + w;
        if (junta.rfind(comienzo, 0) == 0) return i;
    }
    ADD_FAILURE() << "no line starts with " << comienzo;
    return 0;
}

// Generating again from the shipped data must give, byte for byte, the source the build made, and
// without a word on the error output.
TEST_F(Generador, TheShippedTableIsTheOneBuilt) {
    const fs::path tabla = fs::path(QUORREL_SOURCE) / "data" / "piezas.txt";
    const salida s = genera(tabla, dir_ / "tabla.cpp");
    ASSERT_EQ(s.estado, 0) << s.errores;
    EXPECT_EQ(s.errores, "");
    EXPECT_EQ(lee(dir_ / "tabla.cpp"),
              lee(fs::path(QUORREL_BUILD) / "editor" / "tabla_piezas.cpp"));
}

// Each case spoils a good table in one way and checks the exit code, the single error line, the
// line number in it and that no output stays behind.
TEST_F(Generador, ATableItCannotTakeIsOneLineNamingItsLineAndNoTable) {
    const std::vector<std::string> buena =
        lineas_de(lee(fs::path(QUORREL_SOURCE) / "data" / "piezas.txt"));
    struct cambio {
        const char* linea; // the line changed, by its start
        const char* nueva; // what it becomes; null: it goes
    };
    struct caso {
        const char* que;
        std::vector<cambio> cambios;
        const char* donde; // the line named, by its start; null: the line after the last
        const char* dice;  // a part of what the line says
    };
    // Some cases need several edits to reach one error. For nine kinds, metal, tabique and agua
    // are there already, so ka to ke make eight and kf, on the line of q6, is the ninth. For a
    // mirror of another kind, both lines are changed so that m1 and t1 name each other and only
    // their kinds disagree.
    const caso casos[] = {
        {"an unknown word", {{"pieza m7", "piezo m7 metal m8 m7"}}, "piezo", "neither"},
        {"a piece without its mirror",
         {{"pieza m7", "pieza m7 metal m8"}},
         "pieza m7",
         "a piece's"},
        {"a piece's last word",
         {{"pieza m7", "pieza m7 metal m8 m7 fija"}},
         "pieza m7",
         "a piece's"},
        {"an unknown token", {{"pieza m7", "pieza zz metal m8 m7"}}, "pieza zz", "'zz'"},
        {"an unknown mirror", {{"pieza m7", "pieza m7 metal m9 m7"}}, "pieza m7", "'m9'"},
        {"the empty cell", {{"pieza m7", "pieza .. metal m8 m7"}}, "pieza ..", "'..'"},
        {"a piece twice",
         {{"pieza m8", "pieza m7 metal m7 m7"}},
         "pieza m7 metal m7 m7",
         "already"},
        {"decorative of no kind",
         {{"pieza ho", "pieza ho - ho ho decorativa"}},
         "pieza ho",
         "joins nothing"},
        {"a kind in capitals", {{"pieza m1", "pieza m1 Metal m1 m1"}}, "pieza m1", "small letters"},
        {"nine kinds",
         {{"pieza q1", "pieza q1 ka q1 q1"},
          {"pieza q2", "pieza q2 kb q2 q2"},
          {"pieza q3", "pieza q3 kc q3 q3"},
          {"pieza q4", "pieza q4 kd q4 q4"},
          {"pieza q5", "pieza q5 ke q5 q5"},
          {"pieza q6", "pieza q6 kf q6 q6"}},
         "pieza q6",
         "more than 8 kinds"},
        {"a mirror one way only", {{"pieza m7", "pieza m7 metal m5 m7"}}, "pieza m7", "both ways"},
        {"a mirror of another kind",
         {{"pieza m1", "pieza m1 metal t1 m1"}, {"pieza t1", "pieza t1 tabique m1 t1"}},
         "pieza m1",
         "another kind"},
        {"a tile without its line", {{"pieza c4", nullptr}}, nullptr, "c4 has no line"},
        {"a rule without its piece",
         {{"junta metal 0000", "junta metal 0000"}},
         "junta metal 0000",
         "a rule's"},
        {"a rule of an unknown kind",
         {{"junta metal 0000", "junta metall 0000 m1"}},
         "junta metall",
         "'metall'"},
        {"a rule of no kind", {{"junta metal 0000", "junta - 0000 ho"}}, "junta -", "no kind"},
        {"three neighbours",
         {{"junta metal 0000", "junta metal 000 m1"}},
         "junta metal 000",
         "four 0s"},
        {"a neighbour not 0 or 1",
         {{"junta metal 0000", "junta metal 0002 m1"}},
         "junta metal 0002",
         "four 0s"},
        {"a pattern twice",
         {{"junta metal 0001", "junta metal 0000 m8"}},
         "junta metal 0000 m8",
         "already"},
        {"a piece of another kind",
         {{"junta metal 0000", "junta metal 0000 t1"}},
         "junta metal 0000",
         "not of the kind"},
        {"a decorative piece chosen",
         {{"junta metal 0000", "junta metal 0000 m3"}},
         "junta metal 0000",
         "decorative"},
        {"a pattern without its rule",
         {{"junta agua 1111", nullptr}},
         nullptr,
         "agua has no rule for 1111"},
        {"a piece no rule chooses",
         {{"pieza m2", "pieza m2 metal m2 m2"}},
         "pieza m2",
         "chosen by no rule"},
    };
    for (const caso& k : casos) {
        SCOPED_TRACE(k.que);
        std::vector<std::string> lineas = buena;
        for (const cambio& c : k.cambios) {
            // Searched in the lines as already changed, so a later edit of a case sees the earlier
            // ones and any shift from an erased line.
            const std::size_t i = busca(lineas, c.linea);
            if (c.nueva != nullptr)
                lineas[i] = c.nueva;
            else
                lineas.erase(lineas.begin() + static_cast<std::ptrdiff_t>(i));
        }
        // Worked out after the edits, as the generator sees the table: busca counts from 0 and the
        // message from 1. Something lacking is known only once the whole table is read, hence the
        // line after the last.
        const std::size_t donde =
            k.donde != nullptr ? busca(lineas, k.donde) + 1 : lineas.size() + 1;
        const fs::path tabla = dir_ / "piezas.txt", out = dir_ / "tabla.cpp";
        std::ofstream f(tabla);
        for (const std::string& l : lineas)
            f << l << "\n";
        // Closed before the generator runs, or the last lines could still be in the stream's
        // buffer.
        f.close();
        // An output from before is put there so that the check at the end proves the generator
        // removes it, not merely that it writes none.
        std::ofstream(out) << "an old table";
        const salida s = genera(tabla, out);
        EXPECT_EQ(s.estado, 1);
        EXPECT_EQ(std::count(s.errores.begin(), s.errores.end(), '\n'), 1) << s.errores;
        // A search from the end limited to position 0 matches only at the start, so the message
        // must begin with the table's path and line number.
        EXPECT_EQ(s.errores.rfind(tabla.string() + ":" + std::to_string(donde) + ": ", 0), 0u)
            << s.errores;
        EXPECT_NE(s.errores.find(k.dice), std::string::npos) << s.errores;
        // No table is left for the build to take as made.
        EXPECT_FALSE(fs::exists(out));
    }
}

// Painting stroke by stroke and joining around each gives what joining the whole stage gives;
// each join reports exactly the cells it changed.
TEST(Piezas, JoiningAroundEachStrokeIsJoiningTheStage) {
    struct trazo {
        const char* que;
        std::vector<lugar> celdas;
        const char* pieza;
        std::vector<lugar> cambiadas; // by the join, besides the cells painted
    };
    // The strokes build on one another, so their order matters. The first brick is painted t1 and
    // still listed as changed, since a lone brick becomes another piece; in the row under it the
    // two middle cells stay t1 and are not listed. The lists are in order of row, then column, as
    // the sorted result is.
    const trazo trazos[] = {
        {"a first brick", {{5, 2}}, "t1", {{5, 2}}},
        {"the row", {{5, 3}, {5, 4}, {5, 5}}, "t1", {{5, 2}, {5, 3}, {5, 4}, {5, 5}}},
        {"a row under it", {{6, 2}, {6, 3}, {6, 4}, {6, 5}}, "t1", {{6, 2}, {6, 5}}},
        {"a window, kept", {{5, 3}}, "t4", {}},
        {"erased in the wall", {{6, 3}}, "..", {{6, 2}, {6, 4}}},
        {"water beside it, apart", {{5, 6}, {6, 6}}, "a2", {{5, 6}}},
    };
    etapa e{};
    for (const trazo& t : trazos) {
        SCOPED_TRACE(t.que);
        for (const lugar& l : t.celdas)
            e.matriz[l.fila][l.columna] = codigo(t.pieza);
        // Both copies are taken after painting and before any join: one is joined whole for
        // comparison, the other shows which cells the join itself changed.
        etapa toda = e;
        const etapa pintada = e;
        const std::vector<lugar> cambiadas = junta_alrededor(e, t.celdas);
        junta_etapa(toda);
        EXPECT_EQ(como_texto(e), como_texto(toda));
        std::vector<std::pair<int, int>> dichas, esperadas;
        for (const lugar& l : cambiadas)
            dichas.push_back({l.fila, l.columna});
        for (const lugar& l : t.cambiadas)
            esperadas.push_back({l.fila, l.columna});
        // Sorted so that the order in which the join reports cells does not matter; a cell
        // reported twice would still fail the comparison.
        std::sort(dichas.begin(), dichas.end());
        EXPECT_EQ(dichas, esperadas);
        // Checks the report against the grid itself, both ways: a changed cell must be reported
        // once, and an unchanged one not at all.
        for (int r = 0; r < FILAS; ++r)
            for (int c = 0; c < COLUMNAS; ++c)
                EXPECT_EQ(e.matriz[r][c] != pintada.matriz[r][c],
                          std::count(dichas.begin(), dichas.end(), std::pair{r, c}) == 1)
                    << r << ", " << c;
    }
    // The window t4 has outlived the joins around it, and the water has joined only with itself,
    // leaving the wall's pieces beside it alone.
    EXPECT_EQ(como_texto(e), como_texto(con({"t7 t4 t3 t8 a1", "t1 .. t5 t6 a2"}, 5, 2)));
}

// Cells swap places and each piece becomes its mirror for that direction. Left to right, "t7 q1
// a1" turns into "a1 q1 t8"; upside down, m5 becomes m6 as its row moves up. The code 40, which no
// piece has, moves unchanged.
TEST(Piezas, AZoneMirrorsWithinItself) {
    const etapa antes = con({"m7 m5 m8 t5 ho", "m6 t7 q1 a1 ce", "t8 m1 m5 40 m4"}, 3, 4);
    struct caso {
        eje como;
        etapa despues;
    };
    // The zone: rows 4 and 5, columns 5 to 7 (from 0); the rest stays.
    const caso casos[] = {
        {eje::izquierda_derecha, con({"m7 m5 m8 t5 ho", "m6 a1 q1 t8 ce", "t8 40 m5 m1 m4"}, 3, 4)},
        {eje::arriba_abajo, con({"m7 m5 m8 t5 ho", "m6 m1 m6 40 ce", "t8 t7 q1 a1 m4"}, 3, 4)},
    };
    for (const caso& k : casos) {
        etapa e = antes;
        espeja(e, zona{4, 5, 3, 2}, k.como);
        EXPECT_EQ(como_texto(e), como_texto(k.despues));
        // Mirroring the same way twice must give back the starting stage, which holds only if the
        // pieces' mirrors go both ways.
        espeja(e, zona{4, 5, 3, 2}, k.como);
        EXPECT_EQ(como_texto(e), como_texto(antes));
    }
}

// Row 12 and column 19 are the last of the grid. Pasted there, only q1 of the 2 by 2 block lands,
// and q5 is cleared from row 6; pasted at -1, -1, q1 is cut off and q5 stays.
TEST(Piezas, APasteIsClippedAndKeepsTheCreatureThatLands) {
    const etapa base = con({"q5 ho"}, 6, 6);
    const bloque b = copia_bloque(con({"q1 m1", "t1 a1"}, 0, 0), zona{0, 0, 2, 2});
    struct caso {
        const char* que;
        int fila, columna;
        etapa despues;
    };
    const caso casos[] = {
        {"off the top-left: only a1 lands, the creature stays", -1, -1,
         [] {
             etapa e = con({"q5 ho"}, 6, 6);
             pon(e, {"a1"}, 0, 0);
             return e;
         }()},
        {"at the bottom-right: the creature lands, the other goes", 12, 19,
         [] {
             etapa e = con({".. ho"}, 6, 6);
             pon(e, {"q1"}, 12, 19);
             return e;
         }()},
        {"over the creature itself", 6, 6, con({"q1 m1", "t1 a1"}, 6, 6)},
        {"wholly off the grid: nothing changes", 13, 0, base},
    };
    for (const caso& k : casos) {
        SCOPED_TRACE(k.que);
        // Each case starts from a fresh copy, so no paste sees the result of another.
        etapa e = base;
        pega_bloque(e, b, k.fila, k.columna);
        EXPECT_EQ(como_texto(e), como_texto(k.despues));
    }
}

} // namespace
