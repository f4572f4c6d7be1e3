// genera_piezas TABLE.txt OUT.cpp: the pieces' table of data/ (its form is described at its
// top) turned into the editor's compiled table, PIEZAS. A line it cannot take is one line on
// standard error naming the file and the line, status 1, and OUT is not written.
#include "editor/piezas.h"
#include "editor/texto_etapa.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Compiles the pieces' table in steps: main reads the lines into a tabla_leida, taking pieces at
// once and holding rules back until the end, comprueba checks the whole, and como_codigo turns it
// into C++ source. The reading and checking steps report a fault by throwing a fallo that carries
// the line to blame; main catches it, so source is generated only from a table that passed the
// checks.
struct fallo {
    std::size_t linea;
    std::string que;
};

std::vector<std::string> palabras(const std::string& l) {
    // Without a '#', find gives npos and substr keeps the whole line. A blank or comment-only line
    // gives no words, and main skips it.
    std::istringstream entrada(l.substr(0, l.find('#')));
    std::vector<std::string> p;
    for (std::string w; entrada >> w;)
        p.push_back(w);
    return p;
}

// A tile's code from its token; the empty cell is no piece.
std::int16_t codigo(const std::string& token, std::size_t linea) {
    // A code that comes back is from 1 to ULTIMO_CODIGO, so callers index piezas with it
    // unchecked.
    for (std::int16_t c = 1; c <= ULTIMO_CODIGO; ++c)
        if (token == TOKENS[c]) return c;
    throw fallo{linea, "'" + token +
                           "' is not a tile's token (ho, m1 ... m8, t1 ... t8, ce, a1, "
                           "a2, q1 ... q9, qa, qb, qc, c1 ... c4)"};
}

struct leida {
    pieza p{};
    std::size_t linea = 0; // 0: no line yet
};

struct tabla_leida {
    leida piezas[ULTIMO_CODIGO + 1];
    // A kind's number is its index here; '-' holds index 0, the number for no kind.
    std::vector<std::string> clases{"-"};
    std::array<std::int16_t, PATRONES> reglas[MAXIMO_CLASES + 1] = {};
    std::size_t linea_regla[MAXIMO_CLASES + 1][PATRONES] = {};
};

// Gives the number of a kind by its name. With nueva, an unknown name is added and takes the next
// number; rules pass false, so a misspelt kind in a rule is an error and not a new kind.
int clase(tabla_leida& t, const std::string& nombre, std::size_t linea, bool nueva) {
    for (std::size_t k = 0; k < t.clases.size(); ++k)
        if (t.clases[k] == nombre) return static_cast<int>(k);
    if (!nueva) throw fallo{linea, "'" + nombre + "' is no piece's kind"};
    if (nombre.find_first_not_of("abcdefghijklmnopqrstuvwxyz") != std::string::npos)
        throw fallo{linea, "a kind is a word of small letters, or '-' for none: '" + nombre + "'"};
    // The size counts '-' as well: with MAXIMO_CLASES at 8, a size of 9 means eight kinds exist
    // and one more is refused. This keeps the numbers within the MAXIMO_CLASES + 1 rows of the
    // rule arrays.
    if (t.clases.size() > MAXIMO_CLASES)
        throw fallo{linea, "more than " + std::to_string(MAXIMO_CLASES) + " kinds"};
    t.clases.push_back(nombre);
    return static_cast<int>(t.clases.size()) - 1;
}

void lee_pieza(tabla_leida& t, const std::vector<std::string>& w, std::size_t linea) {
    if (w.size() < 5 || w.size() > 6 || (w.size() == 6 && w[5] != "decorativa"))
        throw fallo{linea, "a piece's line is 'pieza TOKEN KIND LEFT-RIGHT TOP-BOTTOM "
                           "[decorativa]'"};
    leida& l = t.piezas[codigo(w[1], linea)];
    if (l.linea != 0)
        throw fallo{linea, w[1] + " has its line already (line " + std::to_string(l.linea) + ")"};
    // A nonzero line marks the piece as given; a second line for the same token is refused by the
    // test above.
    l.linea = linea;
    l.p.clase = static_cast<std::int8_t>(clase(t, w[2], linea, true));
    l.p.espejo_x = codigo(w[3], linea);
    l.p.espejo_y = codigo(w[4], linea);
    l.p.decorativa = w.size() == 6;
    if (l.p.decorativa && l.p.clase == 0)
        throw fallo{linea, w[1] + " joins nothing, so it cannot be decorative"};
}

