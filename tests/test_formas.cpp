// Whole runs of the editor through the new ways of painting: each shape at several sizes and
// directions, fill and replace, the creature brush, picking, the pieces both ways, the
// cancel, keys, undo, joining walls and water, and the selection tool with its keys, checked by
// the saved stage against a small model of the grid.
#include "editor/formas.h"

#include "ayuda.h"
#include "editor/etapa.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

// -------- the model: a grid of codes and what each gesture does to it

using rejilla = std::array<int, CELDAS>; // slot 13 c + r: column c, row r

int en(int c, int r) {
    return FILAS * c + r;
}
bool es_criatura(int codigo) {
    return codigo >= 21 && codigo <= 32;
}
// The creature rule: one creature, where it was placed last.
void pon(rejilla& g, int slot, int codigo) {
    if (es_criatura(codigo))
        for (int& k : g)
            if (es_criatura(k)) k = 0;
    g[slot] = codigo;
}
// The cells of the line between two cells, both included: a straight line stepped cell by
// cell along its longer side, as a drawing program draws one.
std::vector<int> recta(int c0, int r0, int c1, int r1) {
    std::vector<int> v;
    const int pasos = std::max(std::abs(c1 - c0), std::abs(r1 - r0));
    for (int i = 0; i <= pasos; ++i) {
        // Rounded halfway towards the end, as Bresenham's errors fall.
        auto medio = [&](int a, int b) {
            if (pasos == 0) return a;
            const int n = 2 * (b - a) * i, d = 2 * pasos;
            return a + (n >= 0 ? (n + pasos) / d : -((-n + pasos - 1) / d));
        };
        v.push_back(en(medio(c0, c1), medio(r0, r1)));
    }
    return v;
}
std::vector<int> rectangulo(int c0, int r0, int c1, int r1, bool lleno) {
    std::vector<int> v;
    for (int c = std::min(c0, c1); c <= std::max(c0, c1); ++c)
        for (int r = std::min(r0, r1); r <= std::max(r0, r1); ++r)
            if (lleno || c == c0 || c == c1 || r == r0 || r == r1) v.push_back(en(c, r));
    return v;
}
// A shape with a brush: the creature goes to the last cell only.
void pinta(rejilla& g, const std::vector<int>& celdas, int codigo) {
    if (es_criatura(codigo)) {
        pon(g, celdas.back(), codigo);
        return;
    }
    for (int k : celdas)
        g[k] = codigo;
}
void rellena(rejilla& g, int c, int r, int codigo) {
    const int viejo = g[en(c, r)];
    if (viejo == codigo) return;
    if (es_criatura(codigo)) {
        pon(g, en(c, r), codigo);
        return;
    }
    std::vector<std::pair<int, int>> pila = {{c, r}};
    while (!pila.empty()) {
        auto [x, y] = pila.back();
        pila.pop_back();
        if (x < 0 || x >= COLUMNAS || y < 0 || y >= FILAS || g[en(x, y)] != viejo) continue;
        g[en(x, y)] = codigo;
        pila.insert(pila.end(), {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}});
    }
}
void reemplaza(rejilla& g, int viejo, int codigo) {
    for (int& k : g)
        if (k == viejo) k = codigo;
}

// -------- the script's words for the editor's places and gestures

std::string punto(int c, int r) {
    return std::to_string(2 + 32 * c + 16) + " " + std::to_string(2 + 32 * r + 16);
}
std::string clic(int c, int r, const std::string& como = "") {
    return "click " + punto(c, r) + (como.empty() ? "" : " " + como) + "\nwait 2\n";
}
// Press on one cell, drag through the middle to another, let go.
std::string arrastra(int c0, int r0, int c1, int r1) {
    return "move " + punto(c0, r0) + "\npress\nmove " + punto((c0 + c1) / 2, (r0 + r1) / 2) +
           "\nwait 2\nmove " + punto(c1, r1) + "\nwait 2\nrelease\nwait 2\n";
}
std::string herramienta(int x, const std::string& como = "") {
    return "click " + std::to_string(x + 16) + " 456" + (como.empty() ? "" : " " + como) +
           "\nwait 2\n";
}
const int HOJAS = 20, METAL = 60, TABIQUE = 100, CERCA = 140, AGUA = 180, QUOR = 220, COSAS = 260,
          FORMA = 300, BORRADOR = 380;
const std::string PUNTO = "key 'b'\n", RECTA = "key 'l'\n", MARCO = "key 'r'\n",
                  BLOQUE = "key 'p'\n", RELLENO = "key 'f'\n";

struct caso {
    const char* nombre;
    std::string guion;                    // after naming the stage, before Ctrl+S
    std::function<void(rejilla&)> modelo; // what it does to an empty grid
};

class Formas : public ::testing::Test {
  protected:
    ayuda::carpeta_c c_{"formas"};
    fs::path guion_ = c_.ruta().parent_path() / (c_.ruta().filename().string() + ".guion");

    void SetUp() override {
        for (const auto& e : fs::directory_iterator(QUORREL_PICTURES))
            fs::copy_file(e.path(), c_.ruta() / e.path().filename());
    }
    void TearDown() override { fs::remove(guion_); }

    fs::path foto(int n) const {
        return c_.ruta().parent_path() /
               (c_.ruta().filename().string() + "_" + std::to_string(n) + ".png");
    }

    // Settings the runs take besides the machine's own, "NAME='value' ".
    std::string entorno_;

    // Names the stage ETAPA9.001, runs `guion`, saves with Ctrl+S and quits; the exit status.
    int ejecuta(const std::string& guion) {
        fs::remove(c_.ruta() / "ETAPA9.001");
        std::ofstream(guion_) << herramienta(500) + "type ETAPA9.001\nkey enter\nwait 2\n" + guion +
                                     "key ctrl+s\nwait 2\nkey esc\nkey 'x'\n";
        const std::string orden = entorno_ + "QUORREL_VIDEO=headless QUORREL_SCRIPT='" +
                                  guion_.string() + "' QUORREL_C='" + c_.ruta().string() +
                                  "' '" QUOREDIT_BIN "' >/dev/null 2>&1";
        const int estado = std::system(orden.c_str());
        return WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
    }

