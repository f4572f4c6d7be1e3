// Tests of the etapa tool, run as a whole program: its picture against the editor's own shot,
// the text forms of a stage and of a block and their round trips, joining and mirroring,
// refusals, checks, contact sheets and usage errors.
#include "tests/ayuda.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

using codigos = std::vector<std::int16_t>; // 260 codes, row by row

// Holds what one run leaves behind. The status stays at -1 when the run could not be started or
// did not end by an ordinary exit, so a check against 0, 1 or 2 fails in those cases instead of
// passing by chance.
struct salida {
    int estado = -1;
    std::string fuera, errores;
};

// Runs etapa with `args` (already quoted where needed).
salida etapa(const std::string& args, const fs::path& carpeta,
             const std::string& programa = "'" QUORREL_ETAPA_BIN "'") {
    // popen hands back just one stream, standard output, so standard error goes through a file in
    // the test's folder. It is deleted again before returning, because some tests count or list
    // what the folder holds.
    const fs::path err = carpeta / "errores.txt";
    // A run that blocks (on a FIFO, say) fails the test with status 124 instead of hanging it.
    const std::string orden = "timeout 120 " + programa + " " + args + " 2>'" + err.string() + "'";
    // The shell splits this line, which is why paths in it need quotes; the quoting used here
    // works for paths without an apostrophe.
    salida s;
    std::FILE* p = ::popen(orden.c_str(), "r");
    if (p == nullptr) return s;
    char trozo[4096];
    // Reads until the tool closes its end of the pipe. Appending by length rather than as a C
    // string keeps any zero bytes in the output.
    for (std::size_t n; (n = std::fread(trozo, 1, sizeof trozo, p)) > 0;)
        s.fuera.append(trozo, n);
    // pclose waits for the command to finish, so the error file is complete when it is read below.
    // Reading it earlier could give half a message.
    const int estado = ::pclose(p);
    s.estado = WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
    std::ifstream f(err);
    std::ostringstream todo;
    // With nothing written to standard error this insertion puts in no characters and marks the
    // stream as failed, but str() still gives the empty string, which is what the tests compare
    // with.
    todo << f.rdbuf();
    s.errores = todo.str();
    fs::remove(err);
    return s;
}

// Reads in binary so that stage bytes such as 0D 0A come back unchanged. A file that cannot be
// opened gives the empty string, so comparing the result with "old" also catches an output that
// was deleted.
std::string lee(const fs::path& ruta) {
    std::ifstream f(ruta, std::ios::binary);
    std::ostringstream todo;
    todo << f.rdbuf();
    return todo.str();
}

void escribe(const fs::path& ruta, const std::string& bytes) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // tool started next sees the whole file. An existing file is cut to nothing first.
    std::ofstream(ruta, std::ios::binary) << bytes;
}

// Gives the bytes of a stage file: two per code, low byte first, so 260 codes make 520 bytes. Code
// 40 becomes 28 00 and code -3, which is FFFD in 16 bits, becomes FD FF.
std::string bytes_de(const codigos& c) {
    std::string b;
    for (std::int16_t v : c) {
        // Going through the unsigned type keeps the sign out of the shift: the high byte of -32768
        // is then plainly 80 hex.
        const auto u = static_cast<std::uint16_t>(v);
        b.push_back(static_cast<char>(u & 0xFF));
        b.push_back(static_cast<char>(u >> 8));
    }
    return b;
}

// Quotes a path as a single shell word. It doesn't escape anything, so the path must not contain
// an apostrophe itself.
std::string q(const fs::path& p) {
    return "'" + p.string() + "'";
}

// Counts line ends, not lines of text: a message without its final newline counts as 0. A check
// for 1 therefore asks for one message that is also properly ended.
int lineas(const std::string& texto) {
    int n = 0;
    for (char c : texto)
        n += c == '\n';
    return n;
}

// GoogleTest builds a new fixture object for each test, so no test sees the files of another.
// Tests that count entries or let the editor's dialog list the folder depend on it holding nothing
// but what they put there.
class ProgramaEtapa : public ::testing::Test {
  protected:
    ayuda::carpeta_c c_{"etapa_tool"};
    const fs::path& dir() const { return c_.ruta(); }
};

// Every tile code in reading order, then the ones no tile has, and cells of a code whose
// picture the folder lacks.
codigos etapa_de_prueba() {
    // A stage is 13 rows of 20 cells, and cell k is at row k / 20, column k % 20, both from 0.
    codigos c(260, 0);
    for (int k = 0; k < 260; ++k)
        c[k] = static_cast<std::int16_t>(k % 37);
    // Codes 40 and -1 sit side by side in the top row, at columns 5 and 6, because the picture
    // test compares those two cells pixel by pixel. Cell 1 keeps code 1, the leaves, which that
    // test also looks at.
    c[5] = 40;
    c[6] = -1;
    c[100] = 37;
    c[200] = -32768;
    c[259] = 18; // the fence, whose picture is taken away: the bottom-right cell, clipped
    return c;
}

TEST_F(ProgramaEtapa, PngIsTheEditorsOwnShotOfTheOpenedStage) {
    const fs::path fotos = QUORREL_PICTURES;
    for (const auto& e : fs::directory_iterator(fotos))
        fs::copy_file(e.path(), dir() / e.path().filename());
    fs::remove(dir() / "cerca.icc"); // a missing picture shows black
    escribe(dir() / "etapa0.001", bytes_de(etapa_de_prueba()));

    // The editor: the open tool, and etapa0.001 picked, the dialog's only entry.
    const fs::path shot = dir().parent_path() / (dir().filename().string() + "_editor.png");
    // The script and the shot lie beside the folder, not in it, so the folder the editor opens
    // holds nothing but the pictures and the stage. Their names are built from the folder's own,
    // so runs with different folders don't share them.
    const fs::path guion = dir().parent_path() / (dir().filename().string() + ".guion");
    std::ofstream(guion) << "click 476 456\nclick 70 75\nshot " << shot.string()
                         << "\nkey esc\nkey enter\n";
    const std::string orden = "QUORREL_VIDEO=headless QUORREL_SCRIPT=" + q(guion) +
                              " QUORREL_C=" + q(dir()) + " '" QUOREDIT_BIN "' >/dev/null 2>&1";
    // The editor has to end with status 0 before the shot is read; otherwise a file that was never
    // written would look like a picture fault.
    ASSERT_EQ(std::system(orden.c_str()), 0);
    png::imagen editor;
    ASSERT_EQ(png::lee(shot.string(), editor), "");
    fs::remove(shot);
    fs::remove(guion);
    ASSERT_EQ(editor.ancho, 640);
    ASSERT_EQ(editor.alto, 480);

    struct caso {
        int escala;
        std::string opciones;
    };
    // The same stage is drawn with the pictures found beside it, with that folder named
    // explicitly, and enlarged three times. The result must equal the editor's shot in each case.
    const caso casos[] = {{1, ""}, {1, "-d " + q(dir())}, {3, "-e 3"}};
    for (const caso& k : casos) {
        SCOPED_TRACE(k.opciones);
        // Written outside the stage's folder, so a picture made by one case can't be among the
        // files the next case finds there.
        const fs::path out = dir().parent_path() / (dir().filename().string() + "_etapa.png");
        const salida s =
            etapa("png " + q(dir() / "etapa0.001") + " " + q(out) + " " + k.opciones, dir());
        ASSERT_EQ(s.estado, 0) << s.errores;
        EXPECT_EQ(s.errores, "");
        png::imagen img;
        ASSERT_EQ(png::lee(out.string(), img), "");
        fs::remove(out);
        ASSERT_EQ(img.ancho, 640 * k.escala);
        // 13 rows of 32 pixels make 416. The editor's screen is 480 tall, so its lowest 64 rows
        // have no counterpart in the tool's picture and are not compared.
        ASSERT_EQ(img.alto, 416 * k.escala);
        // Each pixel of the enlarged picture is held against the editor pixel it was blown up
        // from: at scale 3, pixel (7, 4) is compared with (2, 1). The differences are counted
        // first and checked once, so a wrong picture gives one failure instead of thousands.
        int distintos = 0;
        for (int y = 0; y < img.alto; ++y)
            for (int x = 0; x < img.ancho; ++x)
                distintos +=
                    img.pixeles[static_cast<std::size_t>(y) * img.ancho + x] !=
                    editor.pixeles[static_cast<std::size_t>(y / k.escala) * 640 + x / k.escala];
        EXPECT_EQ(distintos, 0);
    }
    // The shot holds the pictures at all: the black of the missing fence beside coloured
    // tiles, and codes 40 and -1 both in the picture of an unknown code.
    const auto en = [&](int x, int y) {
        // Drops the top byte and keeps the 24 colour bits, so that black can be tested as plain 0.
        return editor.pixeles[static_cast<std::size_t>(y) * 640 + x] & 0xFFFFFF;
    };
    // Two equal pictures could both be blank, so these counts look at the shot itself. Tiles start
    // 2 pixels in from the left and the top: cell 5 of the first row covers x 162 to 193 and y 2
    // to 33, and cell 6 starts at x 194.
    int desconocidos_negros = 0, distintos_40_y_menos_1 = 0;
    for (int y = 2; y < 34; ++y)
        for (int x = 0; x < 32; ++x) {
            desconocidos_negros += en(5 * 32 + 2 + x, y) == 0;
            distintos_40_y_menos_1 += en(5 * 32 + 2 + x, y) != en(6 * 32 + 2 + x, y);
        }
    EXPECT_LT(desconocidos_negros, 32 * 32 / 2);
    EXPECT_EQ(distintos_40_y_menos_1, 0);
    // Cell 259 is column 19, row 12, so its corner is at (610, 386) and the tile would run on to x
    // 641 and y 417, past the picture. The point tested, (620, 396), lies in the part that still
    // shows.
    EXPECT_EQ(en(19 * 32 + 2 + 10, 12 * 32 + 2 + 10), 0u); // the fence without its picture
    // One pixel row through the middle of cell 1, the leaves: if all 32 pixels were black, the
    // pictures would not have been drawn at all.
    int negros = 0;
    for (int x = 2 + 32; x < 2 + 64; ++x)
        negros += en(x, 2 + 16) == 0; // leaves
    EXPECT_LT(negros, 32);

    // A folder given with -d that holds no picture gives none, not the stage folder's: each
    // picture the stage needs is named missing there, and nothing is written.
    fs::create_directory(dir() / "vacia");
    const fs::path out = dir().parent_path() / (dir().filename().string() + "_vacia.png");
    const salida s =
        etapa("png " + q(dir() / "etapa0.001") + " " + q(out) + " -d " + q(dir() / "vacia"), dir());
    EXPECT_EQ(s.estado, 1);
    // The message must give the path in the folder named by -d. The stage's own folder does hold
    // this picture, so a tool that fell back on it would succeed here.
    EXPECT_NE(s.errores.find((dir() / "vacia" / "hojas.icc").string() + ": no such picture"),
              std::string::npos)
        << s.errores;
    EXPECT_FALSE(fs::exists(out));
}