// Needs the piece lines read beforehand, since it checks the kind and the decorative mark of the
// piece the rule chooses.
void lee_regla(tabla_leida& t, const std::vector<std::string>& w, std::size_t linea) {
    if (w.size() != 4) throw fallo{linea, "a rule's line is 'junta KIND NESW TOKEN'"};
    const int k = clase(t, w[1], linea, false);
    if (k == 0) throw fallo{linea, "'-' is no kind; rules join pieces of a kind"};
    if (w[2].size() != 4 || w[2].find_first_not_of("01") != std::string::npos)
        throw fallo{linea, "'" + w[2] + "' is not four 0s and 1s (north, east, south, west)"};
    // Read in base 2, the four digits match NORTE, ESTE, SUR and OESTE: "1010" is 8 + 2 = 10,
    // north and south. The test above keeps patron between 0 and 15.
    const int patron = std::stoi(w[2], nullptr, 2);
    if (t.linea_regla[k][patron] != 0)
        throw fallo{linea, w[1] + " " + w[2] + " has its rule already (line " +
                               std::to_string(t.linea_regla[k][patron]) + ")"};
    const std::int16_t c = codigo(w[3], linea);
    const leida& l = t.piezas[c];
    if (l.linea == 0) throw fallo{linea, w[3] + " has no piece's line"};
    if (l.p.clase != k) throw fallo{linea, w[3] + " is not of the kind " + w[1]};
    if (l.p.decorativa) throw fallo{linea, w[3] + " is decorative; no rule may choose it"};
    t.linea_regla[k][patron] = linea;
    t.reglas[k][static_cast<std::size_t>(patron)] = c;
}

// What the lines together must hold: every tile, mirrors that go both ways within a kind, every
// pattern of every kind, and no piece of a kind that is neither chosen nor decorative.
void comprueba(const tabla_leida& t, std::size_t fin) {
    // This goes before the mirror checks: a piece without a line still has mirrors of 0 and would
    // be reported there as a mirror fault.
    for (std::int16_t c = 1; c <= ULTIMO_CODIGO; ++c)
        if (t.piezas[c].linea == 0) throw fallo{fin, std::string(TOKENS[c]) + " has no line"};
    for (std::int16_t c = 1; c <= ULTIMO_CODIGO; ++c) {
        const leida& l = t.piezas[c];
        for (const bool x : {true, false}) {
            const std::int16_t otra = x ? l.p.espejo_x : l.p.espejo_y;
            const pieza& o = t.piezas[otra].p;
            const char* como = x ? "left-right" : "top-bottom";
            // If piece 2 names 3 as its mirror, 3 must name 2 along the same axis. A symmetric
            // piece names itself and passes.
            if ((x ? o.espejo_x : o.espejo_y) != c)
                throw fallo{l.linea, std::string(TOKENS[c]) + "'s " + como + " mirror is " +
                                         TOKENS[otra] + ", whose own is " +
                                         TOKENS[x ? o.espejo_x : o.espejo_y] +
                                         ": a mirror goes both ways"};
            if (o.clase != l.p.clase)
                throw fallo{l.linea, std::string(TOKENS[c]) + "'s " + como + " mirror " +
                                         TOKENS[otra] + " is of another kind"};
        }
    }
    for (std::size_t k = 1; k < t.clases.size(); ++k) {
        for (int patron = 0; patron < PATRONES; ++patron)
            if (t.linea_regla[k][patron] == 0) {
                std::string bits;
                // From the highest bit down, so the pattern reads as the table writes it: 5 gives
                // "0101", east and west.
                for (int b = 3; b >= 0; --b)
                    bits += (patron >> b & 1) ? '1' : '0';
                throw fallo{fin, t.clases[k] + " has no rule for " + bits};
            }
        for (std::int16_t c = 1; c <= ULTIMO_CODIGO; ++c) {
            const leida& l = t.piezas[c];
            if (l.p.clase != static_cast<int>(k) || l.p.decorativa) continue;
            bool elegida = false;
            for (const std::int16_t r : t.reglas[k])
                elegida = elegida || r == c;
            if (!elegida)
                throw fallo{l.linea, std::string(TOKENS[c]) + " is chosen by no rule of " +
                                         t.clases[k] + "; a piece no rule chooses is decorativa"};
        }
    }
}