    // The saved stage as a grid; all -1 when there is none of 520 bytes.
    rejilla guardada() const {
        rejilla g;
        g.fill(-1);
        std::ifstream f(c_.ruta() / "ETAPA9.001", std::ios::binary);
        std::vector<unsigned char> b((std::istreambuf_iterator<char>(f)), {});
        if (b.size() != BYTES_ETAPA) return g;
        etapa e{};
        etapa_de_bytes(b.data(), b.size(), e);
        for (int k = 0; k < CELDAS; ++k)
            g[k] = e.matriz[k % FILAS][k / FILAS];
        return g;
    }

    void comprueba(const caso& c) {
        SCOPED_TRACE(c.nombre);
        ASSERT_EQ(ejecuta(c.guion), 0);
        rejilla esperada{};
        c.modelo(esperada);
        const rejilla vista = guardada();
        for (int k = 0; k < CELDAS; ++k)
            EXPECT_EQ(vista[k], esperada[k]) << "column " << k / FILAS << ", row " << k % FILAS;
    }
};

TEST_F(Formas, LinesAndRectanglesAtSeveralSizesAndDirections) {
    const caso casos[] = {
        {"a line along a row", herramienta(METAL) + RECTA + arrastra(1, 2, 10, 2),
         [](rejilla& g) { pinta(g, recta(1, 2, 10, 2), 2); }},
        {"a steep line drawn upwards and to the left",
         herramienta(METAL) + RECTA + arrastra(8, 11, 3, 0),
         [](rejilla& g) { pinta(g, recta(8, 11, 3, 0), 2); }},
        {"a shallow line across the grid", herramienta(AGUA) + RECTA + arrastra(0, 12, 19, 4),
         [](rejilla& g) { pinta(g, recta(0, 12, 19, 4), 19); }},
        {"a one-cell line", herramienta(HOJAS) + RECTA + arrastra(5, 5, 5, 5),
         [](rejilla& g) { g[en(5, 5)] = 1; }},
        {"a rectangle outline, dragged up and left",
         herramienta(TABIQUE) + MARCO + arrastra(9, 8, 2, 1),
         [](rejilla& g) { pinta(g, rectangulo(9, 8, 2, 1, false), 10); }},
        {"a wall round the whole stage", herramienta(TABIQUE) + MARCO + arrastra(0, 0, 19, 12),
         [](rejilla& g) { pinta(g, rectangulo(0, 0, 19, 12, false), 10); }},
        {"an outline one cell wide is a line", herramienta(CERCA) + MARCO + arrastra(4, 3, 4, 9),
         [](rejilla& g) { pinta(g, rectangulo(4, 3, 4, 9, false), 18); }},
        {"a filled 6 x 3 pool", herramienta(AGUA) + BLOQUE + arrastra(3, 4, 8, 6),
         [](rejilla& g) { pinta(g, rectangulo(3, 4, 8, 6, true), 19); }},
        {"a filled rectangle dragged down and left",
         herramienta(COSAS) + BLOQUE + arrastra(15, 2, 11, 10),
         [](rejilla& g) { pinta(g, rectangulo(15, 2, 11, 10, true), 33); }},
        {"shapes over painting: a filled rectangle over a line, the eraser's outline over it",
         herramienta(METAL) + RECTA + arrastra(0, 0, 12, 12) + herramienta(HOJAS) + BLOQUE +
             arrastra(2, 2, 6, 9) + herramienta(BORRADOR) + MARCO + arrastra(3, 3, 5, 8),
         [](rejilla& g) {
             pinta(g, recta(0, 0, 12, 12), 2);
             pinta(g, rectangulo(2, 2, 6, 9, true), 1);
             pinta(g, rectangulo(3, 3, 5, 8, false), 0);
         }},
        {"Shift+click with the dot: the line from the dot painted last",
         herramienta(METAL) + clic(2, 2) + clic(9, 6, "left shift") + clic(9, 0, "left shift") +
             clic(15, 12),
         [](rejilla& g) {
             pinta(g, recta(2, 2, 9, 6), 2);
             pinta(g, recta(9, 6, 9, 0), 2);
             g[en(15, 12)] = 2;
         }},
        {"Shift+click before any dot: that cell alone",
         herramienta(METAL) + clic(9, 6, "left shift"), [](rejilla& g) { g[en(9, 6)] = 2; }},
    };
    for (const caso& c : casos)
        comprueba(c);
}

TEST_F(Formas, FillAndReplaceAll) {
    const caso casos[] = {
        {"a fill of the empty grid", herramienta(METAL) + RELLENO + clic(7, 7),
         [](rejilla& g) { rellena(g, 7, 7, 2); }},
        {"a fill inside a wall stays inside",
         herramienta(TABIQUE) + MARCO + arrastra(2, 2, 9, 8) + herramienta(AGUA) + RELLENO +
             clic(5, 5),
         [](rejilla& g) {
             pinta(g, rectangulo(2, 2, 9, 8, false), 10);
             rellena(g, 5, 5, 19);
         }},
        {"a fill outside the wall goes round it, and over no diagonal gap",
         herramienta(TABIQUE) + RECTA + arrastra(0, 5, 5, 0) + herramienta(HOJAS) + RELLENO +
             clic(0, 0) + clic(10, 10),
         [](rejilla& g) {
             pinta(g, recta(0, 5, 5, 0), 10);
             rellena(g, 0, 0, 1);
             rellena(g, 10, 10, 1);
         }},
        {"a fill above a wall across the grid stays above it, row 0 included",
         herramienta(TABIQUE) + RECTA + arrastra(0, 6, 19, 6) + herramienta(HOJAS) + RELLENO +
             clic(5, 0),
         [](rejilla& g) {
             pinta(g, recta(0, 6, 19, 6), 10);
             rellena(g, 5, 0, 1);
         }},
        {"a fill below it stays below, the last row included",
         herramienta(TABIQUE) + RECTA + arrastra(0, 6, 19, 6) + herramienta(HOJAS) + RELLENO +
             clic(5, 12),
         [](rejilla& g) {
             pinta(g, recta(0, 6, 19, 6), 10);
             rellena(g, 5, 12, 1);
         }},
        {"a fill of a tile region with the eraser",
         herramienta(METAL) + BLOQUE + arrastra(1, 1, 4, 4) + herramienta(BORRADOR) + RELLENO +
             clic(2, 2),
         [](rejilla& g) {
             pinta(g, rectangulo(1, 1, 4, 4, true), 2);
             rellena(g, 2, 2, 0);
         }},
        {"Ctrl: every metal 1 becomes brick, the other metal stays",
         herramienta(METAL) + clic(0, 0) + clic(5, 7) + clic(19, 12) + herramienta(METAL) +
             clic(6, 7) + herramienta(TABIQUE) + RELLENO + clic(5, 7, "left ctrl"),
         [](rejilla& g) {
             g[en(0, 0)] = g[en(5, 7)] = g[en(19, 12)] = 2;
             g[en(6, 7)] = 3;
             reemplaza(g, 2, 10);
         }},
        {"Ctrl on an empty cell fills every empty cell",
         herramienta(METAL) + clic(3, 3) + herramienta(HOJAS) + RELLENO + clic(0, 0, "left ctrl"),
         [](rejilla& g) {
             g[en(3, 3)] = 2;
             reemplaza(g, 0, 1);
         }},
    };
    for (const caso& c : casos)
        comprueba(c);
}