TEST_F(ProgramaEtapa, PngRunsWithoutAnyDisplayLibrary) {
    const salida s = etapa("", dir()); // the binary runs at all
    // Without arguments the tool answers with its usage status, 2. That shows it got past the
    // loading of its shared libraries, since a failed load ends with a different status.
    EXPECT_EQ(s.estado, 2);
    // ldd follows dependencies of dependencies too, so a display library pulled in by another
    // library would show up in the list.
    std::FILE* p = ::popen("ldd '" QUORREL_ETAPA_BIN "'", "r");
    ASSERT_NE(p, nullptr);
    std::string bibliotecas;
    char trozo[4096];
    for (std::size_t n; (n = std::fread(trozo, 1, sizeof trozo, p)) > 0;)
        bibliotecas.append(trozo, n);
    ::pclose(p);
    // Finding libpng proves that the list was really read. Without this check an empty list would
    // satisfy the tests below, which look for names that must be absent.
    EXPECT_NE(bibliotecas.find("libpng"), std::string::npos) << bibliotecas;
    for (const char* ventana : {"SDL", "libX11", "libwayland", "libGL", "libdrm"})
        EXPECT_EQ(bibliotecas.find(ventana), std::string::npos) << ventana << "\n" << bibliotecas;
}

// The tokens as the README lists them, code 0 first.
const char* const TOKENS[37] = {
    "..", "ho", "m1", "m2", "m3", "m4", "m5", "m6", "m7", "m8", "t1", "t2", "t3",
    "t4", "t5", "t6", "t7", "t8", "ce", "a1", "a2", "q1", "q2", "q3", "q4", "q5",
    "q6", "q7", "q8", "q9", "qa", "qb", "qc", "c1", "c2", "c3", "c4",
};

TEST_F(ProgramaEtapa, TextRoundTripIsExact) {
    // A fixed seed gives the same sequence on any standard library, so a failure with the random
    // stage can be repeated.
    std::mt19937 azar(14);
    codigos aleatoria(260);
    for (std::int16_t& v : aleatoria)
        v = static_cast<std::int16_t>(azar());
    codigos todos(260);
    for (int k = 0; k < 260; ++k)
        todos[k] = static_cast<std::int16_t>(k % 37);
    struct caso {
        const char* nombre;
        codigos c;
    };
    // The row outside the table mixes the limits of 16 bits with values that show a swapped byte
    // order: 255 is FF 00 in the file and 256 is 00 01.
    const caso casos[] = {
        {"empty", codigos(260, 0)},
        {"full", codigos(260, 10)},
        {"every code", todos},
        {"outside the table", codigos{37, -1, -32768, 32767, 1000, 255, 256, -256}},
        {"random bytes", aleatoria},
    };
    for (caso k : casos) {
        SCOPED_TRACE(k.nombre);
        // Pads the short list to a whole stage with code 21. The lists that already have 260 codes
        // are not changed. The loop takes its cases by value because of this line.
        k.c.resize(260, 21);
        const fs::path stage = dir() / "etapa1.001", texto = dir() / "etapa1.txt",
                       vuelta = dir() / "vuelta";
        escribe(stage, bytes_de(k.c));
        const salida s = etapa("texto " + q(stage), dir());
        ASSERT_EQ(s.estado, 0) << s.errores;
        // The text: the format line, then each row's cells, tokens or numbers.
        std::string esperado = "quorrel-etapa 1\n";
        for (int r = 0; r < 13; ++r) {
            for (int col = 0; col < 20; ++col) {
                const std::int16_t v = k.c[static_cast<std::size_t>(r * 20 + col)];
                // Codes 0 to 36 must come out as tokens and the others as decimal numbers: 36 is
                // written c4, while 37 is written 37. Cells are parted by one blank, with none at
                // the end of a row.
                esperado += (col ? " " : "") +
                            (v >= 0 && v <= 36 ? std::string(TOKENS[v]) : std::to_string(v));
            }
            esperado += "\n";
        }
        EXPECT_EQ(s.fuera, esperado);
        // What is read back is the tool's own output, not the expected text, so the round trip
        // covers the two commands together.
        escribe(texto, s.fuera);
        const salida d = etapa("desde-texto " + q(texto) + " " + q(vuelta), dir());
        ASSERT_EQ(d.estado, 0) << d.errores;
        EXPECT_EQ(lee(vuelta), bytes_de(k.c));
    }
}

TEST_F(ProgramaEtapa, TextWithLooseSpacingAndLineEndsReadsTheSame) {
    // Runs of blanks, blanks at either end, DOS line ends, blank lines after the grid, and
    // numbers where tokens would do all mean the same cells.
    std::string texto = "quorrel-etapa 1\r\n";
    // Two cells and then eighteen zeros make the 20 of a row. The number 2 in the later rows is
    // the same cell as the token m1 in the first.
    for (int r = 0; r < 13; ++r) {
        texto += r == 0 ? "  ho   m1" : " ..  2";
        for (int i = 0; i < 18; ++i)
            texto += " 0";
        texto += "  \r\n";
    }
    texto += "\n  \n";
    escribe(dir() / "in.txt", texto);
    const salida s = etapa("desde-texto " + q(dir() / "in.txt") + " " + q(dir() / "out"), dir());
    ASSERT_EQ(s.estado, 0) << s.errores;
    // In the expected stage the first cell is 1, from the token ho, and the second column is 2 in
    // all 13 rows.
    codigos c(260, 0);
    c[0] = 1;
    for (int r = 0; r < 13; ++r)
        c[static_cast<std::size_t>(r * 20 + 1)] = 2;
    EXPECT_EQ(lee(dir() / "out"), bytes_de(c));
}

// Joins n copies with one blank between them and none at the end. For two-letter tokens that is 3n
// - 1 characters: 59 for 20 cells, 56 for 19. The expected error columns further down are worked
// out from these lengths.
std::string fila(const std::string& celda, int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
        s += (i ? " " : "") + celda;
    return s;
}

TEST_F(ProgramaEtapa, MalformedTextIsRefusedNamingLineAndColumnAndWritesNothing) {
    const std::string buena = fila("..", 20);
    // Builds a stage text with one row replaced. A row number outside 0 to 12, such as 99,
    // replaces nothing and gives a good text, which some cases then cut short or add to.
    const auto texto = [&](int fila_mala, const std::string& linea) {
        std::string t = "quorrel-etapa 1\n";
        for (int r = 0; r < 13; ++r)
            t += (r == fila_mala ? linea : buena) + "\n";
        return t;
    };
    struct caso {
        const char* que;
        std::string texto;
        const char* lugar;
    };
    const caso casos[] = {
        {"no format line", buena + "\n", ":1:1: "},
        {"another format", "quorrel-etapa 2\n" + buena, ":1:1: "},
        {"empty", "", ":1:1: "},
        {"unknown token", texto(2, ".. .. zz" + fila("..", 17)), ":4:7: "},
        {"code too large", texto(0, "40000 " + fila("..", 19)), ":2:1: "},
        {"code too small", texto(0, "-32769 " + fila("..", 19)), ":2:1: "},
        {"a lone minus", texto(12, fila("..", 19) + " -"), ":14:58: "},
        {"too few cells", texto(5, fila("..", 19)), ":7:57: "},
        {"too many cells", texto(5, fila("..", 20) + " ho"), ":7:61: "},
        {"a row missing", texto(99, "").substr(0, 16 + 12 * 60), ":14:1: "},
        {"text after the grid", texto(99, "") + "ho\n", ":15:1: "},
        {"a tab between cells", texto(1, ".." + std::string("\t") + fila("..", 19)), ":3:1: "},
    };
    const fs::path out = dir() / "etapa2.001";
    // The output exists beforehand with known content, so a refusal that emptied, replaced or
    // deleted it would be seen.
    escribe(out, "old");
    for (const caso& k : casos) {
        SCOPED_TRACE(k.que);
        escribe(dir() / "in.txt", k.texto);
        const salida s = etapa("desde-texto " + q(dir() / "in.txt") + " " + q(out), dir());
        EXPECT_EQ(s.estado, 1);
        EXPECT_EQ(lineas(s.errores), 1) << s.errores;
        // rfind with position 0 can match only at the very start, so this asks that the message
        // begin with the file's path and the place.
        EXPECT_EQ(s.errores.rfind((dir() / "in.txt").string() + k.lugar, 0), 0u) << s.errores;
        EXPECT_EQ(lee(out), "old");
    }
}

// Writes `filas` (rows of tokens or numbers, as the text form writes them) into a grid with
// their first cell at row `fila`, column `columna` (from 0).
void pon_filas(codigos& c, const std::vector<std::string>& filas, int fila, int columna) {
    for (std::size_t r = 0; r < filas.size(); ++r) {
        // Splitting on blanks means that the strings in the tables may be spaced freely. The cell
        // .. is a token like the others: it writes code 0 over what was there and does not skip
        // the cell.
        std::istringstream palabras(filas[r]);
        int col = columna;
        for (std::string w; palabras >> w; ++col) {
            // A word in the token table becomes its index there, so m1 gives 2 and q1 gives 21.
            // Any other word has to be a number, such as 40 or -1; stoi throws on anything else
            // and the test fails.
            const auto t = std::find(std::begin(TOKENS), std::end(TOKENS), w);
            // There is no clipping: a row that ran past column 19 would continue in the next row
            // of the grid. Callers that want a clipped result pass rows already cut to fit.
            c[static_cast<std::size_t>((fila + static_cast<int>(r)) * 20 + col)] =
                static_cast<std::int16_t>(t != std::end(TOKENS) ? t - std::begin(TOKENS)
                                                                : std::stoi(w));
        }
    }
}