// Writes the initializer of PIEZAS. Row 0 of each array is fixed text, for the empty cell and for
// no kind; rows for kinds the table doesn't use are left out, and C++ fills them with zeros.
std::string como_codigo(const tabla_leida& t, const std::string& fuente) {
    std::string s = "// Made by the build (editor/piezas/genera_piezas.cpp) from\n// " + fuente +
                    "; edit that file, not this one.\n"
                    "#include \"editor/piezas.h\"\n\nconst tabla_piezas PIEZAS = {\n    {\n"
                    "        {0, 0, 0, false}, // ..\n";
    for (std::int16_t c = 1; c <= ULTIMO_CODIGO; ++c) {
        const pieza& p = t.piezas[c].p;
        // The values must keep the order of pieza's fields, since the initializer goes by
        // position.
        s += "        {" + std::to_string(p.clase) + ", " + std::to_string(p.espejo_x) + ", " +
             std::to_string(p.espejo_y) + ", " + (p.decorativa ? "true" : "false") + "}, // " +
             TOKENS[c] + "\n";
    }
    s += "    },\n    {\n        {}, // no kind\n";
    for (std::size_t k = 1; k < t.clases.size(); ++k) {
        s += "        {";
        for (int patron = 0; patron < PATRONES; ++patron)
            s += (patron ? ", " : "") + std::to_string(t.reglas[k][patron]);
        s += "}, // " + t.clases[k] + "\n";
    }
    return s + "    },\n};\n";
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: genera_piezas TABLE.txt OUT.cpp\n");
        return 2;
    }
    const std::string entrada = argv[1], salida = argv[2];
    std::ifstream f(entrada);
    if (!f) {
        std::fprintf(stderr, "%s: cannot open\n", entrada.c_str());
        return 1;
    }
    tabla_leida t;
    std::size_t linea = 0;
    try {
        std::vector<std::pair<std::size_t, std::vector<std::string>>> reglas;
        for (std::string l; std::getline(f, l);) {
            ++linea;
            const std::vector<std::string> w = palabras(l);
            if (w.empty()) continue;
            if (w[0] == "pieza")
                lee_pieza(t, w, linea);
            else if (w[0] == "junta")
                reglas.push_back({linea, w}); // once every kind is known
            else
                throw fallo{linea, "'" + w[0] + "' is neither 'pieza' nor 'junta'"};
        }
        // Rules may stand above the pieces they name, because they are read only now; en is the
        // line each came from, so messages still point to it.
        for (const auto& [en, w] : reglas)
            lee_regla(t, w, en);
        comprueba(t, linea + 1);
    } catch (const fallo& e) {
        std::fprintf(stderr, "%s:%zu: %s\n", entrada.c_str(), e.linea, e.que.c_str());
        // Output left by an earlier run goes too, so a rejected table doesn't leave an older
        // PIEZAS to be compiled.
        std::remove(salida.c_str());
        return 1;
    }
    // The source is written under a side name and takes the final one by renaming, so a failed
    // write doesn't leave half a table in salida.
    const std::string nueva = salida + ".nueva";
    std::ofstream fuera(nueva);
    fuera << como_codigo(t, entrada);
    // Closing flushes what is still buffered, so a late write error shows in the stream's state
    // before the test below.
    fuera.close();
    if (!fuera || std::rename(nueva.c_str(), salida.c_str()) != 0) {
        std::fprintf(stderr, "%s: cannot write\n", salida.c_str());
        return 1;
    }
    return 0;
}
