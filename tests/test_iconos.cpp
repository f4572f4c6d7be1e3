// Tests of the icon-font lettering: which glyph each character draws, the pen's steps,
// transparency where glyphs overlap, short and missing fonts, and the built font.
#include "toolkit/iconos.h"

#include "ayuda.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int FONDO = 9;

// Cell (r, c) of fixture glyph g. The first two cells of the top row spell g, so no two
// glyphs look alike; every fourth row, starting at row g mod 4, is transparent from column
// 2 on, which reaches into the 7 columns a glyph shares with the one before it.
int celda(int g, int r, int c) {
    if (r == 0 && c == 0) return g % 16;
    if (r == 0 && c == 1) return g / 16;
    if (r % 4 == g % 4 && c >= 2) return TRANSPARENTE;
    return (g + 3 * r + c) % 16;
}

// A font of glyphs 1..39 in the pattern above, cut or padded with zeros to `largo` bytes.
void escribe_fuente(const fs::path& ruta, std::size_t largo = GLIFOS_FUENTE * BYTES_ICONO) {
    std::string bytes;
    for (int g = 1; g <= GLIFOS_FUENTE; ++g)
        for (int r = 0; r < LADO_ICONO; ++r)
            for (int c = 0; c < LADO_ICONO; ++c) {
                const auto v = static_cast<std::uint16_t>(celda(g, r, c));
                bytes.push_back(static_cast<char>(v & 0xFF));
                bytes.push_back(static_cast<char>(v >> 8));
            }
    bytes.resize(largo, '\0');
    std::ofstream f(ruta, std::ios::binary);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<char> bytes_de(const fs::path& ruta) {
    std::ifstream f(ruta, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

struct colocado {
    int g; // glyph number
    int x; // left edge
};

// The screen the lettering should leave: FONDO everywhere, then each glyph painted in turn
// at (x, y), skipping transparent cells and the cells a font of `largo` bytes lacks.
std::vector<int> esperada(int y, const std::vector<colocado>& glifos, std::size_t largo) {
    std::vector<int> pantalla(ANCHO_PANTALLA * ALTO_PANTALLA, FONDO);
    for (const colocado& p : glifos) {
        const long inicio = static_cast<long>(p.g - 1) * BYTES_ICONO;
        const long enteras = std::clamp((static_cast<long>(largo) - inicio) / 2, 0L, 1024L);
        for (int r = 0; r < LADO_ICONO; ++r)
            for (int c = 0; c < LADO_ICONO; ++c) {
                const int v = celda(p.g, r, c), px = p.x + c, py = y + r;
                if (v == TRANSPARENTE || LADO_ICONO * r + c >= enteras) continue;
                if (px < 0 || py < 0 || px >= ANCHO_PANTALLA || py >= ALTO_PANTALLA) continue;
                pantalla[static_cast<std::size_t>(py * ANCHO_PANTALLA + px)] = v;
            }
    }
    return pantalla;
}

// Compares the whole screen with `esperada`; the text names the first difference.
std::string diferencia(const std::vector<int>& pantalla) {
    int cuantas = 0;
    std::string primera;
    for (int y = 0; y < ALTO_PANTALLA; ++y)
        for (int x = 0; x < ANCHO_PANTALLA; ++x) {
            const int v = static_cast<int>(getpixel(x, y));
            const int e = pantalla[static_cast<std::size_t>(y * ANCHO_PANTALLA + x)];
            if (v == e) continue;
            if (cuantas++ == 0)
                primera = "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " +
                          std::to_string(v) + ", expected " + std::to_string(e);
        }
    return cuantas == 0 ? "" : std::to_string(cuantas) + " pixels differ, first " + primera;
}

class Letras : public ::testing::Test {
  protected:
    ayuda::carpeta_c c_{"letras"};
    void SetUp() override {
        ayuda::arranca_grafico("");
        limpia();
    }
    static void limpia() {
        setfillstyle(RELLENO_SOLIDO, FONDO);
        bar(0, 0, ANCHO_PANTALLA - 1, ALTO_PANTALLA - 1);
    }
    fs::path en_c(const char* nombre) const { return c_.ruta() / nombre; }
};

struct caso {
    const char* texto;
    int x, y;
    std::vector<colocado> glifos;
};

TEST_F(Letras, EachCharacterDrawsItsGlyphAtThePen) {
    escribe_fuente(en_c("fuente.fcc"));
    const caso casos[] = {
        {"AB", 100, 50, {{1, 100}, {2, 125}}},
        {"A B", 100, 50, {{1, 100}, {2, 157}}},
        {"ab", 100, 50, {{1, 100}, {2, 125}}},
        {"Zz", 10, 10, {{26, 10}, {26, 35}}},
        {"\xA4\xA5", 100, 50, {{27, 100}, {27, 125}}},
        {"1.5", 100, 50, {{31, 100}, {28, 125}, {35, 150}}},
        {"+-9", 0, 0, {{30, 0}, {29, 25}, {39, 50}}},
        {"MN", 300, 200, {{13, 300}, {14, 325}}},
        {"", 100, 50, {}},
        {"  ", 100, 50, {}},
        {" A", 100, 50, {{1, 132}}},
        // Characters without a glyph draw nothing but move the pen as a glyph does.
        {"0A", 100, 50, {{1, 125}}},
        {"[\\]^_`A", 100, 50, {{1, 250}}},
        {",!?A", 100, 50, {{1, 175}}},
        {"\xC8\xFF\x80"
         "A",
         100,
         50,
         {{1, 175}}},
        {"\xA3\xA6"
         "A",
         100,
         50,
         {{1, 150}}},
        // Glyphs that reach past the screen's edges are cut there.
        {"AB", 620, 460, {{1, 620}, {2, 645}}},
        {"AB", -20, -10, {{1, -20}, {2, 5}}},
    };
    for (const caso& k : casos) {
        SCOPED_TRACE(std::string("\"") + k.texto + "\" at " + std::to_string(k.x) + ", " +
                     std::to_string(k.y));
        limpia();
        EXPECT_EQ(decir(static_cast<std::int16_t>(k.x), static_cast<std::int16_t>(k.y), k.texto,
                        "fuente.fcc"),
                  1);
        EXPECT_EQ(diferencia(esperada(k.y, k.glifos, GLIFOS_FUENTE * BYTES_ICONO)), "");
    }
}

TEST_F(Letras, GlyphNumbersFollowTheTable) {
    struct fila {
        unsigned char desde, hasta;
        int primero; // glyph of `desde`, 0 for none
    };
    const fila filas[] = {{'A', 'Z', 1},  {'a', 'z', 1},  {164, 165, 27}, {'.', '.', 28},
                          {'-', '-', 29}, {'+', '+', 30}, {'1', '9', 31}, {'0', '0', 0},
                          {91, 96, 0},    {0, 42, 0},     {123, 163, 0},  {166, 255, 0}};
    int vistos[256] = {};
    for (const fila& f : filas)
        for (int c = f.desde; c <= f.hasta; ++c) {
            const int esperado =
                f.primero == 0 || f.desde == 164 ? f.primero : f.primero + (c - f.desde);
            EXPECT_EQ(glifo_de(static_cast<unsigned char>(c)), esperado) << "code " << c;
            ++vistos[c];
        }
    // Every code that is not named above has no glyph either.
    for (int c = 0; c < 256; ++c) {
        if (vistos[c] == 0) {
            EXPECT_EQ(glifo_de(static_cast<unsigned char>(c)), 0) << "code " << c;
        }
    }
}

// The 7 columns a glyph shares with the one before it: where the later glyph is
// transparent the earlier one shows, elsewhere the later one covers it.
TEST_F(Letras, TransparentCellsOfALaterGlyphLetTheEarlierShow) {
    escribe_fuente(en_c("fuente.fcc"));
    ASSERT_EQ(decir(100, 50, "AB", "fuente.fcc"), 1);
    for (int r = 0; r < LADO_ICONO; ++r)
        for (int c = 25; c < LADO_ICONO; ++c) {
            const int de_b = celda(2, r, c - 25);
            const int esperado = de_b == TRANSPARENTE ? celda(1, r, c) : de_b;
            ASSERT_EQ(static_cast<int>(getpixel(100 + c, 50 + r)), esperado) << r << "," << c;
        }
    // The case proves nothing unless both rules occur: A showing through B, and B covering
    // a different A.
    int se_ve_a = 0, cubre_a = 0;
    for (int r = 0; r < LADO_ICONO; ++r)
        for (int c = 25; c < LADO_ICONO; ++c) {
            const int a = celda(1, r, c), b = celda(2, r, c - 25);
            se_ve_a += b == TRANSPARENTE && a != TRANSPARENTE && a != FONDO;
            cubre_a += b != TRANSPARENTE && a != TRANSPARENTE && a != b;
        }
    EXPECT_GT(se_ve_a, 0);
    EXPECT_GT(cubre_a, 0);
}

// Glyph 3 whole, glyph 4 cut after 500 cells, glyph 5 and beyond not in the file at all.
TEST_F(Letras, AShortFontDrawsOnlyTheCellsItHoldsWhole) {
    const std::size_t largos[] = {0, 3 * BYTES_ICONO, 3 * BYTES_ICONO + 1000,
                                  3 * BYTES_ICONO + 1001, 4 * BYTES_ICONO};
    for (std::size_t largo : largos) {
        SCOPED_TRACE(largo);
        escribe_fuente(en_c("corta.fcc"), largo);
        limpia();
        EXPECT_EQ(decir(40, 100, "CDEA9", "corta.fcc"), 1);
        EXPECT_EQ(
            diferencia(esperada(100, {{3, 40}, {4, 65}, {5, 90}, {1, 115}, {39, 140}}, largo)), "");
    }
}

// A glyph after one the file lacks must not repeat an earlier glyph's cells.
TEST_F(Letras, AGlyphPastTheEndDoesNotRedrawThePreviousOne) {
    escribe_fuente(en_c("corta.fcc"), 2 * BYTES_ICONO);
    ASSERT_EQ(decir(0, 0, "BZ", "corta.fcc"), 1);
    EXPECT_EQ(diferencia(esperada(0, {{2, 0}}, 2 * BYTES_ICONO)), "");
}

TEST_F(Letras, AFontThatCannotBeOpenedDrawsNothing) {
    fs::create_directory(en_c("CARPETA"));
    const char* nombres[] = {"nohay.fcc", "", "CARPETA", "A:\\LETRAS.FCC", "X:\\LETRAS.FCC"};
    for (const char* nombre : nombres) {
        SCOPED_TRACE(nombre);
        EXPECT_EQ(decir(100, 50, "AB 1.5", nombre), 0);
        EXPECT_EQ(diferencia(esperada(0, {}, 0)), "");
    }
}

TEST_F(Letras, TheFontIsFoundByItsDosNameAndNeverWritten) {
    fs::create_directory(en_c("FUENTES"));
    escribe_fuente(en_c("FUENTES") / "LETRAS.FCC");
    const fs::path ruta = en_c("FUENTES") / "LETRAS.FCC";
    const std::vector<char> antes = bytes_de(ruta);
    const auto hora = fs::last_write_time(ruta);
    std::string todo;
    for (int c = 1; c < 256; ++c)
        todo.push_back(static_cast<char>(c));
    EXPECT_EQ(decir(0, 0, todo.c_str(), "C:\\fuentes\\letras.fcc"), 1);
    limpia();
    EXPECT_EQ(decir(300, 300, "1.5", "fuentes\\Letras.Fcc"), 1);
    EXPECT_EQ(diferencia(esperada(300, {{31, 300}, {28, 325}, {35, 350}}, antes.size())), "");
    EXPECT_EQ(bytes_de(ruta), antes);
    EXPECT_EQ(fs::last_write_time(ruta), hora);
    std::size_t archivos = 0;
    for (auto it = fs::recursive_directory_iterator(c_.ruta());
         it != fs::recursive_directory_iterator(); ++it)
        archivos += it->is_regular_file() ? 1 : 0;
    EXPECT_EQ(archivos, 1u) << "nothing else appears on the drive";
}

// The built font: decir draws the same picture as drawing each glyph's record on its own
// with the icon drawer at the pen's places.
TEST_F(Letras, TheBuiltFontDrawsItsRecordsAsIcons) {
    const std::vector<char> fuente = bytes_de(fs::path(QUORREL_PICTURES) / "letras.fcc");
    ASSERT_EQ(fuente.size(), static_cast<std::size_t>(GLIFOS_FUENTE * BYTES_ICONO));
    fs::copy_file(fs::path(QUORREL_PICTURES) / "letras.fcc", en_c("letras.fcc"));
    for (int g = 1; g <= GLIFOS_FUENTE; ++g) {
        std::ofstream f(en_c(("g" + std::to_string(g) + ".icc").c_str()), std::ios::binary);
        f.write(fuente.data() + static_cast<std::ptrdiff_t>(g - 1) * BYTES_ICONO, BYTES_ICONO);
    }
    auto bandas = [] {
        setfillstyle(RELLENO_SOLIDO, 0);
        bar(0, 0, ANCHO_PANTALLA - 1, 119);
        setfillstyle(RELLENO_SOLIDO, 7);
        bar(0, 120, ANCHO_PANTALLA - 1, 239);
    };
    auto pantalla = [] {
        std::vector<int> v;
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < ANCHO_PANTALLA; ++x)
                v.push_back(static_cast<int>(getpixel(x, y)));
        return v;
    };
    const char texto[] = "QUORREL EDITOR 1.0";
    bandas();
    ASSERT_EQ(decir(40, 40, texto, "letras.fcc"), 1);
    ASSERT_EQ(decir(40, 160, texto, "letras.fcc"), 1);
    const std::vector<int> dicho = pantalla();

    bandas();
    // Q U O R R E L, a space, E D I T O R, a space, 1 . and a 0 that has no glyph.
    const colocado glifos[] = {{17, 40},  {21, 65},  {15, 90},  {18, 115}, {18, 140},
                               {5, 165},  {12, 190}, {5, 247},  {4, 272},  {9, 297},
                               {20, 322}, {15, 347}, {18, 372}, {31, 429}, {28, 454}};
    for (const colocado& p : glifos) {
        const std::string nombre = "g" + std::to_string(p.g) + ".icc";
        ASSERT_EQ(despliega_icono(p.x, 40, nombre.c_str()), 1);
        ASSERT_EQ(despliega_icono(p.x, 160, nombre.c_str()), 1);
    }
    EXPECT_TRUE(pantalla() == dicho);
}

} // namespace