// A stage of empty cells holding `filas` from row `fila`, column `columna` on.
codigos con_filas(const std::vector<std::string>& filas, int fila = 2, int columna = 3) {
    // The default place, row 2 and column 3 from 0, leaves empty cells on all sides of the small
    // shapes, so the grid's edge plays no part in how they join.
    codigos c(260, 0);
    pon_filas(c, filas, fila, columna);
    return c;
}

// The grid shown as rows of tokens, for a readable failure.
std::string como_filas(const std::string& bytes) {
    std::string s;
    // Takes two bytes at a time, so k / 2 is the cell number and every 20th cell ends a line. A
    // single byte left over at the end is ignored, and an empty file gives an empty text, which
    // then differs from the expected grid.
    for (std::size_t k = 0; k + 1 < bytes.size(); k += 2) {
        // The low byte comes first. Both bytes pass through unsigned char, since a negative char
        // would fill the upper bits with ones and spoil the other half: FD FF has to give -3.
        const auto v = static_cast<std::int16_t>(static_cast<unsigned char>(bytes[k]) |
                                                 static_cast<unsigned char>(bytes[k + 1]) << 8);
        s += (v >= 0 && v <= 36 ? std::string(TOKENS[v]) : std::to_string(v)) +
             (k / 2 % 20 == 19 ? "\n" : " ");
    }
    return s;
}

// Each shape as the pictures join: caps where nothing of the kind is above, edges and corners
// where a wall ends, metal's base where nothing is below, water's surface under the open air.
TEST_F(ProgramaEtapa, JuntaJoinsEachShapeAsThePicturesFit) {
    struct caso {
        const char* nombre;
        std::vector<std::string> antes, despues;
    };
    // The result depends on the neighbours, not on the piece that stood there: the brick row t1 t5
    // t8 becomes left end t7, middle t3, right end t8. In the pool the upper water row has no
    // water above it and becomes a1, while the row under it becomes a2. The pieces t4, m2, m3 and
    // m4 keep their codes, yet the walls beside them treat them as part of the wall, so t1 t4 t1
    // becomes t7 t4 t8 with no ends at the window.
    const caso casos[] = {
        {"single cells", {"m5 .. t1 .. a2"}, {"m1 .. t3 .. a1"}},
        {"a metal row", {"m1 m1 m1 m1"}, {"m7 m5 m5 m8"}},
        {"a brick row", {"t1 t5 t8"}, {"t7 t3 t8"}},
        {"a water row", {"a2 a2 a2"}, {"a1 a1 a1"}},
        {"a metal column", {"m1", "m1", "m1", "m1"}, {"m5", "m1", "m1", "m6"}},
        {"a brick column", {"t7", "t7", "t7"}, {"t3", "t1", "t1"}},
        {"a water column", {"a1", "a1", "a1"}, {"a1", "a2", "a2"}},
        {"a metal block",
         {"m1 m1 m1", "m1 m1 m1", "m1 m1 m1"},
         {"m7 m5 m8", "m1 m1 m1", "m6 m6 m6"}},
        {"a metal slab on its base", {"m6 m6 m6", "m5 m5 m5"}, {"m7 m5 m8", "m6 m6 m6"}},
        {"a brick wall",
         {"t1 t1 t1", "t1 t1 t1", "t1 t1 t1"},
         {"t7 t3 t8", "t5 t1 t6", "t5 t1 t6"}},
        {"a brick box outline",
         {"t1 t1 t1 t1", "t1 .. .. t1", "t1 .. .. t1", "t1 t1 t1 t1"},
         {"t7 t3 t3 t8", "t1 .. .. t1", "t1 .. .. t1", "t5 t3 t3 t6"}},
        {"a metal box outline",
         {"m1 m1 m1 m1", "m1 .. .. m1", "m1 .. .. m1", "m1 m1 m1 m1"},
         {"m7 m5 m5 m8", "m1 .. .. m1", "m1 .. .. m1", "m6 m5 m5 m6"}},
        {"a brick L", {"t1 .. ..", "t1 .. ..", "t1 t1 t1"}, {"t3 .. ..", "t1 .. ..", "t5 t3 t8"}},
        {"a metal L", {"m1 .. ..", "m1 .. ..", "m1 m1 m1"}, {"m5 .. ..", "m1 .. ..", "m6 m5 m8"}},
        {"a pool in a brick basin",
         {"t1 a2 a2 a2 t1", "t1 a1 a1 a1 t1", "t1 t1 t1 t1 t1"},
         {"t3 a1 a1 a1 t3", "t1 a2 a2 a2 t1", "t5 t3 t3 t3 t6"}},
        {"erased inside a wall",
         {"t7 t3 t8", "t5 .. t6", "t5 t1 t6"},
         {"t7 t3 t8", "t1 .. t1", "t5 t3 t6"}},
        {"erased inside metal",
         {"m7 m5 m8", "m1 .. m1", "m6 m6 m6"},
         {"m7 m5 m8", "m1 .. m1", "m6 m5 m6"}},
        {"a window and girders kept, counted as their kind",
         {"t1 t4 t1", "t1 t1 t1", ".. .. ..", "m1 m3 m1", "m4 m1 m2"},
         {"t7 t4 t8", "t5 t1 t6", ".. .. ..", "m7 m3 m8", "m4 m6 m2"}},
        {"kinds apart, other tiles and codes untouched",
         {"ho t1 q1 m1", "40 t1 ce a1", "-1 m1 t1 c2"},
         {"ho t3 q1 m1", "40 t1 ce a1", "-1 m1 t3 c2"}},
    };
    const fs::path antes = dir() / "etapa1.001", despues = dir() / "etapa1.002",
                   otra_vez = dir() / "etapa1.003";
    for (const caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        escribe(antes, bytes_de(con_filas(k.antes)));
        const salida s = etapa("junta " + q(antes) + " " + q(despues), dir());
        ASSERT_EQ(s.estado, 0) << s.errores;
        EXPECT_EQ(s.errores, "");
        // Both sides are turned into rows of tokens, so that a failure prints two grids that can
        // be read against each other instead of 520 raw bytes.
        EXPECT_EQ(como_filas(lee(despues)), como_filas(bytes_de(con_filas(k.despues))));
        // A joined stage is joined already.
        ASSERT_EQ(etapa("junta " + q(despues) + " " + q(otra_vez), dir()).estado, 0);
        // Running the command on its own result must change nothing. A rule that looked at the old
        // piece instead of its kind could go on changing the stage from run to run.
        EXPECT_EQ(lee(otra_vez), lee(despues));
    }
    // The grid's edge ends a wall as an empty cell does: a grid full of brick.
    codigos lleno(260, 10), unido(260);
    // The numbers are positions in the token table. The top row is 16, 12, 17, that is t7, t3 and
    // t8. The rows below are 14, 10, 15, that is t5, t1 and t6, and the last row is no exception
    // because brick has no piece for its foot.
    for (int r = 0; r < 13; ++r)
        for (int col = 0; col < 20; ++col)
            unido[static_cast<std::size_t>(r * 20 + col)] = r == 0 ? (col == 0    ? 16
                                                                      : col == 19 ? 17
                                                                                  : 12)
                                                                   : (col == 0    ? 14
                                                                      : col == 19 ? 15
                                                                                  : 10);
    escribe(antes, bytes_de(lleno));
    ASSERT_EQ(etapa("junta " + q(antes) + " " + q(despues), dir()).estado, 0);
    EXPECT_EQ(como_filas(lee(despues)), como_filas(bytes_de(unido)));
}

TEST_F(ProgramaEtapa, EspejoSwapsSidesAndEndsAndTwiceGivesTheStageBack) {
    // Three full rows of 20 cells for the top of the grid. They hold both end pieces of metal and
    // brick, pieces that look the same mirrored, a creature, and the codes 40 and -1, which must
    // move without changing.
    const std::vector<std::string> filas = {
        "m7 m5 m8 .. t7 t3 t8 .. a1 q1 .. .. .. .. .. .. .. .. ho 40",
        "m1 m4 m1 .. t5 t4 t6 .. a2 c3 .. .. .. .. .. .. .. .. .. -1",
        "m6 m6 m6 .. t5 t1 t6 .. .. .. .. .. .. .. .. .. .. .. m3 t2",
    };
    // Left to right, column c goes to 19 - c, so the 40 at the far right ends up first. The pieces
    // for one side change to those for the other: m7 with m8, t7 with t8 and t5 with t6. The metal
    // block therefore still reads m7 m5 m8 after the move. Top to bottom, row r goes to 12 - r, so
    // rows 0 to 2 fill rows 12 to 10, which is why that expected grid starts at row 10.
    const codigos etapa_x = con_filas(
        {
            "40 ho .. .. .. .. .. .. .. .. q1 a1 .. t7 t3 t8 .. m7 m5 m8",
            "-1 .. .. .. .. .. .. .. .. .. c3 a2 .. t5 t4 t6 .. m1 m4 m1",
            "t2 m3 .. .. .. .. .. .. .. .. .. .. .. t5 t1 t6 .. m6 m6 m6",
        },
        0, 0);
    // Top to bottom the slab's top and base swap; nothing has a piece for a wall's foot or
    // for water's bottom, so those stay.
    const codigos etapa_y = con_filas(
        {
            "m5 m5 m5 .. t5 t1 t6 .. .. .. .. .. .. .. .. .. .. .. m3 t2",
            "m1 m4 m1 .. t5 t4 t6 .. a2 c3 .. .. .. .. .. .. .. .. .. -1",
            "m7 m6 m8 .. t7 t3 t8 .. a1 q1 .. .. .. .. .. .. .. .. ho 40",
        },
        10, 0);
    const fs::path e = dir() / "etapa1.001", uno = dir() / "etapa1.002", dos = dir() / "etapa1.003";
    escribe(e, bytes_de(con_filas(filas, 0, 0)));
    for (const auto& [opcion, esperada] : {std::pair{"-x", etapa_x}, std::pair{"-y", etapa_y}}) {
        SCOPED_TRACE(opcion);
        const salida s = etapa("espejo " + q(e) + " " + q(uno) + " " + opcion, dir());
        ASSERT_EQ(s.estado, 0) << s.errores;
        EXPECT_EQ(s.errores, "");
        EXPECT_EQ(como_filas(lee(uno)), como_filas(bytes_de(esperada)));
    }
    // Any stage, every code and codes of no tile too, mirrored twice either way is itself.
    std::mt19937 azar(26);
    // About a third of the cells get any 16-bit value and the rest a tile code. Purely random
    // values would almost never hit one of the 37 codes whose pieces are swapped.
    codigos cualquiera(260);
    for (std::int16_t& v : cualquiera)
        v = static_cast<std::int16_t>(azar() % 3 == 0 ? azar() : azar() % 37);
    // Getting the stage back after two runs requires the swap of pieces to be its own inverse: if
    // two codes turned into the same one, the second run could not tell them apart.
    for (const codigos& c : {con_filas(filas, 0, 0), cualquiera})
        for (const char* opcion : {"-x", "-y"}) {
            SCOPED_TRACE(opcion);
            escribe(e, bytes_de(c));
            ASSERT_EQ(etapa("espejo " + q(e) + " " + q(uno) + " " + opcion, dir()).estado, 0);
            ASSERT_EQ(etapa("espejo " + q(uno) + " " + q(dos) + " " + opcion, dir()).estado, 0);
            EXPECT_EQ(lee(dos), bytes_de(c));
        }
}