TEST_F(Formas, TheCreatureBrushPlacesOneCreatureOnTheShapesLastCell) {
    const caso casos[] = {
        {"a line", herramienta(QUOR) + clic(0, 0) + RECTA + arrastra(2, 2, 8, 5),
         [](rejilla& g) {
             pon(g, en(0, 0), 21);
             pinta(g, recta(2, 2, 8, 5), 21);
         }},
        {"a filled rectangle, the second piece",
         herramienta(QUOR) + clic(0, 0) + herramienta(QUOR) + BLOQUE + arrastra(9, 9, 4, 3),
         [](rejilla& g) {
             pon(g, en(0, 0), 21);
             pon(g, en(4, 3), 22); // where it was let go
         }},
        {"an outline", herramienta(QUOR) + MARCO + arrastra(1, 1, 3, 3),
         [](rejilla& g) { pon(g, en(3, 3), 21); }},
        {"a fill and a replace-all",
         herramienta(QUOR) + RELLENO + clic(6, 6) + clic(7, 7, "left ctrl"),
         [](rejilla& g) {
             rellena(g, 6, 6, 21);
             pon(g, en(7, 7), 21);
         }},
    };
    for (const caso& c : casos)
        comprueba(c);
}

// The right button on a cell makes its tile the brush as if its tool had been clicked through
// to it: the next cell painted holds that tile, and the tool's next click the piece after.
TEST_F(Formas, PickingEveryKindAndPiece) {
    struct pieza {
        const char* nombre;
        int x;     // its tool
        int veces; // clicks to reach the piece
        int codigo;
        int siguiente; // the code the tool's next click gives
    };
    const pieza piezas[] = {
        {"leaves", HOJAS, 1, 1, 1},        {"metal 4", METAL, 4, 5, 6},
        {"metal 8", METAL, 8, 9, 2},       {"brick 6", TABIQUE, 6, 15, 16},
        {"fence", CERCA, 1, 18, 18},       {"water 2", AGUA, 2, 20, 19},
        {"creature 12", QUOR, 12, 32, 21}, {"things 3", COSAS, 3, 35, 36},
    };
    for (const pieza& p : piezas) {
        std::string elige;
        for (int i = 0; i < p.veces; ++i)
            elige += herramienta(p.x);
        // Painted at (4, 4); the counters are then moved on by another tile's clicks, so only
        // the pick can bring the piece back.
        std::string mueve;
        for (int i = 0; i < 3; ++i)
            mueve += herramienta(p.x);
        const int codigo = p.codigo, siguiente = p.siguiente;
        comprueba({p.nombre,
                   elige + clic(4, 4) + mueve + herramienta(BORRADOR) + clic(4, 4, "right") +
                       clic(10, 10) + herramienta(p.x) + clic(12, 12),
                   [codigo, siguiente](rejilla& g) {
                       pon(g, en(4, 4), codigo);
                       pon(g, en(10, 10), codigo);
                       pon(g, en(12, 12), siguiente);
                   }});
    }
    // An empty cell picks the eraser.
    comprueba({"an empty cell",
               herramienta(METAL) + clic(0, 0) + clic(2, 2) + clic(1, 1, "right") + clic(0, 0),
               [](rejilla& g) { g[en(2, 2)] = 2; }});
}

TEST_F(Formas, RightClickAndWheelStepThePieces) {
    const caso casos[] = {
        {"right on a fresh tool: the last piece", herramienta(METAL, "right") + clic(0, 0),
         [](rejilla& g) { g[en(0, 0)] = 9; }},
        {"right after metal 5: metal 4, then the left: metal 5",
         herramienta(METAL) + herramienta(METAL) + herramienta(METAL) + herramienta(METAL) +
             herramienta(METAL) + herramienta(METAL, "right") + clic(0, 0) + herramienta(METAL) +
             clic(1, 0),
         [](rejilla& g) {
             g[en(0, 0)] = 5;
             g[en(1, 0)] = 6;
         }},
        {"right on water wraps round", herramienta(AGUA) + herramienta(AGUA, "right") + clic(0, 0),
         [](rejilla& g) { g[en(0, 0)] = 20; }},
        {"the wheel towards the user steps forward, away back",
         herramienta(METAL) + "wheel -2\nwait 2\n" + clic(0, 0) + "wheel 1\nwait 2\n" + clic(1, 0) +
             "wheel 3\nwait 2\n" + clic(2, 0),
         [](rejilla& g) {
             g[en(0, 0)] = 4;
             g[en(1, 0)] = 3;
             g[en(2, 0)] = 8;
         }},
        {"the wheel steps the creature, which stays one",
         herramienta(QUOR) + clic(0, 0) + "wheel -1\nwait 2\n" + clic(5, 5),
         [](rejilla& g) { pon(g, en(5, 5), 22); }},
        {"the wheel does nothing to a tool of one piece",
         herramienta(HOJAS) + "wheel -3\nwait 2\n" + clic(0, 0),
         [](rejilla& g) { g[en(0, 0)] = 1; }},
        {"the keys 1 to 8 click the tools",
         "key '2'\nkey '2'\n" + clic(0, 0) + "key '3'\n" + clic(1, 0) + "key '1'\n" + clic(2, 0) +
             "key '4'\n" + clic(3, 0) + "key '5'\n" + clic(4, 0) + "key '6'\n" + clic(5, 0) +
             "key '7'\n" + clic(6, 0) + "key '8'\n" + clic(0, 0),
         [](rejilla& g) {
             g[en(1, 0)] = 10;
             g[en(2, 0)] = 1;
             g[en(3, 0)] = 18;
             g[en(4, 0)] = 19;
             g[en(5, 0)] = 21;
             g[en(6, 0)] = 33;
         }},
        {"the shape tool cycles, and its right button steps back",
         herramienta(METAL) + herramienta(FORMA) + arrastra(0, 0, 4, 0) + herramienta(FORMA) +
             herramienta(FORMA, "right") + herramienta(FORMA) + herramienta(FORMA) +
             arrastra(6, 6, 7, 7),
         [](rejilla& g) {
             pinta(g, recta(0, 0, 4, 0), 2);
             pinta(g, rectangulo(6, 6, 7, 7, true), 2);
         }},
    };
    for (const caso& c : casos)
        comprueba(c);
}