// The block text is what the editor's clipboard holds: taken out of one stage, it pastes into
// another as the editor pastes, clipped to the grid, the creature that comes with it the only one.
TEST_F(ProgramaEtapa, BlockTextComesOutOfAStageAndPastesIntoAnother) {
    const fs::path origen = dir() / "etapa1.001", base = dir() / "etapa2.001",
                   bloque = dir() / "bloque.txt", out = dir() / "etapa3.001";
    // Two rows placed at row 2, column 3 from 0. They include a creature, q1, and the code 40, so
    // the block must carry more than plain tiles.
    escribe(origen, bytes_de(con_filas({"m7 m5 m8 q1", "m1 40 m1 .."}, 2, 3)));
    escribe(base, bytes_de(con_filas({"q5 ho ho", "ho ho ho"}, 0, 0)));

    // The numbers after -b are row, column, width and height, with row and column from 1. So
    // 3,4,4,2 is the block just written at row 2, column 3 from 0.
    const salida s = etapa("texto " + q(origen) + " -b 3,4,4,2", dir());
    ASSERT_EQ(s.estado, 0) << s.errores;
    EXPECT_EQ(s.fuera, "quorrel-bloque 1 4 2\nm7 m5 m8 q1\nm1 40 m1 ..\n");
    escribe(bloque, s.fuera);

    struct caso {
        const char* nombre;
        std::string opciones;
        codigos esperada;
        // Null when part of the block was cut off at the edge, since the cells taken back could
        // not match the whole block then.
        const char* vuelta; // -b of the block back, when it landed whole
    };
    const caso casos[] = {
        {"on an empty stage at the top-left", "", con_filas({"m7 m5 m8 q1", "m1 40 m1 .."}, 0, 0),
         "1,1,4,2"},
        {"over a stage: its creature goes", "-s " + q(base) + " -p 5,7",
         [&] {
             // The base stage with its q5 replaced by an empty cell, because the pasted block
             // brings q1. The block's corner 5,7 is row 4, column 6 from 0.
             codigos c = con_filas({".. ho ho", "ho ho ho"}, 0, 0);
             pon_filas(c, {"m7 m5 m8 q1", "m1 40 m1 .."}, 4, 6);
             return c;
         }(),
         "5,7,4,2"},
        {"clipped at the corner: the creature is cut off, the stage keeps its own",
         "-s " + q(base) + " -p 12,18",
         [&] {
             // Corner 12,18 is row 11, column 17 from 0, which leaves room for three of the
             // block's four columns and for both its rows. The fourth column holds q1, so no
             // creature lands and q5 stays in the base.
             codigos c = con_filas({"q5 ho ho", "ho ho ho"}, 0, 0);
             pon_filas(c, {"m7 m5 m8", "m1 40 m1"}, 11, 17);
             return c;
         }(),
         nullptr},
    };
    for (const caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        const salida d = etapa("desde-texto " + q(bloque) + " " + q(out) + " " + k.opciones, dir());
        ASSERT_EQ(d.estado, 0) << d.errores;
        EXPECT_EQ(d.errores, "");
        EXPECT_EQ(como_filas(lee(out)), como_filas(bytes_de(k.esperada)));
        if (k.vuelta != nullptr) {
            const salida v = etapa("texto " + q(out) + " -b " + k.vuelta, dir());
            ASSERT_EQ(v.estado, 0) << v.errores;
            EXPECT_EQ(v.fuera, lee(bloque));
        }
    }
    // The stage given with -s is read but not changed; the pasted result goes to the output file
    // alone.
    EXPECT_EQ(lee(base), bytes_de(con_filas({"q5 ho ho", "ho ho ho"}, 0, 0)));
    // The stage pasted over is an input: it is never the output.
    const salida sobre_si =
        etapa("desde-texto " + q(bloque) + " " + q(base) + " -s " + q(base), dir());
    EXPECT_EQ(sobre_si.estado, 1);
    EXPECT_EQ(lineas(sobre_si.errores), 1) << sobre_si.errores;
    EXPECT_EQ(lee(base), bytes_de(con_filas({"q5 ho ho", "ho ho ho"}, 0, 0)));

    // The whole grid as a block is the stage's rows under a block's first line; loose spacing
    // and DOS line ends read the same.
    const salida todo = etapa("texto " + q(origen) + " -b 1,1,20,13", dir());
    ASSERT_EQ(todo.estado, 0) << todo.errores;
    const salida como_etapa = etapa("texto " + q(origen), dir());
    // Everything after the first line has to be the same in the two forms, so that line is cut off
    // the stage's text and a block's first line put in its place.
    EXPECT_EQ(todo.fuera, "quorrel-bloque 1 20 13\n" +
                              como_etapa.fuera.substr(como_etapa.fuera.find('\n') + 1));
    // The number 2 stands for m1 here as it does in a stage's text. Without -s or -p the block
    // lands at the top left of an empty stage.
    escribe(bloque, "quorrel-bloque  1 2   1 \r\n  ho   2 \r\n\r\n \n");
    ASSERT_EQ(etapa("desde-texto " + q(bloque) + " " + q(out), dir()).estado, 0);
    EXPECT_EQ(lee(out), bytes_de(con_filas({"ho m1"}, 0, 0)));
}

TEST_F(ProgramaEtapa, ATextThatIsNoBlockIsRefusedWhereABlockIsNeeded) {
    // This text is a good stage in itself. It is refused only because -p and -s make sense for a
    // block, and the fault is then placed at the start of the format line.
    std::string de_etapa = "quorrel-etapa 1\n";
    for (int r = 0; r < 13; ++r)
        de_etapa += fila("..", 20) + "\n";
    struct caso {
        const char* que;
        std::string texto, opciones;
        const char* lugar;
    };
    // The first line up to its version is 16 characters long. A missing width is reported at 17,
    // the width itself starts at 18, and after a one-digit width the height starts at 20. The 14
    // rows of the tall block each end in a newline, and those after the first begin with the blank
    // that fila puts between copies; the size is refused before they matter.
    const caso casos[] = {
        {"a stage's text to place", de_etapa, "-p 1,1", ":1:1: "},
        {"a stage's text over a stage", de_etapa, "-s " + q(dir() / "e.001"), ":1:1: "},
        {"another version", "quorrel-bloque 2 1 1\nho\n", "", ":1:1: "},
        {"no size", "quorrel-bloque 1\nho\n", "", ":1:17: "},
        {"no height", "quorrel-bloque 1 2\nho ho\n", "", ":1:19: "},
        {"no cells wide", "quorrel-bloque 1 0 1\n\n", "", ":1:18: "},
        {"wider than the grid", "quorrel-bloque 1 21 1\n" + fila("ho", 21) + "\n", "", ":1:18: "},
        {"taller than the grid", "quorrel-bloque 1 1 14\n" + fila("ho\n", 14), "", ":1:20: "},
        {"a size not a number", "quorrel-bloque 1 dos 1\nho ho\n", "", ":1:18: "},
        {"more on the first line", "quorrel-bloque 1 2 1 x\nho ho\n", "", ":1:22: "},
        {"too few cells", "quorrel-bloque 1 2 1\nho\n", "", ":2:3: "},
        {"too many cells", "quorrel-bloque 1 2 1\nho m1 ce\n", "", ":2:7: "},
        {"a row missing", "quorrel-bloque 1 1 2\nho\n", "", ":3:1: "},
        {"text after the rows", "quorrel-bloque 1 1 1\nho\nho\n", "", ":3:1: "},
        {"an unknown token", "quorrel-bloque 1 1 1\nzz\n", "", ":2:1: "},
    };
    // A good stage for the case with -s, so that the text is the only thing wrong with that run.
    escribe(dir() / "e.001", bytes_de(codigos(260, 0)));
    const fs::path out = dir() / "etapa2.001";
    escribe(out, "old");
    for (const caso& k : casos) {
        SCOPED_TRACE(k.que);
        escribe(dir() / "in.txt", k.texto);
        const salida s =
            etapa("desde-texto " + q(dir() / "in.txt") + " " + q(out) + " " + k.opciones, dir());
        EXPECT_EQ(s.estado, 1);
        EXPECT_EQ(lineas(s.errores), 1) << s.errores;
        EXPECT_EQ(s.errores.rfind((dir() / "in.txt").string() + k.lugar, 0), 0u) << s.errores;
        EXPECT_EQ(lee(out), "old");
    }
}

TEST_F(ProgramaEtapa, RevisaReportsEachProblemWithFileRowColumnAndCode) {
    // One creature, code 21, in the first cell and the highest tile code, 36, in the last. The
    // stage passes the check, so the variants made from it fail for the one thing changed in them.
    codigos buena(260, 0);
    buena[0] = 21;
    buena[259] = 36;
    codigos fuera = buena;
    // Cells are counted from 0 here and from 1 in the messages: row 2, column 4 is reported as row
    // 3, column 5. The two faults must be listed in reading order.
    fuera[2 * 20 + 4] = 40;
    fuera[12 * 20 + 0] = -3;
    codigos dos = buena;
    // Code 32 is the last of the creature codes, 21 to 32. The later creature in reading order is
    // the one reported, together with the place of the first.
    dos[5 * 20 + 7] = 32;
    struct caso {
        const char* nombre;
        std::string bytes;
        std::vector<std::string> problemas; // what each line holds after "FILE: "
    };
    const caso casos[] = {
        {"good", bytes_de(buena), {}},
        {"short", bytes_de(buena).substr(0, 518), {"518 bytes, a stage file has 520"}},
        {"odd", bytes_de(buena).substr(0, 519), {"519 bytes, a stage file has 520"}},
        {"long", bytes_de(buena) + "xy", {"522 bytes, a stage file has 520"}},
        {"out of range",
         bytes_de(fuera),
         {"row 3, column 5: code 40 is not a tile (0 to 36)",
          "row 13, column 1: code -3 is not a tile (0 to 36)"}},
        {"two creatures",
         bytes_de(dos),
         {"row 6, column 8: code 32 is a second creature (the first is at row 1, column 1)"}},
    };
    for (const caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        const fs::path f = dir() / "etapa3.001";
        escribe(f, k.bytes);
        const salida s = etapa("revisa " + q(f), dir());
        EXPECT_EQ(s.estado, k.problemas.empty() ? 0 : 1);
        // The expected text is the complete error output, so an extra line, a missing one or a
        // different order fails as well.
        std::string esperado;
        for (const std::string& p : k.problemas)
            esperado += f.string() + ": " + p + "\n";
        EXPECT_EQ(s.errores, esperado);
        EXPECT_EQ(s.fuera, "");
    }
    // Several files: every bad one is named, the good ones are silent; a missing file is one.
    escribe(dir() / "a.001", bytes_de(buena));
    escribe(dir() / "b.001", bytes_de(dos));
    const salida s =
        etapa("revisa " + q(dir() / "a.001") + " " + q(dir() / "b.001") + " " + q(dir() / "c.001"),
              dir());
    EXPECT_EQ(s.estado, 1);
    // Two lines for three files: b.001 has a second creature and c.001 does not exist. That one
    // file can't be opened does not hide the fault found in another.
    EXPECT_EQ(lineas(s.errores), 2) << s.errores;
    EXPECT_EQ(s.errores.find((dir() / "a.001").string()), std::string::npos);
    EXPECT_NE(s.errores.find((dir() / "b.001").string() + ": row 6, column 8"), std::string::npos);
    EXPECT_NE(s.errores.find((dir() / "c.001").string() + ": cannot open"), std::string::npos);
    // The same good file named twice is not a fault, and the creatures of different files are not
    // added together.
    EXPECT_EQ(etapa("revisa " + q(dir() / "a.001") + " " + q(dir() / "a.001"), dir()).estado, 0);
}

TEST_F(ProgramaEtapa, UsageErrorsAreOneLineWithStatusTwo) {
    // The stage file is good, so the arguments are the only thing that can be refused.
    escribe(dir() / "e.001", bytes_de(codigos(260, 0)));
    const std::string e = q(dir() / "e.001"), o = q(dir() / "o.png");
    // Many cases lie just past a limit: png takes no scale 0 or 17 and hoja no scale 5. A block at
    // 13,20 with height 2 would need a row 14, and -p 14,1 starts below the last row. Others
    // repeat an option, leave out its value, or give a command too few or too many files.
    const std::string casos[] = {
        "",
        "dibuja " + e,
        "png " + e,
        "png " + e + " " + o + " extra",
        "png " + e + " " + o + " -e 0",
        "png " + e + " " + o + " -e 17",
        "png " + e + " " + o + " -e dos",
        "png " + e + " " + o + " -e",
        "png " + e + " " + o + " -x 1",
        "png " + e + " " + o + " -e 2 -e 3",
        "hoja " + o,
        "hoja " + o + " " + e + " -c 0",
        "hoja " + o + " " + e + " -e 5",
        "texto",
        "texto " + e + " " + e,
        "texto " + e + " -b 1,1,1",
        "texto " + e + " -b 0,1,1,1",
        "texto " + e + " -b 1,1,21,1",
        "texto " + e + " -b 13,20,1,2",
        "texto " + e + " -b 1,1,-1,1",
        "desde-texto " + e,
        "desde-texto " + e + " " + o + " -p 14,1",
        "desde-texto " + e + " " + o + " -p 1,0",
        "desde-texto " + e + " " + o + " -p 1",
        "desde-texto " + e + " " + o + " -s",
        "espejo " + e + " " + o,
        "espejo " + e + " " + o + " -x -y",
        "espejo " + e + " " + o + " -x -x",
        "espejo " + e + " -x",
        "junta " + e,
        "junta " + e + " " + o + " -x",
        "revisa",
    };
    for (const std::string& args : casos) {
        SCOPED_TRACE(args);
        const salida s = etapa(args, dir());
        EXPECT_EQ(s.estado, 2);
        EXPECT_EQ(lineas(s.errores), 1) << s.errores;
        EXPECT_TRUE(s.errores.rfind("usage: etapa", 0) == 0 || s.errores.rfind("etapa: ", 0) == 0)
            << s.errores;
        // A wrong command line must be noticed before the output is created, also in the cases
        // whose other arguments were in order.
        EXPECT_FALSE(fs::exists(dir() / "o.png"));
    }
}

TEST_F(ProgramaEtapa, FailuresNameTheFileAndLeaveTheOutputAsItWas) {
    escribe(dir() / "buena.001", bytes_de(codigos(260, 1)));
    escribe(dir() / "corta.001", std::string(100, '\0'));
    // 521 bytes is one more than a stage has, so the tool has to notice that the file goes on
    // after the part it needs.
    escribe(dir() / "larga.001", std::string(521, '\0'));
    escribe(dir() / "viejo.png", "old");
    struct caso {
        std::string args;
        std::string nombrado; // the file the one line names
        // The output to look at after the run. It is left empty where there is no output, or where
        // the output is the input itself, so that neither of the two checks below fits.
        fs::path salida;
    };
    const caso casos[] = {
        {"png " + q(dir() / "corta.001") + " " + q(dir() / "viejo.png"),
         (dir() / "corta.001").string(), dir() / "viejo.png"},
        {"png " + q(dir() / "falta.001") + " " + q(dir() / "viejo.png"),
         (dir() / "falta.001").string(), dir() / "viejo.png"},
        {"png " + q(dir() / "buena.001") + " " + q(dir() / "no" / "x.png") + " -d " +
             q(QUORREL_PICTURES),
         (dir() / "no" / "x.png").string(), dir() / "no" / "x.png"},
        {"png " + q(dir() / "buena.001") + " " + q(dir() / "viejo.png") + " -d " +
             q(dir() / "nada"),
         (dir() / "nada").string(), dir() / "viejo.png"},
        {"hoja " + q(dir() / "viejo.png") + " " + q(dir() / "buena.001") + " " +
             q(dir() / "corta.001"),
         (dir() / "corta.001").string(), dir() / "viejo.png"},
        {"texto " + q(dir() / "corta.001"), (dir() / "corta.001").string(), {}},
        {"png " + q(dir() / "larga.001") + " " + q(dir() / "viejo.png"),
         (dir() / "larga.001").string(), dir() / "viejo.png"},
        {"hoja " + q(dir() / "viejo.png") + " " + q(dir() / "larga.001"),
         (dir() / "larga.001").string(), dir() / "viejo.png"},
        {"texto " + q(dir() / "larga.001"), (dir() / "larga.001").string(), {}},
        {"desde-texto " + q(dir() / "falta.txt") + " " + q(dir() / "viejo.png"),
         (dir() / "falta.txt").string(), dir() / "viejo.png"},
        {"junta " + q(dir() / "corta.001") + " " + q(dir() / "viejo.png"),
         (dir() / "corta.001").string(), dir() / "viejo.png"},
        {"espejo " + q(dir() / "falta.001") + " " + q(dir() / "viejo.png") + " -y",
         (dir() / "falta.001").string(), dir() / "viejo.png"},
        {"espejo " + q(dir() / "buena.001") + " " + q(dir() / "buena.001") + " -x",
         (dir() / "buena.001").string(),
         {}},
        {"junta " + q(dir() / "buena.001") + " " + q(dir() / "no" / "x.001"),
         (dir() / "no" / "x.001").string(), dir() / "no" / "x.001"},
    };
    for (const caso& k : casos) {
        SCOPED_TRACE(k.args);
        const salida s = etapa(k.args, dir());
        EXPECT_EQ(s.estado, 1);
        EXPECT_EQ(lineas(s.errores), 1) << s.errores;
        EXPECT_EQ(s.errores.rfind(k.nombrado + ": ", 0), 0u) << s.errores;
        EXPECT_EQ(s.fuera, "");
        // Two kinds of output are told apart: the file that existed must still hold "old", and a
        // path in a folder that does not exist must not have been created.
        if (k.salida == dir() / "viejo.png") {
            EXPECT_EQ(lee(k.salida), "old");
        } else if (!k.salida.empty()) {
            EXPECT_FALSE(fs::exists(k.salida));
        }
    }
    // A read-only output is not replaced either, and nothing is left beside it.
    fs::permissions(dir() / "viejo.png", fs::perms::owner_read);
    const salida s = etapa("png " + q(dir() / "buena.001") + " " + q(dir() / "viejo.png") + " -d " +
                               q(QUORREL_PICTURES),
                           dir());
    EXPECT_EQ(s.estado, 1);
    EXPECT_EQ(lee(dir() / "viejo.png"), "old");
    int entradas = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir()))
        ++entradas;
    // The three stages and the old picture. A temporary file left behind by the refused run would
    // make it five; the file for the error output has already been deleted.
    EXPECT_EQ(entradas, 4);
}