TEST_F(Formas, EachShapeIsOneUndoStep) {
    const std::string formas[] = {PUNTO + arrastra(0, 0, 6, 3), RECTA + arrastra(0, 0, 6, 3),
                                  MARCO + arrastra(0, 0, 6, 3), BLOQUE + arrastra(0, 0, 6, 3),
                                  RELLENO + clic(3, 3),         RELLENO + clic(3, 3, "left ctrl")};
    for (const std::string& forma : formas) {
        // A shape over a dot: one undo takes the shape away and leaves the dot; one redo
        // brings the shape back.
        const std::string previo = herramienta(TABIQUE) + clic(19, 12) + herramienta(METAL);
        comprueba({"undone", previo + forma + "key ctrl+z\nwait 2\n",
                   [](rejilla& g) { g[en(19, 12)] = 10; }});
        ASSERT_EQ(ejecuta(previo + forma), 0);
        const rejilla hecha = guardada();
        comprueba({"undone and redone", previo + forma + "key ctrl+z\nwait 2\nkey ctrl+y\nwait 2\n",
                   [hecha](rejilla& g) { g = hecha; }});
        EXPECT_EQ(hecha[en(19, 12)], 10);
        EXPECT_GT(std::count(hecha.begin(), hecha.end(), 2), 3);
    }
}

// -------- joining while painting (J)

// The tokens as the README lists them, code 0 first.
const char* const TOKENS[37] = {
    "..", "ho", "m1", "m2", "m3", "m4", "m5", "m6", "m7", "m8", "t1", "t2", "t3",
    "t4", "t5", "t6", "t7", "t8", "ce", "a1", "a2", "q1", "q2", "q3", "q4", "q5",
    "q6", "q7", "q8", "q9", "qa", "qb", "qc", "c1", "c2", "c3", "c4",
};

// Rows of tokens written into the grid with their first cell at column c0, row r0.
void pon_filas(rejilla& g, const std::vector<std::string>& filas, int c0, int r0) {
    for (std::size_t r = 0; r < filas.size(); ++r)
        for (std::size_t i = 0; i * 3 < filas[r].size(); ++i) {
            const std::string t = filas[r].substr(i * 3, 2);
            const int c = static_cast<int>(std::find(std::begin(TOKENS), std::end(TOKENS), t) -
                                           std::begin(TOKENS));
            g[en(c0 + static_cast<int>(i), r0 + static_cast<int>(r))] = c;
        }
}

const std::string JUNTA = "key 'j'\n";

// Each shape painted with joining on, against the joined stage written out by hand: caps
// where nothing of the kind is above, edges and corners where a wall ends, the metal's base,
// the water's surface. `etapa junta` of each saved stage gives the same bytes.
TEST_F(Formas, JoiningPicksEachPaintedPieceFromItsNeighbours) {
    const auto filas = [](std::vector<std::string> f, int c0 = 2, int r0 = 2) {
        return [f, c0, r0](rejilla& g) { pon_filas(g, f, c0, r0); };
    };
    const caso casos[] = {
        {"single cells",
         // brick 1, metal 5 (the slab's top), water 2 (the deep piece)
         JUNTA + herramienta(TABIQUE) + clic(2, 2) + herramienta(METAL) + herramienta(METAL) +
             herramienta(METAL) + herramienta(METAL) + herramienta(METAL) + clic(4, 2) +
             herramienta(AGUA) + herramienta(AGUA) + clic(6, 2),
         filas({"t3 .. m1 .. a1"})},
        {"a brick row as a line, a metal row as a drag of the dot",
         JUNTA + herramienta(TABIQUE) + RECTA + arrastra(2, 2, 6, 2) + herramienta(METAL) + PUNTO +
             arrastra(2, 4, 5, 4),
         filas({"t7 t3 t3 t3 t8", "..", "m7 m5 m5 m8"})},
        {"columns of water, brick and metal",
         JUNTA + herramienta(AGUA) + RECTA + arrastra(2, 2, 2, 5) + herramienta(TABIQUE) +
             arrastra(4, 2, 4, 4) + herramienta(METAL) + arrastra(6, 2, 6, 5),
         filas({"a1 .. t3 .. m5", "a2 .. t1 .. m1", "a2 .. t1 .. m1", "a2 .. .. .. m6"})},
        {"a box outline", JUNTA + herramienta(TABIQUE) + MARCO + arrastra(2, 2, 5, 5),
         filas({"t7 t3 t3 t8", "t1 .. .. t1", "t1 .. .. t1", "t5 t3 t3 t6"})},
        {"an L of two lines",
         JUNTA + herramienta(TABIQUE) + RECTA + arrastra(2, 2, 2, 4) + arrastra(2, 4, 4, 4),
         filas({"t3 .. ..", "t1 .. ..", "t5 t3 t8"})},
        {"a pool: water over a brick block",
         JUNTA + herramienta(TABIQUE) + BLOQUE + arrastra(2, 2, 6, 4) + herramienta(AGUA) +
             arrastra(3, 2, 5, 3),
         filas({"t3 a1 a1 a1 t3", "t1 a2 a2 a2 t1", "t5 t3 t3 t3 t6"})},
        {"water filled into a metal outline",
         JUNTA + herramienta(METAL) + MARCO + arrastra(2, 2, 5, 5) + herramienta(AGUA) + RELLENO +
             clic(3, 3),
         filas({"m7 m5 m5 m8", "m1 a1 a1 m1", "m1 a2 a2 m1", "m6 m5 m5 m6"})},
        {"erasing inside a wall",
         JUNTA + herramienta(TABIQUE) + BLOQUE + arrastra(2, 2, 4, 4) + herramienta(BORRADOR) +
             PUNTO + clic(3, 3),
         filas({"t7 t3 t8", "t1 .. t1", "t5 t3 t6"})},
        {"leaves over the end of a wall",
         JUNTA + herramienta(TABIQUE) + RECTA + arrastra(2, 2, 4, 2) + herramienta(HOJAS) + PUNTO +
             clic(4, 2),
         filas({"t7 t8 ho"})},
        {"a window and a girder painted are kept, the wall joins round the window",
         JUNTA + herramienta(TABIQUE) + BLOQUE + arrastra(2, 2, 4, 3) + herramienta(TABIQUE) +
             herramienta(TABIQUE) + herramienta(TABIQUE) + PUNTO + clic(3, 2) + herramienta(METAL) +
             herramienta(METAL) + herramienta(METAL) + clic(6, 2),
         filas({"t7 t4 t8 .. m3", "t5 t1 t6"})},
    };
    for (const caso& c : casos) {
        comprueba(c);
        const fs::path guardado = c_.ruta() / "ETAPA9.001", junta = c_.ruta() / "ETAPA9.002";
        const std::string orden =
            "'" QUORREL_ETAPA_BIN "' junta '" + guardado.string() + "' '" + junta.string() + "'";
        ASSERT_EQ(std::system(orden.c_str()), 0);
        std::ifstream a(guardado, std::ios::binary), b(junta, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(a), {}),
                  std::string(std::istreambuf_iterator<char>(b), {}))
            << c.nombre;
    }
}