TEST_F(ProgramaEtapa, HojaLaysOutEachStageAsItsPngWithItsNameUnder) {
    const fs::path fotos = QUORREL_PICTURES;
    codigos a(260, 1), b(260, 0);
    // The second stage is empty but for its first and last cells, so a picture that was shifted,
    // cut off or swapped with the other stage's would show up in the comparison.
    b[0] = 10;
    b[259] = 21;
    escribe(dir() / "etapa1.001", bytes_de(a));
    escribe(dir() / "etapa22.001", bytes_de(b));
    // Draws one stage with the png command, as the reference for the sheet. It uses EXPECT because
    // the ASSERT macros return without a value and so can't be used in a function that returns the
    // picture.
    const auto png_de = [&](const char* nombre, int escala) {
        const fs::path out = dir() / "una.png";
        EXPECT_EQ(etapa("png " + q(dir() / nombre) + " " + q(out) + " -d " + q(fotos) + " -e " +
                            std::to_string(escala),
                        dir())
                      .estado,
                  0);
        png::imagen img;
        EXPECT_EQ(png::lee(out.string(), img), "");
        fs::remove(out);
        return img;
    };
    struct caso {
        std::string opciones;
        int ancho_etapa, alto_etapa, columnas;
        int paso; // sheet pixel x holds the stage's pixel paso * x (4 for a quarter), or x / -paso
    };
    // Without options a stage is a quarter of its size, 640 / 4 by 416 / 4. Asking for 5 columns
    // with 2 stages gives 2, which is the number the test expects.
    const caso casos[] = {
        {"", 160, 104, 2, 4}, {"-e 1 -c 1", 640, 416, 1, -1}, {"-e 2 -c 5", 1280, 832, 2, -2}};
    const png::imagen pa = png_de("etapa1.001", 1), pb = png_de("etapa22.001", 1);
    for (const caso& k : casos) {
        SCOPED_TRACE(k.opciones);
        const fs::path hoja = dir() / "hoja.png";
        const salida s = etapa("hoja " + q(hoja) + " " + q(dir() / "etapa1.001") + " " +
                                   q(dir() / "etapa22.001") + " -d " + q(fotos) + " " + k.opciones,
                               dir());
        ASSERT_EQ(s.estado, 0) << s.errores;
        png::imagen h;
        ASSERT_EQ(png::lee(hoja.string(), h), "");
        fs::remove(hoja);
        // The cell size is taken from the sheet instead of being assumed. With 2 columns there is
        // one row of cells and with 1 column there are two.
        const int ancho_celda = h.ancho / k.columnas;
        const int filas = 2 / k.columnas;
        ASSERT_EQ(h.alto % filas, 0);
        const int alto_celda = h.alto / filas;
        // Asks for at least 8 pixels on either side of the stage, and for room above and below it
        // that also takes the name.
        EXPECT_GE(ancho_celda, k.ancho_etapa + 16);
        EXPECT_GE(alto_celda, k.alto_etapa + 16 + 8);
        const png::imagen* fuentes[] = {&pa, &pb};
        for (int i = 0; i < 2; ++i) {
            // Cells are filled row by row. With one column, stage 1 starts at x 0 and one cell
            // height down; with two, it starts one cell width to the right at y 0.
            const int cx = i % k.columnas * ancho_celda, cy = i / k.columnas * alto_celda;
            const int x0 = cx + (ancho_celda - k.ancho_etapa) / 2, y0 = cy + 8;
            int distintos = 0;
            for (int y = 0; y < k.alto_etapa; ++y)
                for (int x = 0; x < k.ancho_etapa; ++x) {
                    // A positive step means the sheet is smaller than the stage: at a quarter,
                    // sheet pixel 10 shows stage pixel 40, picked without averaging its
                    // neighbours. A negative step means it is larger: at scale 2, pixel 10 shows
                    // pixel 5.
                    const int xs = k.paso > 0 ? k.paso * x : x / -k.paso,
                              ys = k.paso > 0 ? k.paso * y : y / -k.paso;
                    distintos += h.pixeles[static_cast<std::size_t>(y0 + y) * h.ancho + x0 + x] !=
                                 fuentes[i]->pixeles[static_cast<std::size_t>(ys) * 640 + xs];
                }
            EXPECT_EQ(distintos, 0) << "stage " << i;
            // The name, light on the sheet's dark ground, under the stage and no wider than
            // the cell; the longer name takes more of it.
            int claros = 0, izquierda = h.ancho, derecha = 0;
            for (int y = y0 + k.alto_etapa; y < cy + alto_celda; ++y)
                for (int x = cx; x < cx + ancho_celda; ++x)
                    if ((h.pixeles[static_cast<std::size_t>(y) * h.ancho + x] & 0xFFFFFF) ==
                        0xF0F0F0) {
                        ++claros;
                        izquierda = std::min(izquierda, x);
                        derecha = std::max(derecha, x);
                    }
            EXPECT_GT(claros, 30) << "stage " << i;
            const int ancho_nombre = derecha - izquierda + 1;
            // The first name has 10 characters and the second 11, so each has its own range of
            // widths. A name that was cut short or lettered at another size would fall outside it.
            EXPECT_GT(ancho_nombre, i == 0 ? 50 : 60);
            EXPECT_LT(ancho_nombre, i == 0 ? 80 : 90);
            // Compares the middle of the name with the middle of its cell. The 2 pixels allow for
            // halves lost in the divisions and for blank columns at the ends of the letters.
            EXPECT_LE(std::abs((izquierda + derecha) / 2 - (cx + ancho_celda / 2)), 2);
        }
    }
}

// Eight stages to a row unless -c says otherwise; a row has no more columns than stages.
TEST_F(ProgramaEtapa, HojaPutsEightStagesToARowByDefault) {
    escribe(dir() / "etapa1.001", bytes_de(codigos(260, 1)));
    // Makes a sheet that shows the same stage several times, because here only the sheet's size
    // matters, not what is drawn on it.
    const auto hoja = [&](int cuantas, const std::string& opciones) {
        std::string etapas;
        for (int i = 0; i < cuantas; ++i)
            etapas += " " + q(dir() / "etapa1.001");
        const fs::path out = dir() / "hoja.png";
        EXPECT_EQ(
            etapa("hoja " + q(out) + etapas + " -d " + q(QUORREL_PICTURES) + " " + opciones, dir())
                .estado,
            0);
        png::imagen img;
        EXPECT_EQ(png::lee(out.string(), img), "");
        fs::remove(out);
        return img;
    };
    // The sheet of a single stage serves as the unit of measure, so the test does not depend on
    // how large a cell is.
    const png::imagen una = hoja(1, ""); // one cell
    // The row count is the number of stages divided by the columns, rounded up: 17 stages in 8
    // columns need 3 rows. With fewer stages than columns the sheet shrinks, so 3 stages with -c
    // 64 still give 3 columns.
    const struct {
        int cuantas;
        const char* opciones;
        int columnas, filas;
    } casos[] = {
        {9, "", 8, 2},     {8, "", 8, 1},     {7, "", 7, 1},      {17, "", 8, 3},
        {9, "-c 9", 9, 1}, {9, "-c 4", 4, 3}, {3, "-c 64", 3, 1},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(testing::Message() << k.cuantas << " stages " << k.opciones);
        const png::imagen h = hoja(k.cuantas, k.opciones);
        EXPECT_EQ(h.ancho, k.columnas * una.ancho);
        EXPECT_EQ(h.alto, k.filas * una.alto);
    }
}

// The name under a stage is its DOS name as the editor's stroked font letters it at size 4,
// every pixel of it.
TEST_F(ProgramaEtapa, HojaLettersTheNameWhole) {
    // A stage of empty cells has no light pixels of its own, so those found on the sheet belong to
    // the name.
    escribe(dir() / "etapa1.001", bytes_de(codigos(260, 0)));
    const fs::path out = dir() / "hoja.png";
    ASSERT_EQ(etapa("hoja " + q(out) + " " + q(dir() / "etapa1.001") + " -d " + q(QUORREL_PICTURES),
                    dir())
                  .estado,
              0);
    png::imagen h;
    ASSERT_EQ(png::lee(out.string(), h), "");
    // Moves a set of points so that its leftmost column and its top row become 0. The two
    // letterings are drawn at different places, and after this step they can be compared point by
    // point.
    const auto desde_su_esquina = [](const std::set<ayuda::punto>& puntos) {
        int x0 = INT_MAX, y0 = INT_MAX;
        for (const auto& [x, y] : puntos) {
            x0 = std::min(x0, x);
            y0 = std::min(y0, y);
        }
        std::set<ayuda::punto> r;
        for (const auto& [x, y] : puntos)
            r.insert({x - x0, y - y0});
        return r;
    };
    std::set<ayuda::punto> claros;
    for (int y = 0; y < h.alto; ++y)
        for (int x = 0; x < h.ancho; ++x)
            if ((h.pixeles[static_cast<std::size_t>(y) * h.ancho + x] & 0xFFFFFF) == 0xF0F0F0)
                claros.insert({x, y});
    ayuda::arranca_grafico(ayuda::SIN_ENTRADA);
    // The file on disk is etapa1.001, while the reference is lettered ETAPA1.001: the sheet shows
    // the name in capitals.
    EXPECT_EQ(desde_su_esquina(claros),
              desde_su_esquina(ayuda::texto_de_referencia(0, 100, "ETAPA1.001", 2, 0, 4, 15)));
}