TEST_F(Formas, JoiningIsOffAtStartAndJTurnsItOnAndOff) {
    const std::string fila = herramienta(TABIQUE) + RECTA + arrastra(2, 2, 4, 2);
    const caso casos[] = {
        {"off at start", fila, [](rejilla& g) { pon_filas(g, {"t1 t1 t1"}, 2, 2); }},
        {"on, then off again: painted as it is",
         JUNTA + fila + JUNTA + herramienta(TABIQUE) + arrastra(2, 4, 4, 4),
         [](rejilla& g) {
             pon_filas(g, {"t7 t3 t8", "..", "t2 t2 t2"}, 2, 2);
         }},
        {"capital J too", "key 'J'\n" + fila, [](rejilla& g) { pon_filas(g, {"t7 t3 t8"}, 2, 2); }},
    };
    for (const caso& c : casos)
        comprueba(c);
}

// A stroke and the cells it made its neighbours take are one undo step.
TEST_F(Formas, AJoinedStrokeIsOneUndoStep) {
    const std::string muro = JUNTA + herramienta(TABIQUE) + BLOQUE + arrastra(2, 2, 4, 4);
    const std::string borra = herramienta(BORRADOR) + PUNTO + clic(3, 3);
    const caso casos[] = {
        {"the erase undone: the wall as it was joined", muro + borra + "key ctrl+z\nwait 2\n",
         [](rejilla& g) {
             pon_filas(g, {"t7 t3 t8", "t5 t1 t6", "t5 t1 t6"}, 2, 2);
         }},
        {"the wall undone too", muro + borra + "key ctrl+z\nwait 2\nkey ctrl+z\nwait 2\n",
         [](rejilla&) {}},
        {"the erase redone", muro + borra + "key ctrl+z\nwait 2\nkey ctrl+y\nwait 2\n",
         [](rejilla& g) {
             pon_filas(g, {"t7 t3 t8", "t1 .. t1", "t5 t3 t6"}, 2, 2);
         }},
    };
    for (const caso& c : casos)
        comprueba(c);
}

// -------- the selection tool (x 340) and its keys

const int SELECCION = 340;
// A brick wall of 3 x 3 at columns 2 to 4, rows 2 to 4, joined: caps, edges, corners.
const std::string MURO = JUNTA + herramienta(TABIQUE) + BLOQUE + arrastra(2, 2, 4, 4) + JUNTA;
const std::vector<std::string> FILAS_MURO = {"t7 t3 t8", "t5 t1 t6", "t5 t1 t6"};
void muro(rejilla& g) {
    pon_filas(g, FILAS_MURO, 2, 2);
}
std::string selecciona(int c0, int r0, int c1, int r1) {
    return herramienta(SELECCION) + arrastra(c0, r0, c1, r1);
}
std::string tecla(const std::string& k) {
    return "key " + k + "\nwait 2\n";
}
std::string sobre(int c, int r) {
    return "move " + punto(c, r) + "\nwait 2\n";
}

// What each gesture and key does to the grid, against the grid written out by hand.
TEST_F(Formas, TheSelectionMovesCopiesCutsPastesDeletesAndMirrors) {
    const caso casos[] = {
        {"moved inside the grid, its place left empty",
         MURO + selecciona(2, 2, 4, 3) + arrastra(3, 2, 6, 4),
         [](rejilla& g) {
             pon_filas(g, {"t5 t1 t6 t7 t3 t8", ".. .. .. t5 t1 t6"}, 2, 4);
         }},
        {"moved to the bottom-left corner, cut off by the grid's edge",
         MURO + selecciona(2, 2, 4, 4) + arrastra(2, 2, 0, 11),
         [](rejilla& g) {
             pon_filas(g, {"t7 t3 t8", "t5 t1 t6"}, 0, 11);
         }},
        {"a click outside ends it: the next drag makes a new one",
         MURO + selecciona(2, 2, 4, 4) + clic(10, 10) + arrastra(3, 3, 8, 8),
         [](rejilla& g) { muro(g); }},
        {"copied and pasted at the pointer, cut off at the bottom-right corner",
         MURO + selecciona(2, 2, 4, 4) + tecla("ctrl+c") + sobre(18, 11) + tecla("ctrl+v"),
         [](rejilla& g) {
             muro(g);
             pon_filas(g, {"t7 t3", "t5 t1"}, 18, 11);
         }},
        {"a paste is a selection that moves",
         MURO + selecciona(2, 2, 4, 4) + tecla("ctrl+c") + sobre(10, 2) + tecla("ctrl+v") +
             arrastra(10, 2, 10, 6),
         [](rejilla& g) {
             muro(g);
             pon_filas(g, FILAS_MURO, 10, 6);
         }},
        {"cut, then pasted into a new stage",
         MURO + selecciona(2, 2, 4, 4) + tecla("ctrl+x") + herramienta(500) +
             "type ETAPA9.001\nkey enter\nwait 2\n" + sobre(12, 5) + tecla("ctrl+v"),
         [](rejilla& g) { pon_filas(g, FILAS_MURO, 12, 5); }},
        {"deleted", MURO + selecciona(3, 3, 4, 4) + tecla("delete"),
         [](rejilla& g) {
             pon_filas(g, {"t7 t3 t8", "t5 .. ..", "t5 .. .."}, 2, 2);
         }},
        {"Ctrl+A and Delete empty the grid", MURO + tecla("ctrl+a") + tecla("delete"),
         [](rejilla&) {}},
        {"a selection mirrored left to right: edges and corners swap",
         MURO + selecciona(2, 2, 3, 4) + tecla("'x'"),
         [](rejilla& g) {
             pon_filas(g, {"t3 t8 t8", "t1 t6 t6", "t1 t6 t6"}, 2, 2);
         }},
        {"a selection mirrored top to bottom: the cap row goes under",
         MURO + selecciona(2, 2, 4, 3) + tecla("'Y'"),
         [](rejilla& g) {
             pon_filas(g, {"t5 t1 t6", "t7 t3 t8", "t5 t1 t6"}, 2, 2);
         }},
        {"with nothing selected the whole grid is mirrored",
         MURO + herramienta(HOJAS) + clic(0, 0) + tecla("'X'") + tecla("'y'"),
         [](rejilla& g) {
             pon_filas(g, {"t5 t1 t6", "t5 t1 t6", "t7 t3 t8"}, 15, 8);
             g[en(19, 12)] = 1;
         }},
        {"the whole grid mirrored twice either way is as it was",
         MURO + herramienta(HOJAS) + clic(0, 0) + tecla("ctrl+a") + tecla("'x'") + tecla("'x'") +
             tecla("'y'") + tecla("'y'"),
         [](rejilla& g) {
             muro(g);
             g[en(0, 0)] = 1;
         }},
        {"a pasted block holding the creature moves it",
         herramienta(QUOR) + clic(2, 2) + herramienta(HOJAS) + clic(3, 3) + selecciona(2, 2, 3, 3) +
             tecla("ctrl+c") + sobre(12, 8) + tecla("ctrl+v"),
         [](rejilla& g) {
             g[en(3, 3)] = 1;
             g[en(12, 8)] = 21;
             g[en(13, 9)] = 1;
         }},
        {"without a selection Ctrl+C, Ctrl+X and Delete do nothing",
         MURO + tecla("ctrl+c") + tecla("ctrl+x") + tecla("delete") + tecla("ctrl+v"),
         [](rejilla& g) { muro(g); }},
        {"another tool ends the selection: the dot paints again",
         MURO + selecciona(2, 2, 4, 4) + herramienta(HOJAS) + clic(3, 3) + tecla("delete"),
         [](rejilla& g) {
             muro(g);
             g[en(3, 3)] = 1;
         }},
    };
    for (const caso& c : casos)
        comprueba(c);
}

// The clipboard holds the block's text: `etapa desde-texto` puts it into a stage file as it
// was, and a text that is no block pastes nothing and sounds the refused key's tone.
TEST_F(Formas, TheClipboardHoldsTheBlocksTextForOtherPrograms) {
    const fs::path texto = c_.ruta() / "bloque.txt", tonos = c_.ruta() / "tonos.txt",
                   pegada = c_.ruta() / "ETAPA8.001";
    comprueba({"copied",
               MURO + selecciona(2, 2, 4, 3) + tecla("ctrl+c") + "clipboard save " +
                   texto.string() + "\n",
               [](rejilla& g) { muro(g); }});
    std::ifstream f(texto, std::ios::binary);
    const std::string copiado((std::istreambuf_iterator<char>(f)), {});
    EXPECT_EQ(copiado, "quorrel-bloque 1 3 2\nt7 t3 t8\nt5 t1 t6\n");
    const std::string orden = "'" QUORREL_ETAPA_BIN "' desde-texto '" + texto.string() + "' '" +
                              pegada.string() + "' -p 6,8";
    ASSERT_EQ(std::system(orden.c_str()), 0);
    std::ifstream p(pegada, std::ios::binary);
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(p)), {});
    ASSERT_EQ(b.size(), static_cast<std::size_t>(BYTES_ETAPA));
    etapa e{};
    etapa_de_bytes(b.data(), b.size(), e);
    rejilla vista{}, esperada{};
    for (int k = 0; k < CELDAS; ++k)
        vista[k] = e.matriz[k % FILAS][k / FILAS];
    pon_filas(esperada, {"t7 t3 t8", "t5 t1 t6"}, 7, 5);
    EXPECT_EQ(vista, esperada);

    // A text from elsewhere, a block's, pastes; a stage's text does not.
    std::ofstream(texto, std::ios::binary) << "quorrel-bloque 1 2 1\r\nho  m5\r\n";
    comprueba({"a block written by hand",
               "clipboard load " + texto.string() + "\n" + sobre(1, 1) + tecla("ctrl+v"),
               [](rejilla& g) { pon_filas(g, {"ho m5"}, 1, 1); }});
    std::string de_etapa = "quorrel-etapa 1\n";
    for (int r = 0; r < FILAS; ++r)
        de_etapa += "ho ho ho ho ho ho ho ho ho ho ho ho ho ho ho ho ho ho ho ho\n";
    std::ofstream(texto, std::ios::binary) << de_etapa;
    // The tones of the run without the paste (the name box's Enter sounds one), and with it.
    const auto tonos_de = [&](const std::string& pega) {
        fs::remove(tonos);
        entorno_ = "QUORREL_TONES='" + tonos.string() + "' ";
        comprueba({"a stage's text",
                   MURO + "clipboard load " + texto.string() + "\n" + sobre(1, 1) + pega,
                   [](rejilla& g) { muro(g); }});
        std::ifstream t(tonos);
        return std::string((std::istreambuf_iterator<char>(t)), {});
    };
    const std::string sin_pegar = tonos_de("");
    EXPECT_EQ(tonos_de(tecla("ctrl+v")), sin_pegar + "300 100\n");
}