// What a folder holds, so a run can be seen to have written nothing: each entry's kind, size,
// device number and modification time.
std::map<std::string, std::string> estado_de(const fs::path& carpeta) {
    // The map is ordered by path, so two snapshots compare equal whatever order the folder was
    // read in. The folder itself is not among the entries, so its own changed time does not count
    // when a run's error file comes and goes.
    std::map<std::string, std::string> todo;
    for (const auto& e : fs::recursive_directory_iterator(carpeta)) {
        struct stat st {};
        ::lstat(e.path().c_str(), &st);
        todo[e.path().string()] = std::to_string(st.st_mode) + " " + std::to_string(st.st_size) +
                                  " " + std::to_string(st.st_rdev) + " " +
                                  std::to_string(st.st_mtim.tv_sec) + "." +
                                  std::to_string(st.st_mtim.tv_nsec);
    }
    return todo;
}

TEST_F(ProgramaEtapa, HostileInputsAndOutputsAreOneLineStatusOneAndNothingWritten) {
    const fs::path fotos = QUORREL_PICTURES;
    // The pictures and a stage have a subfolder of their own, so the stage can be drawn without -d
    // and a failure in the table comes from the input or output being tried.
    const fs::path c = dir() / "c";
    fs::create_directories(c);
    for (const auto& e : fs::directory_iterator(fotos))
        fs::copy_file(e.path(), c / e.path().filename());
    codigos hojas(260, 0);
    // One cell of leaves makes hojas.icc the single picture this stage needs, so a folder without
    // pictures gives exactly one line of error.
    hojas[0] = 1;
    escribe(c / "ETAPA1.DAT", bytes_de(hojas));
    const std::string etapa1 = (c / "ETAPA1.DAT").string();
    escribe(c / "etapa1.txt", etapa("texto " + q(etapa1), dir()).fuera);
    escribe(dir() / "viejo.png", "old");
    ASSERT_EQ(::mkfifo((dir() / "fifo").c_str(), 0644), 0);
    fs::create_directories(dir() / "carpeta");
    fs::create_directories(dir() / "vacia");
    fs::create_symlink(dir() / "fifo", dir() / "a_fifo");
    fs::create_symlink(dir() / "carpeta", dir() / "a_carpeta");
    // Two more ways to reach the same stage. The paths differ, so comparing them as text would not
    // show that the output is also the input.
    fs::create_hard_link(c / "ETAPA1.DAT", dir() / "enlace.dat");
    fs::create_symlink(c / "ETAPA1.DAT", dir() / "simbolico.dat");
    // Inputs far larger than anything the tool reads: sparse, so they cost no disk, and read
    // whole they would take hours.
    for (const char* grande : {"grande.dat", "grande.txt"}) {
        const int fd = ::open((dir() / grande).c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        // 2 to the power 40 bytes, one tebibyte of zeros. Reading to the end would run into the
        // time limit and give status 124 instead of the expected 1.
        ASSERT_EQ(::ftruncate(fd, off_t{1} << 40), 0);
        ::close(fd);
    }
    // Device nodes of our own, never the system's: a full disk's and an endless zero's numbers.
    const bool raiz = ::geteuid() == 0;
    if (raiz) {
        ASSERT_EQ(::mknod((dir() / "lleno").c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
        ASSERT_EQ(::mknod((dir() / "ceros").c_str(), S_IFCHR | 0666, makedev(1, 5)), 0);
    }
    const std::string e1 = q(etapa1), out = q(dir() / "viejo.png");
    const auto d = [&](const char* n) { return q(dir() / n); };
    // The same stage 64 times, enough to fill the widest sheet that is tried below.
    const std::string etapa64 = [&] {
        std::string todas;
        for (int i = 0; i < 64; ++i)
            todas += " " + e1;
        return todas;
    }();
    struct caso {
        std::string args;
        // Relative to the test's folder; a name starting with c/ is in the subfolder that holds
        // the pictures.
        std::string nombrado;     // the file the one line names
        bool dispositivo = false; // needs a device node of our own
    };
    // The last row asks for 64 columns at scale 4. A stage is then 2560 pixels wide, so the sheet
    // would be more than 163840 wide and 1664 tall, over 272 million pixels. The refusal names the
    // output, as no input is at fault.
    const caso casos[] = {
        // Inputs that are no regular file.
        {"texto " + d("carpeta"), "carpeta"},
        {"revisa " + d("carpeta"), "carpeta"},
        {"png " + d("carpeta") + " " + out, "carpeta"},
        {"desde-texto " + d("carpeta") + " " + out, "carpeta"},
        {"hoja " + out + " " + e1 + " " + d("carpeta"), "carpeta"},
        {"texto " + d("fifo"), "fifo"},
        {"revisa " + d("a_fifo"), "a_fifo"},
        {"desde-texto " + d("fifo") + " " + out, "fifo"},
        {"texto " + d("ceros"), "ceros", true},
        {"revisa " + d("ceros"), "ceros", true},
        {"png " + d("ceros") + " " + out, "ceros", true},
        {"desde-texto " + d("ceros") + " " + out, "ceros", true},
        // Inputs without end: only what the command needs is read.
        {"texto " + d("grande.dat"), "grande.dat"},
        {"revisa " + d("grande.dat"), "grande.dat"},
        {"png " + d("grande.dat") + " " + out, "grande.dat"},
        {"desde-texto " + d("grande.txt") + " " + out, "grande.txt"},
        {"hoja " + out + " " + d("grande.dat"), "grande.dat"},
        // Outputs that are no regular file.
        {"png " + e1 + " " + d("lleno"), "lleno", true},
        {"desde-texto " + q(c / "etapa1.txt") + " " + d("lleno"), "lleno", true},
        {"hoja " + d("lleno") + " " + e1, "lleno", true},
        {"png " + e1 + " " + d("fifo"), "fifo"},
        {"png " + e1 + " " + d("a_fifo"), "a_fifo"},
        {"desde-texto " + q(c / "etapa1.txt") + " " + d("fifo"), "fifo"},
        {"hoja " + d("fifo") + " " + e1, "fifo"},
        {"png " + e1 + " " + d("carpeta"), "carpeta"},
        {"png " + e1 + " " + d("a_carpeta"), "a_carpeta"},
        // Outputs that are an input: the same path, a hard link, a symbolic link, a picture.
        {"png " + e1 + " " + e1, "c/ETAPA1.DAT"},
        {"png " + e1 + " " + d("enlace.dat"), "enlace.dat"},
        {"desde-texto " + q(c / "etapa1.txt") + " " + q(c / "etapa1.txt"), "c/etapa1.txt"},
        {"hoja " + d("simbolico.dat") + " " + e1, "simbolico.dat"},
        {"hoja " + q(c / "hojas.icc") + " " + e1, "c/hojas.icc"},
        // Pictures nowhere to be found: a folder without them.
        {"png " + e1 + " " + out + " -d " + d("vacia"), "vacia/hojas.icc"},
        {"hoja " + out + " " + e1 + " -d " + d("vacia"), "vacia/hojas.icc"},
        // A sheet too large to make.
        {"hoja " + out + etapa64 + " -e 4 -c 64", "viejo.png"},
    };
    for (const caso& k : casos) {
        SCOPED_TRACE(k.args);
        if (k.dispositivo && !raiz) continue; // no device node without root
        // Taken again before each run, so a change is blamed on the row that made it and not on a
        // later one.
        const auto antes = estado_de(dir());
        const salida s = etapa(k.args, dir());
        EXPECT_EQ(s.estado, 1);
        EXPECT_EQ(lineas(s.errores), 1) << s.errores;
        const std::string nombrado =
            (k.nombrado.rfind("c/", 0) == 0 ? c / k.nombrado.substr(2) : dir() / k.nombrado)
                .string();
        EXPECT_EQ(s.errores.rfind(nombrado + ": ", 0), 0u) << s.errores;
        EXPECT_EQ(s.fuera, "");
        EXPECT_EQ(estado_de(dir()), antes) << "something was written";
    }
    // Comes after the loop, so the rows that need no device have been checked by the time the test
    // is marked as skipped.
    if (!raiz) GTEST_SKIP() << "the rows with device nodes need root";
}

// The template beside the program is the last resort for pictures; a run of a copy of the tool
// with no template beside it, on a stage whose folder has none either, names those it needs.
TEST_F(ProgramaEtapa, AStageWithoutPicturesAnywhereNamesThePicture) {
    // The copy lives outside the stage's folder and has nothing beside it but its own bin folder,
    // so neither place offers it any pictures.
    const fs::path solo = dir().parent_path() / (dir().filename().string() + "_solo");
    fs::create_directories(solo / "bin");
    fs::copy_file(QUORREL_ETAPA_BIN, solo / "bin/etapa");
    const std::string sola = q(solo / "bin/etapa");
    codigos c(260, 0);
    // Leaves and water's surface: two codes with a picture each, so two names are expected in the
    // order the codes appear. The other cells are empty and need none.
    c[0] = 1;
    c[1] = 19;
    escribe(dir() / "ETAPA1.DAT", bytes_de(c));
    escribe(dir() / "vacia.dat", bytes_de(codigos(260, 0)));
    for (const char* orden : {"png", "hoja"}) {
        SCOPED_TRACE(orden);
        const std::string args = std::string(orden) == "png"
                                     ? "png " + q(dir() / "ETAPA1.DAT") + " " + q(dir() / "o.png")
                                     : "hoja " + q(dir() / "o.png") + " " + q(dir() / "ETAPA1.DAT");
        const salida s = etapa(args, dir(), sola);
        EXPECT_EQ(s.estado, 1);
        // The whole error output is compared, one line for each missing picture, with the stage
        // that needs it and the option that would help.
        EXPECT_EQ(s.errores,
                  (dir() / "hojas.icc").string() + ": no such picture " + "(needed by " +
                      (dir() / "ETAPA1.DAT").string() + "; give a folder of pictures with -d)\n" +
                      (dir() / "agua1.icc").string() + ": no such picture (needed by " +
                      (dir() / "ETAPA1.DAT").string() + "; give a folder of pictures with -d)\n");
        EXPECT_FALSE(fs::exists(dir() / "o.png"));
        // The tool in the build has the build's template beside it, and draws the stage.
        EXPECT_EQ(etapa(args, dir()).estado, 0) << orden;
        // Deleted so that the second command starts without an output; the check that the refused
        // run wrote nothing would otherwise fail.
        fs::remove(dir() / "o.png");
    }
    // A stage of empty cells needs no picture.
    EXPECT_EQ(etapa("png " + q(dir() / "vacia.dat") + " " + q(dir() / "o.png"), dir(), sola).estado,
              0);
    // This folder is outside the one the fixture looks after, so it is removed by hand.
    fs::remove_all(solo);
}

// The PNG header's size, read from the file's first bytes: the sheet is too big to read whole.
std::pair<std::uint32_t, std::uint32_t> tamano_png(const fs::path& ruta) {
    const std::string cabeza = lee(ruta).substr(0, 24);
    // PNG stores its numbers with the high byte first: 00 00 05 80 is 1408. The signature, the
    // chunk's length and its type take 16 bytes, so the width is at 16 and the height at 20.
    const auto grande = [&](std::size_t i) {
        std::uint32_t v = 0;
        for (std::size_t j = 0; j < 4; ++j)
            v = v << 8 | static_cast<unsigned char>(cabeza[i + j]);
        return v;
    };
    // A file that is missing or shorter than the header gives 0 by 0. The bytes are looked at only
    // when all 24 are there.
    return cabeza.size() == 24 ? std::pair{grande(16), grande(20)} : std::pair{0u, 0u};
}

// Built with AddressSanitizer (GCC says so in one macro, clang through __has_feature).
#if defined(__SANITIZE_ADDRESS__)
constexpr bool CON_SANITIZER = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The two conditions are nested because a compiler without __has_feature could not parse it in the
// same #if, even after a defined() test that came out false.
constexpr bool CON_SANITIZER = true;
#else
constexpr bool CON_SANITIZER = false;
#endif
#else
constexpr bool CON_SANITIZER = false;
#endif

TEST_F(ProgramaEtapa, HojaOfTenThousandStagesFitsInOneGigabyteOrIsRefused) {
    codigos c(260, 0);
    // Goes through the 37 tile codes, so the run has to hold the whole set of pictures in memory
    // as well as the sheet.
    for (int k = 0; k < 260; ++k)
        c[static_cast<std::size_t>(k)] = static_cast<std::int16_t>(k % 37);
    escribe(dir() / "ETAPA1.DAT", bytes_de(c));
    struct caso {
        // Kept as separate words because they are handed straight to the program, with no shell to
        // split them.
        std::vector<std::string> opciones;
        bool hecha; // the sheet is made; otherwise refused in one line
        std::uint32_t ancho;
    };
    // At a quarter a cell is 176 wide, the stage's 160 and 16 of margin, so eight make 1408. The
    // other two are refused for size: a single column at full scale would be over 4 million pixels
    // tall for 10000 stages.
    const caso casos[] = {
        {{}, true, 8 * 176},
        {{"-e", "4", "-c", "64"}, false, 0},
        {{"-e", "1", "-c", "1"}, false, 0},
    };
    for (const caso& k : casos) {
        const fs::path hoja = dir() / "hoja.png", errores = dir() / "errores.txt";
        std::vector<std::string> args = {QUORREL_ETAPA_BIN, "hoja", hoja.string(), "-d",
                                         QUORREL_PICTURES};
        args.insert(args.end(), k.opciones.begin(), k.opciones.end());
        // With this many paths a shell command would be longer than Linux allows for a single
        // argument, so this test starts the program itself instead of using the helper.
        args.insert(args.end(), 10000, (dir() / "ETAPA1.DAT").string());
        std::string opciones;
        for (const std::string& o : k.opciones)
            opciones += o + " ";
        SCOPED_TRACE(opciones);
        // A child process is needed because the memory limit set below can't be raised again by an
        // ordinary user and would stay in force for the tests that follow.
        const pid_t hijo = ::fork();
        ASSERT_GE(hijo, 0);
        if (hijo == 0) {
            // The sanitizer's shadow memory alone is far larger than any such limit.
            if (!CON_SANITIZER) {
                // Limits the address space to 2 to the power 30 bytes, one gibibyte. The limit is
                // kept across execv, so it applies to the tool.
                const rlimit limite{1ul << 30, 1ul << 30};
                ::setrlimit(RLIMIT_AS, &limite);
            }
            const int fd = ::open(errores.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(fd, 2);
            // The pointers lead into the strings of args, which therefore must not be changed or
            // destroyed before execv has copied them.
            std::vector<char*> argv;
            for (std::string& a : args)
                argv.push_back(a.data());
            // execv finds the end of the list by this null pointer. It returns only if the program
            // could not be started, and the child then leaves with 127 at once instead of carrying
            // on with the tests as a second copy.
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        int estado = 0;
        ASSERT_EQ(::waitpid(hijo, &estado, 0), hijo);
        // A program that ran out of memory and aborted ends by a signal, not an exit. It is
        // reported as such here, since WEXITSTATUS means nothing in that case.
        ASSERT_TRUE(WIFEXITED(estado)) << "killed by signal " << WTERMSIG(estado);
        const std::string dicho = lee(errores);
        if (k.hecha) {
            EXPECT_EQ(WEXITSTATUS(estado), 0) << dicho;
            EXPECT_EQ(dicho, "");
            const auto [ancho, alto] = tamano_png(hoja);
            EXPECT_EQ(ancho, k.ancho);
            // Rounds the division up: 1408 / 176 is 8 columns, and (10000 + 7) / 8 gives 1250
            // rows. The sheet's height must then be a whole number of rows, each taller than the
            // stage's 104 pixels.
            const std::uint32_t filas = (10000 + k.ancho / 176 - 1) / (k.ancho / 176);
            EXPECT_EQ(alto % filas, 0u);
            EXPECT_GT(alto, filas * 104);
        } else {
            EXPECT_EQ(WEXITSTATUS(estado), 1);
            EXPECT_EQ(lineas(dicho), 1) << dicho;
            // The size is refused with a message that names the sheet, which shows that the tool
            // worked it out beforehand and did not fail while writing.
            EXPECT_EQ(dicho.rfind(hoja.string() + ": a sheet of ", 0), 0u) << dicho;
            EXPECT_FALSE(fs::exists(hoja));
        }
        fs::remove(hoja);
    }
}

// The README's recipe for seeing stage changes in git, as it stands there, in a repository of
// its own: every name the open tool lists diffs as text, with an extension or without one.
TEST_F(ProgramaEtapa, ReadmeGitRecipeShowsStageChangesAsText) {
    std::ifstream readme(QUORREL_SOURCE "/README.md");
    std::string atributos, linea;
    bool dentro = false;
    // Copies the recipe out of the README: reading starts at the heading line and stops at the
    // first empty line after it. Of the lines between, those with diff=etapa are kept, without the
    // indentation they have in the text.
    while (std::getline(readme, linea)) {
        if (linea.find("# .gitattributes of the repository") != std::string::npos) dentro = true;
        if (!dentro) continue;
        if (linea.empty()) break;
        if (linea.find("diff=etapa") != std::string::npos)
            atributos += linea.substr(linea.find_first_not_of(' ')) + "\n";
    }
    // If the heading or the lines were reworded, nothing would be collected. Stopping here says
    // so, instead of letting git show the stages as binary further on.
    ASSERT_NE(atributos, "") << "no recipe in the README";
    const fs::path repo = dir() / "repo";
    fs::create_directories(repo);
    const std::string git = "git -C " + q(repo) + " ";
    const auto corre = [&](const std::string& orden) {
        return std::system((orden + " >/dev/null 2>&1").c_str());
    };
    ASSERT_EQ(corre(git + "init -q"), 0);
    escribe(repo / ".gitattributes", atributos);
    // The shell joins the quotes added here with those already around the path, so git receives
    // one argument: the path, a blank and the word texto. Git then runs that with the name of the
    // file to convert.
    ASSERT_EQ(corre(git + "config diff.etapa.textconv " + q("'" QUORREL_ETAPA_BIN "' texto")), 0);
    // Names with different extensions, with none, and in different case, so that the README's
    // patterns are tried on each form.
    const char* const nombres[] = {"ETAPA1.DAT", "etapa2.001", "ETAPA3", "etapa4", "Etapa_.res"};
    codigos antes(260, 0), despues(260, 0);
    // Index 21 is 1 * 20 + 1, the second cell of the second row. Just one row of each stage
    // differs.
    despues[21] = 1; // row 2, column 2: leaves
    for (const char* n : nombres)
        escribe(repo / n, bytes_de(antes));
    ASSERT_EQ(
        corre(git + "add -A && " + git + "-c user.name=t -c user.email=t@t commit -qm stages"), 0);
    for (const char* n : nombres)
        escribe(repo / n, bytes_de(despues));
    std::FILE* p = ::popen((git + "diff").c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string diff;
    char trozo[4096];
    for (std::size_t n; (n = std::fread(trozo, 1, sizeof trozo, p)) > 0;)
        diff.append(trozo, n);
    // git diff ends with status 0 even when it finds changes, so anything else here means that it
    // or the conversion failed.
    ASSERT_EQ(::pclose(p), 0);
    EXPECT_EQ(diff.find("Binary files"), std::string::npos) << diff;
    for (const char* n : nombres) {
        SCOPED_TRACE(n);
        EXPECT_NE(diff.find("diff --git a/" + std::string(n) + " b/" + n), std::string::npos);
    }
    // The changed row as a text diff shows it: 20 empty cells taken away, and put in their place a
    // row with ho second, again 20 cells with the 18 that follow.
    const std::string quitada = "-" + fila("..", 20) + "\n";
    const std::string puesta = "+.. ho " + fila("..", 18) + "\n";
    std::size_t veces = 0;
    // Searching on from one past the last hit counts the added row through the whole diff. It must
    // be there once for each name, so a file that git left out or showed as binary would make the
    // count too small.
    for (std::size_t i = diff.find(puesta); i != std::string::npos; i = diff.find(puesta, i + 1))
        ++veces;
    EXPECT_EQ(veces, std::size(nombres)) << diff;
    EXPECT_NE(diff.find(quitada), std::string::npos);
}

} // namespace