// A move, a cut, a paste, a delete and a mirror are each one undo step.
TEST_F(Formas, EachChangeOfTheSelectionIsOneUndoStep) {
    const std::string cambios[] = {
        selecciona(2, 2, 4, 3) + arrastra(3, 2, 6, 4),
        selecciona(2, 2, 4, 4) + tecla("ctrl+x"),
        selecciona(2, 2, 4, 4) + tecla("ctrl+c") + sobre(3, 3) + tecla("ctrl+v"),
        selecciona(2, 2, 3, 4) + tecla("delete"),
        selecciona(2, 2, 3, 4) + tecla("'x'"),
        tecla("'y'"),
    };
    for (const std::string& c : cambios) {
        comprueba({"undone", MURO + c + tecla("ctrl+z"), [](rejilla& g) { muro(g); }});
        ASSERT_EQ(ejecuta(MURO + c), 0);
        const rejilla hecha = guardada();
        EXPECT_NE(hecha, [] {
            rejilla g{};
            muro(g);
            return g;
        }());
        comprueba({"undone and redone", MURO + c + tecla("ctrl+z") + tecla("ctrl+y"),
                   [hecha](rejilla& g) { g = hecha; }});
    }
}

// Runs the script with a shot at each "shot" line; the shots in order.
struct fotos_de_corrida {
    int estado;
    std::vector<ayuda::foto> fotos;
};

class FormasEnPantalla : public Formas {
  protected:
    fotos_de_corrida corre(const std::string& guion) {
        std::string completo;
        int n = 0;
        for (std::size_t i = 0; i < guion.size();) {
            const std::size_t fin = guion.find('\n', i);
            std::string linea = guion.substr(i, fin - i);
            if (linea == "shot") linea = "wait 5\nshot " + foto(n++).string();
            completo += linea + "\n";
            i = fin == std::string::npos ? guion.size() : fin + 1;
        }
        std::ofstream(guion_) << completo << "key esc\nkey 'x'\n";
        const std::string orden = "QUORREL_VIDEO=headless QUORREL_SCRIPT='" + guion_.string() +
                                  "' QUORREL_C='" + c_.ruta().string() +
                                  "' '" QUOREDIT_BIN "' >/dev/null 2>&1";
        const int estado = std::system(orden.c_str());
        fotos_de_corrida r{WIFEXITED(estado) ? WEXITSTATUS(estado) : -1, {}};
        for (int i = 0; i < n; ++i) {
            r.fotos.emplace_back(foto(i));
            fs::remove(foto(i));
        }
        return r;
    }
};

// The right button during a drag cancels the shape: the screen comes back pixel for pixel,
// and the stroke paints nothing more until the buttons are up.
TEST_F(FormasEnPantalla, TheRightButtonCancelsALineOrARectangle) {
    for (const std::string& forma : {RECTA, MARCO, BLOQUE}) {
        const auto r = corre(herramienta(METAL) + clic(1, 1) + herramienta(TABIQUE) + forma +
                             "move " + punto(0, 0) + "\nshot\npress\nmove " + punto(5, 5) +
                             "\nshot\npress both\nwait 2\npress left\nmove " + punto(8, 8) +
                             "\nwait 2\nrelease\nmove " + punto(0, 0) + "\nshot\n");
        ASSERT_EQ(r.estado, 0);
        ASSERT_EQ(r.fotos.size(), 3u);
        EXPECT_NE(r.fotos[1].c, r.fotos[0].c); // the shape showed while dragged
        // The brick's picture in the cell pressed on, which will change.
        EXPECT_NE(r.fotos[1].region(2, 2, 33, 33), r.fotos[0].region(2, 2, 33, 33));
        EXPECT_EQ(r.fotos[2].c, r.fotos[0].c);
    }
}

// The shape tool shows the shape chosen: each of the five a picture of its own, the same
// one each time it is chosen.
TEST_F(FormasEnPantalla, TheShapeToolShowsTheShapeChosen) {
    std::string guion;
    for (const std::string& forma : {PUNTO, RECTA, MARCO, BLOQUE, RELLENO, RECTA})
        guion += forma + "shot\n";
    const auto r = corre(guion);
    ASSERT_EQ(r.estado, 0);
    ASSERT_EQ(r.fotos.size(), 6u);
    std::vector<std::vector<unsigned>> herramienta;
    for (const ayuda::foto& f : r.fotos)
        herramienta.push_back(f.region(301, 441, 331, 471));
    for (std::size_t i = 0; i < 5; ++i)
        for (std::size_t j = i + 1; j < 5; ++j)
            EXPECT_NE(herramienta[i], herramienta[j]) << i << " and " << j;
    EXPECT_EQ(herramienta[5], herramienta[1]);
}

// F1's box and G's lines come and go with the screen back exactly, over painting too (the
// first column's cells reach under the box's left edge).
TEST_F(FormasEnPantalla, HelpBoxAndGridLinesLeaveTheScreenAsTheyFoundIt) {
    std::string columna_0;
    for (int fila = 1; fila <= 10; ++fila)
        columna_0 += clic(0, fila);
    const auto r =
        corre(PUNTO + herramienta(METAL) + clic(2, 2) + columna_0 + "move " + punto(6, 6) +
              "\nshot\nkey f1\nshot\nkey 'x'\nshot\nkey f1\nclick 300 200\nwait 2\nmove " +
              punto(6, 6) + "\nshot\nkey 'g'\nshot\nkey 'G'\nshot\n");
    ASSERT_EQ(r.estado, 0);
    ASSERT_EQ(r.fotos.size(), 6u);
    const ayuda::foto& antes = r.fotos[0];
    // The box: the window's title band (light blue, hatched in blue) and its grey body.
    EXPECT_GT(r.fotos[1].cuenta(41, 41, 599, 60, 9) + r.fotos[1].cuenta(41, 41, 599, 60, 1), 10000);
    EXPECT_GT(r.fotos[1].cuenta(60, 200, 580, 330, 7), 40000);
    EXPECT_EQ(r.fotos[2].c, antes.c); // closed by a key
    EXPECT_EQ(r.fotos[3].c, antes.c); // closed by a click, which painted nothing
    // The lines: dark grey along each cell's top and left edge, black empty cells otherwise.
    const ayuda::foto& lineas = r.fotos[4];
    EXPECT_EQ(lineas(2 + 32 * 10 + 5, 2 + 32 * 7), 8u);
    EXPECT_EQ(lineas(2 + 32 * 10, 2 + 32 * 7 + 5), 8u);
    EXPECT_EQ(lineas(2 + 32 * 10 + 5, 2 + 32 * 7 + 5), 0u);
    EXPECT_EQ(r.fotos[5].c, antes.c);
}

// The selection's dashed outline lies over the cells of its border, and when it goes they are
// as they were; a move shows the block where it will land, and the right button takes it back
// with the screen as it was.
TEST_F(FormasEnPantalla, TheSelectionsOutlineAndMoveLeaveTheScreenAsTheyFoundIt) {
    const auto r = corre(MURO + herramienta(SELECCION) + sobre(10, 10) + "shot\n" +
                         arrastra(2, 2, 4, 4) + sobre(10, 10) + "shot\n" + clic(10, 10) +
                         sobre(10, 10) + "shot\n" + arrastra(2, 2, 4, 4) + "move " + punto(3, 3) +
                         "\npress\nmove " + punto(6, 6) + "\nwait 2\nmove " + punto(8, 8) +
                         "\nwait 2\nshot\npress both\nwait 2\nrelease\nwait 2\n" + clic(10, 10) +
                         sobre(10, 10) + "shot\n");
    ASSERT_EQ(r.estado, 0);
    ASSERT_EQ(r.fotos.size(), 5u);
    const ayuda::foto& antes = r.fotos[0];
    // The outline: yellow dashes on the wall's outer cells, nothing changed off them.
    const ayuda::foto& con_borde = r.fotos[1];
    EXPECT_GT(con_borde.cuenta(66, 66, 161, 67, 14), 30);   // top
    EXPECT_GT(con_borde.cuenta(66, 160, 161, 161, 14), 30); // bottom
    EXPECT_GT(con_borde.cuenta(66, 66, 67, 161, 14), 30);   // left
    EXPECT_GT(con_borde.cuenta(160, 66, 161, 161, 14), 30); // right
    EXPECT_EQ(con_borde.region(68, 68, 159, 159), antes.region(68, 68, 159, 159));
    EXPECT_EQ(con_borde.region(170, 0, 639, 417), antes.region(170, 0, 639, 417));
    EXPECT_EQ(r.fotos[2].c, antes.c); // a click outside: gone
    // The move: the wall shown five cells on, its place empty, the outline with it.
    const ayuda::foto& moviendo = r.fotos[3];
    const int a = 2 + 32 * 2, b = 2 + 32 * 7; // the wall's top-left pixel, before and during
    EXPECT_EQ(moviendo.region(b + 2, b + 2, b + 93, b + 93),
              antes.region(a + 2, a + 2, a + 93, a + 93));
    EXPECT_EQ(moviendo.distintos(a + 2, a + 2, a + 93, a + 93, 0), 0);
    EXPECT_GT(moviendo.cuenta(b, b, b + 95, b + 1, 14), 30);
    EXPECT_EQ(r.fotos[4].c, antes.c); // taken back, then the selection ended
}

// The status line's text, field by field, as the stroked font draws it.
TEST_F(FormasEnPantalla, TheStatusLineSaysWhatIsUnderThePointerAndWhatPaints) {
    const auto r = corre(PUNTO + herramienta(METAL) + herramienta(METAL) + clic(3, 4) + "move " +
                         punto(3, 4) + "\nshot\n" + herramienta(QUOR) + RELLENO + clic(7, 0) +
                         "move " + punto(19, 12) + "\nshot\nmove 300 456\nshot\n" + JUNTA +
                         "shot\n" + herramienta(340) + arrastra(1, 1, 4, 2) + "shot\n");
    ASSERT_EQ(r.estado, 0);
    ASSERT_EQ(r.fotos.size(), 5u);
    struct campo {
        int x1, x2, color;
    };
    const campo campos[] = {
        {118, 263, 0}, {266, 403, 0}, {406, 513, 0}, {516, 590, 4}, {593, 637, 1}};
    const std::vector<std::array<const char*, 5>> textos = {
        {"F5 C4: Metal 2", "Pincel: Metal 2", "Forma: Punto", "Sin criatura", ""},
        {"F13 C20: Vacia", "Pincel: Quorrel 1", "Forma: Relleno", "", ""},
        {"", "Pincel: Quorrel 1", "Forma: Relleno", "", ""},
        {"", "Pincel: Quorrel 1", "Forma: Relleno", "", "Junta"},
        {"F3 C5: Vacia", "Pincel: Quorrel 1", "Seleccion 4x2", "", "Junta"},
    };
    ayuda::arranca_grafico(ayuda::SIN_ENTRADA);
    for (std::size_t i = 0; i < textos.size(); ++i)
        for (int j = 0; j < 5; ++j) {
            const campo& c = campos[j];
            std::set<ayuda::punto> esperado;
            for (const auto& p :
                 ayuda::texto_de_referencia(c.x1 + 2, 422, textos[i][j], 2, 0, 4, c.color))
                if (p.first >= c.x1 && p.first <= c.x2 && p.second >= 421 && p.second <= 431)
                    esperado.insert(p);
            std::set<ayuda::punto> visto;
            for (int y = 421; y <= 431; ++y)
                for (int x = c.x1; x <= c.x2; ++x)
                    if (r.fotos[i](x, y) != 7u) visto.insert({x, y});
            EXPECT_EQ(visto, esperado) << i << ": " << textos[i][j];
        }
}

} // namespace
