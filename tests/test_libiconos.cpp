// The pictures: every file the program draws is built and well formed, the icon font is
// complete, the conversions are exact, and malformed sources and PNGs are refused by name.
#include "platform/backends/headless/archivo_png.h"
#include "tools/hoja_contacto.h"
#include "tools/libiconos.h"

#include "ayuda.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened leaves the stream at its end at once, so the result is an empty
// vector and not an error; the callers' size checks are what turn a missing file into a failure.
std::vector<std::uint8_t> bytes_de(const fs::path& ruta) {
    std::ifstream f(ruta, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Cell (fila, col) lies at 64 * fila + 2 * col from base: a row is 32 cells of two bytes, low byte
// first. Row 2, column 5 is bytes 138 and 139. The cast makes 0xFFFF read as -1. Nothing is
// bounds-checked, so callers assert the buffer's size first.
std::int16_t celda(const std::vector<std::uint8_t>& b, std::size_t base, int fila, int col) {
    return static_cast<std::int16_t>(b[base + 64 * fila + 2 * col] |
                                     (b[base + 64 * fila + 2 * col + 1] << 8));
}

// Where a picture may draw, by where the program shows it.
enum class zona {
    celda_llena, // a tile that covers its whole grid cell: no transparent pixel
    libre,       // anywhere in the 32 x 32
    boton_32,    // a 32 x 32 tool button: row 0 and column 0 stay clear for the lit bevel
    entrada,     // a 20-pixel-high dialog button whose caption starts 25 pixels in
    unidad,      // a 16-pixel-high drive button of the dialog
};

// One picture and the rule its opaque pixels are held to; donde does not change how the file
// itself is laid out, which is 32 x 32 whatever the zone.
struct archivo_usado {
    const char* nombre;
    zona donde;
};

// The test below walks this table, so a picture is checked by having a line here. Changing a zone
// changes what may be drawn in that picture, not where the program puts it.
const archivo_usado ARCHIVOS[] = {
    // tiles and their tool-bar buttons
    {"hojas.icc", zona::celda_llena},
    {"metal1.icc", zona::celda_llena},
    {"metal2.icc", zona::celda_llena},
    {"metal3.icc", zona::celda_llena},
    {"metal4.icc", zona::celda_llena},
    {"metal5.icc", zona::celda_llena},
    {"metal6.icc", zona::celda_llena},
    {"metal7.icc", zona::celda_llena},
    {"metal8.icc", zona::celda_llena},
    {"tabique1.icc", zona::celda_llena},
    {"tabique2.icc", zona::celda_llena},
    {"tabique3.icc", zona::celda_llena},
    {"tabique4.icc", zona::celda_llena},
    {"tabique5.icc", zona::celda_llena},
    {"tabique6.icc", zona::celda_llena},
    {"tabique7.icc", zona::celda_llena},
    {"tabique8.icc", zona::celda_llena},
    {"cerca.icc", zona::libre},
    {"agua1.icc", zona::celda_llena},
    {"agua2.icc", zona::celda_llena},
    {"quor1-1.icc", zona::libre},
    {"quor2-1.icc", zona::libre},
    {"quor3-1.icc", zona::libre},
    {"quor4-1.icc", zona::libre},
    {"quor5-1.icc", zona::libre},
    {"quor6-1.icc", zona::libre},
    {"quor7-1.icc", zona::libre},
    {"quor8-1.icc", zona::libre},
    {"quor9-1.icc", zona::libre},
    {"quor10-1.icc", zona::libre},
    {"quor11-1.icc", zona::libre},
    {"quor12-1.icc", zona::libre},
    {"cosa1-1.icc", zona::libre},
    {"cosa1-2.icc", zona::libre},
    {"cosa1-3.icc", zona::libre},
    {"cosa1-4.icc", zona::libre},
    // the other tools
    {"borra.icc", zona::boton_32},
    {"floppy2.icc", zona::boton_32},
    {"files3.icc", zona::boton_32},
    {"pim.icc", zona::boton_32},
    {"wayout2.icc", zona::boton_32},
    // the message box: its kinds and its buttons
    {"nube.icc", zona::libre},
    {"warning.icc", zona::libre},
    {"error.icc", zona::libre},
    {"chek1.icc", zona::libre},
    {"tache2.icc", zona::libre},
    {"detalle.icc", zona::libre},
    // the file dialog: page and drive buttons, entry types
    {"trian3.icc", zona::entrada},
    {"trian4.icc", zona::entrada},
    {"dduro.icc", zona::unidad},
    {"disco.icc", zona::unidad},
    {"exe.icc", zona::entrada},
    {"cpp.icc", zona::entrada},
    {"icc.icc", zona::entrada},
    {"fcc.icc", zona::entrada},
    {"file.icc", zona::entrada},
    {"folder2.icc", zona::entrada},
};

// May a pixel at (fila, col) be drawn by a picture shown in `donde`?
bool permitido(zona donde, int fila, int col) {
    // There is no default, so a compiler that warns about unhandled enumerators can point here
    // when a zone is added. A full tile gets the same answer as a free one: its stricter rule
    // concerns transparent cells, which never reach this function and are refused by the test
    // itself.
    switch (donde) {
    case zona::celda_llena:
    case zona::libre:
        return true;
    case zona::boton_32:
        return fila > 0 && col > 0;
    case zona::entrada:
        // Rows 0 to 19 and columns 0 to 23. With the caption starting at column 25, column 24
        // stays clear as a gap between picture and text.
        return fila < 20 && col < 24;
    case zona::unidad:
        return fila < 16 && col < 24;
    }
    // Reached only by a value that is none of the enumerators; nothing may be drawn then.
    return false;
}

TEST(Pictures, EveryFileTheProgramDrawsIsBuiltWellFormedAndFitsWhereItIsShown) {
    const fs::path carpeta = QUORREL_PICTURES;
    for (const archivo_usado& a : ARCHIVOS) {
        SCOPED_TRACE(a.nombre);
        const std::vector<std::uint8_t> b = bytes_de(carpeta / a.nombre);
        // 32 x 32 cells of two bytes. This has to be an ASSERT: celda() indexes without checks, so
        // going on with a short buffer would read past its end. It also ends the whole test,
        // leaving the later pictures of the table unchecked until this one is right.
        ASSERT_EQ(b.size(), 2048u);
        int opacos = 0;
        for (int fila = 0; fila < 32; ++fila)
            for (int col = 0; col < 32; ++col) {
                const std::int16_t v = celda(b, 0, fila, col);
                // The gap at 16 is deliberate: colours run from 0 to 15 and transparency is 17, so
                // 16 is as wrong as 18 or a negative value.
                ASSERT_TRUE((v >= 0 && v <= 15) || v == 17)
                    << "cell " << col << "," << fila << " = " << v;
                if (v == 17) {
                    // A transparent cell is a failure for a full tile alone. It skips permitido(),
                    // because the margins of buttons and dialog entries are kept clear precisely
                    // by being transparent.
                    EXPECT_NE(a.donde, zona::celda_llena)
                        << "transparent at " << col << "," << fila;
                    continue;
                }
                ++opacos;
                EXPECT_TRUE(permitido(a.donde, fila, col)) << "drawn at " << col << "," << fila;
            }
        // At least 33 of the 1024 cells must be opaque, more than a single row's worth, so a blank
        // or nearly blank picture fails although each of its cells is valid.
        EXPECT_GT(opacos, 32) << "hardly anything drawn";
    }
}

TEST(Pictures, IconFontHas39DistinctGlyphsInOrder) {
    const std::vector<std::uint8_t> b = bytes_de(fs::path(QUORREL_PICTURES) / "letras.fcc");
    // 39 records of 2048 bytes follow one another with no header, 79872 bytes in total; glyph g,
    // counted from 0, starts at g * 2048.
    ASSERT_EQ(b.size(), 39u * 2048u);
    std::set<std::string> vistos;
    for (std::size_t g = 0; g < 39; ++g) {
        SCOPED_TRACE("glyph " + std::to_string(g + 1));
        int opacos = 0;
        for (int fila = 0; fila < 32; ++fila)
            for (int col = 0; col < 32; ++col) {
                const std::int16_t v = celda(b, g * 2048, fila, col);
                ASSERT_TRUE((v >= 0 && v <= 15) || v == 17);
                opacos += v != 17;
            }
        // Together with the next check this accepts 21 to 1023 opaque cells: something is drawn,
        // and at least one cell is left transparent.
        EXPECT_GT(opacos, 20);
        EXPECT_LT(opacos, 32 * 32) << "a glyph leaves its surroundings transparent";
        // The record's raw bytes serve as the key. The set drops repeats, so two glyphs with equal
        // pictures leave it with fewer than 39 entries.
        vistos.insert(std::string(b.begin() + g * 2048, b.begin() + (g + 1) * 2048));
    }
    EXPECT_EQ(vistos.size(), 39u);
    // The built font is the sources in glyph order: record 1 is 01.txt (A), record 39 is 39.txt.
    for (int g : {1, 27, 39}) {
        // The zero padding matters, since glyph 1 is in "01.txt" and not "1.txt". A two-digit name
        // takes 7 bytes with its terminator, well within the 16.
        char nombre[16];
        std::snprintf(nombre, sizeof nombre, "%02d.txt", g);
        reg fuente{};
        // The functions of iconos report by string: empty on success, otherwise the message.
        // Comparing with "" therefore prints the reason when the read fails.
        ASSERT_EQ(iconos::lee_fuente(fs::path(QUORREL_SOURCE) / "data/letras" / nombre, fuente),
                  "");
        // Glyphs count from 1 and records from 0, hence g - 1: glyph 27 starts at byte 26 * 2048 =
        // 53248. Comparing the first, a middle and the last glyph catches a shift or a reversal of
        // the order.
        for (int fila = 0; fila < 32; ++fila)
            for (int col = 0; col < 32; ++col)
                ASSERT_EQ(celda(b, static_cast<std::size_t>(g - 1) * 2048, fila, col),
                          fuente.matriz[fila][col]);
    }
}

// A temporary folder of the test's own, gone afterwards.
class Conversiones : public ::testing::Test {
  protected:
    // Must stay declared before carpeta: members are initialised in declaration order, and carpeta
    // is bound to what this object's ruta() returns. The reference is valid for as long as the
    // fixture lives.
    const ayuda::carpeta_temporal temporal_{"quorrel_pictures"};
    const fs::path& carpeta = temporal_.ruta();

    std::string ruta(const std::string& nombre) const { return (carpeta / nombre).string(); }
    // Binary mode keeps carriage returns and bytes above 0x7F exactly as given. An existing file
    // is replaced, and the temporary stream closes at the end of the statement, so the file is
    // complete before the next call reads it.
    void escribe(const std::string& nombre, const std::string& texto) const {
        std::ofstream(carpeta / nombre, std::ios::binary) << texto;
    }
};

// Every symbol in every row and column: cell (r, c) holds symbol (3r + c) mod 17.
std::string fuente_patron() {
    // The index is the value of the cell for 0 to 15, and index 16 is the dot. Taking the sum mod
    // 17 keeps clear of the literal's terminator at index 17.
    const char simbolos[] = "0123456789abcdef.";
    std::string texto;
    for (int r = 0; r < 32; ++r) {
        // The step of 3 between rows makes the pattern differ from its own transpose: cell (0, 1)
        // holds 1 while cell (1, 0) holds 3. Swapped rows and columns would therefore show up.
        for (int c = 0; c < 32; ++c)
            texto += simbolos[(3 * r + c) % 17];
        texto += '\n';
    }
    return texto;
}

std::int16_t valor_patron(int r, int c) {
    // Symbol 16 is the dot, stored as 17. Cell (1, 13) gives 3 + 13 = 16 and so 17, while cell (1,
    // 14) gives 17 mod 17 = 0.
    const int k = (3 * r + c) % 17;
    return static_cast<std::int16_t>(k == 16 ? 17 : k);
}

TEST_F(Conversiones, SourceToIccToPngAndBackIsExact) {
    escribe("patron.txt", fuente_patron());
    reg icono{};
    ASSERT_EQ(iconos::lee_fuente(ruta("patron.txt"), icono), "");
    ASSERT_EQ(iconos::escribe_icc(ruta("patron.icc"), icono), "");

    // The file layout: cell (r, c) at 64 r + 2 c, little-endian, 17 for '.'.
    const std::vector<std::uint8_t> icc = bytes_de(ruta("patron.icc"));
    ASSERT_EQ(icc.size(), 2048u);
    for (int r = 0; r < 32; ++r)
        for (int c = 0; c < 32; ++c) {
            // The bytes are read here without celda(), so the layout is pinned down by itself. The
            // high byte is 0 throughout because no valid value is above 17.
            ASSERT_EQ(icc[64 * r + 2 * c], valor_patron(r, c)) << r << "," << c;
            ASSERT_EQ(icc[64 * r + 2 * c + 1], 0);
        }

    ASSERT_EQ(iconos::escribe_png(ruta("patron.png"), icono), "");
    png::imagen img;
    ASSERT_EQ(png::lee(ruta("patron.png"), img), "");
    ASSERT_EQ(img.ancho, 32);
    ASSERT_EQ(img.alto, 32);
    // Pixels are 0xAARRGGBB, row by row, at row * 32 + column. In row 0 the pattern's value equals
    // the column up to 15, so column 6 is colour 6.
    EXPECT_EQ(img.pixeles[0 * 32 + 6], 0xFFAA5500u);  // colour 6 is brown
    EXPECT_EQ(img.pixeles[0 * 32 + 15], 0xFFFFFFFFu); // colour 15
    EXPECT_EQ(img.pixeles[0 * 32 + 16] >> 24, 0u);    // '.' is fully transparent
    EXPECT_EQ(img.pixeles[1 * 32 + 9], 0xFFFF5555u);  // (3 + 9) mod 17: colour 12

    // From here each step starts from the file the previous one wrote: PNG to ICC, then that ICC
    // to text. A loss on the way shows in the byte comparison with the first ICC or in the final
    // one with the source text.
    reg de_png{};
    ASSERT_EQ(iconos::lee_png(ruta("patron.png"), de_png), "");
    ASSERT_EQ(iconos::escribe_icc(ruta("otra.icc"), de_png), "");
    EXPECT_EQ(bytes_de(ruta("otra.icc")), icc);
    reg de_icc{};
    ASSERT_EQ(iconos::lee_icc(ruta("otra.icc"), de_icc), "");
    ASSERT_EQ(iconos::escribe_fuente(ruta("otra.txt"), de_icc), "");
    const std::vector<std::uint8_t> texto = bytes_de(ruta("otra.txt"));
    EXPECT_EQ(std::string(texto.begin(), texto.end()), fuente_patron());
}

TEST_F(Conversiones, EnlargedPngRepeatsEachCell) {
    escribe("patron.txt", fuente_patron());
    reg icono{};
    ASSERT_EQ(iconos::lee_fuente(ruta("patron.txt"), icono), "");
    ASSERT_EQ(iconos::escribe_png(ruta("grande.png"), icono, 3), "");
    png::imagen img;
    ASSERT_EQ(png::lee(ruta("grande.png"), img), "");
    ASSERT_EQ(img.ancho, 96);
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 96; ++x) {
            // Integer division maps each 3 x 3 block back to its cell: columns 93 to 95 all give
            // 31. The colour channels of a transparent pixel are held to 0 here too, not just its
            // alpha.
            const std::int16_t v = valor_patron(y / 3, x / 3);
            const std::uint32_t esperado = v == 17 ? 0u : 0xFF000000u | iconos::rgb_color[v];
            ASSERT_EQ(img.pixeles[static_cast<std::size_t>(y) * 96 + x], esperado) << x << "," << y;
        }
}

struct fuente_mala {
    const char* caso;
    std::string texto;
    const char* donde;  // the FILE:LINE:COLUMN that must lead the message (after the path)
    const char* motivo; // words the message must hold
};

// linea and columna count from 1, as the messages do, and column 33 is the line break. quita
// characters are replaced by por, so an empty por deletes and a longer one inserts.
std::string cambia(std::string texto, int linea, int columna, const std::string& por,
                   std::size_t quita = 1) {
    return texto.replace(static_cast<std::size_t>(linea - 1) * 33 + columna - 1, quita, por);
}

TEST_F(Conversiones, MalformedSourcesAreRefusedWithLineAndColumn) {
    const std::string bien = fuente_patron();
    const fuente_mala casos[] = {
        {"too few lines", bien.substr(0, 31 * 33), ":32:1: ", "only 31 lines"},
        {"empty file", "", ":1:1: ", "only 0 lines"},
        {"too many lines", bien + bien.substr(0, 33), ":33:1: ", "more than 32 lines"},
        {"blank line at the end", bien + "\n", ":33:1: ", "more than 32 lines"},
        {"long line", cambia(bien, 6, 33, "0\n"), ":6:33: ", "longer than 32"},
        {"short line", cambia(bien, 4, 32, ""), ":4:32: ", "31 characters"},
        {"bad character", cambia(bien, 3, 8, "g"), ":3:8: ", "'g'"},
        {"upper-case hex digit", cambia(bien, 32, 1, "A"), ":32:1: ", "'A'"},
        {"space", cambia(bien, 17, 20, " "), ":17:20: ", "' '"},
        {"byte outside ASCII", cambia(bien, 2, 2, "\xC3"), ":2:2: ", "0xC3"},
        {"carriage return", cambia(bien, 1, 33, "\r\n"), ":1:33: ", "carriage return"},
    };
    for (const fuente_mala& c : casos) {
        SCOPED_TRACE(c.caso);
        escribe("malo.txt", c.texto);
        reg icono{};
        const std::string error = iconos::lee_fuente(ruta("malo.txt"), icono);
        // rfind() with start 0 can match only at the very beginning, so this is a prefix test:
        // path, line and column must open the message, and the reason may come anywhere after.
        EXPECT_EQ(error.rfind(ruta("malo.txt") + c.donde, 0), 0u) << error;
        EXPECT_NE(error.find(c.motivo), std::string::npos) << error;
    }
    reg icono{};
    EXPECT_NE(iconos::lee_fuente(ruta("no_existe.txt"), icono).find("cannot open"),
              std::string::npos);
}

// Runs the tool as the build does; the exit status and what it printed.
int ejecuta(const std::string& argumentos, std::string& salida) {
    // popen() hands over standard output alone, so standard error is joined to it to catch the
    // messages. The line goes through a shell, which splits the arguments at blanks; the paths
    // passed in must hold none.
    const std::string orden = std::string(QUORREL_ICONOS_BIN) + " " + argumentos + " 2>&1";
    std::FILE* p = popen(orden.c_str(), "r");
    if (p == nullptr) return -1;
    salida.clear();
    // c is an int so that EOF stays distinct from a byte 0xFF. Reading to the end before pclose()
    // lets the tool write all its output without blocking on a full pipe.
    for (int c; (c = std::fgetc(p)) != EOF;)
        salida += static_cast<char>(c);
    const int estado = pclose(p);
    // Exit statuses run from 0 to 255, so -1 cannot be mistaken for one; it stands for a tool that
    // could not be run or was ended by a signal.
    return WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
}

TEST_F(Conversiones, ToolFailsTheBuildOnAMalformedSourceAndWritesNothing) {
    escribe("malo.txt", cambia(fuente_patron(), 9, 4, "x"));
    std::string salida;
    EXPECT_NE(ejecuta("convierte " + ruta("malo.txt") + " " + ruta("malo.icc"), salida), 0);
    // The whole output is compared, so one bad character must yield exactly one line and nothing
    // besides.
    EXPECT_EQ(salida, ruta("malo.txt") + ":9:4: unknown character 'x' (0-9, a-f or '.')\n");
    EXPECT_FALSE(fs::exists(ruta("malo.icc")));

    // The same pattern without the bad character converts, which shows that the refusal above came
    // from that one cell.
    escribe("bien.txt", fuente_patron());
    EXPECT_EQ(ejecuta("convierte " + ruta("bien.txt") + " " + ruta("bien.icc"), salida), 0)
        << salida;
    EXPECT_EQ(fs::file_size(ruta("bien.icc")), 2048u);
}

struct png_malo {
    const char* caso;
    int x, y;
    std::uint32_t pixel; // 0xAARRGGBB
    const char* mensaje;
};

TEST_F(Conversiones, PngsOffThePaletteAreRefusedNamingThePixel) {
    // The message gives the colour as RRGGBBAA while the pixel is held as AARRGGBB, so 0xFFAA5501
    // is reported as #AA5501FF. The last two cases use valid palette colours and fail by alpha
    // alone, even at 0xFE.
    const png_malo casos[] = {
        {"colour off the 16", 3, 4, 0xFFAA5501u, "pixel (3, 4) has colour #AA5501FF"},
        {"the other brown", 0, 0, 0xFFAAAA00u, "pixel (0, 0) has colour #AAAA00FF"},
        {"half transparent white", 31, 0, 0x80FFFFFFu, "pixel (31, 0) has colour #FFFFFF80"},
        {"nearly opaque black", 0, 31, 0xFE000000u, "pixel (0, 31) has colour #000000FE"},
    };
    for (const png_malo& c : casos) {
        SCOPED_TRACE(c.caso);
        png::imagen img;
        img.ancho = img.alto = 32;
        img.pixeles.assign(32 * 32, 0xFF0000AAu); // colour 1 everywhere
        // The other 1023 pixels are a palette colour, so the one named must be this one. Pixel (3,
        // 4) is index 4 * 32 + 3 = 131.
        img.pixeles[static_cast<std::size_t>(c.y) * 32 + c.x] = c.pixel;
        ASSERT_EQ(png::escribe(ruta("malo.png"), img, true), "");
        reg icono{};
        const std::string error = iconos::lee_png(ruta("malo.png"), icono);
        EXPECT_EQ(error.rfind(ruta("malo.png") + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.mensaje), std::string::npos) << error;
    }

    // A fully transparent pixel is transparent whatever its colour channels say; a picture
    // of another size is refused.
    png::imagen img;
    img.ancho = img.alto = 32;
    img.pixeles.assign(32 * 32, 0xFF55FF55u);
    img.pixeles[5] = 0x00123456u;
    ASSERT_EQ(png::escribe(ruta("bien.png"), img, true), "");
    reg icono{};
    ASSERT_EQ(iconos::lee_png(ruta("bien.png"), icono), "");
    EXPECT_EQ(icono.matriz[0][5], 17);
    EXPECT_EQ(icono.matriz[0][6], 10);
    // The width and the pixel buffer have to change together, since the writer is given both: 16 x
    // 32 leaves 512 pixels. Each remaining colour is valid, so the size is the sole ground for
    // refusal.
    img.ancho = 16;
    img.pixeles.resize(16 * 32);
    ASSERT_EQ(png::escribe(ruta("chico.png"), img, true), "");
    EXPECT_NE(iconos::lee_png(ruta("chico.png"), icono).find("16 x 32"), std::string::npos);
}

// The signature, an IHDR naming `ancho` x `alto` 8-bit RGBA pixels, one IDAT of `datos` and
// IEND: a header can name any size, whatever follows it.
std::string png_con_cabecera(std::uint32_t ancho, std::uint32_t alto, const std::string& datos) {
    // A PNG chunk is length, type, body and CRC, with numbers high byte first. The length counts
    // the body alone while the CRC covers type and body, which is why the two are joined before it
    // is computed.
    const auto bloque = [](const char* tipo, const std::string& cuerpo) {
        const auto be32 = [](std::uint32_t v) {
            return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16),
                               static_cast<char>(v >> 8), static_cast<char>(v)};
        };
        const std::string con_tipo = tipo + cuerpo;
        const auto* b = reinterpret_cast<const Bytef*>(con_tipo.data());
        return be32(static_cast<std::uint32_t>(cuerpo.size())) + con_tipo +
               be32(static_cast<std::uint32_t>(crc32(0, b, static_cast<uInt>(con_tipo.size()))));
    };
    std::string ihdr;
    for (std::uint32_t v : {ancho, alto})
        for (int corrimiento = 24; corrimiento >= 0; corrimiento -= 8)
            ihdr += static_cast<char>(v >> corrimiento);
    // The braces build the string from five characters, zeros included; made from a C string it
    // would end at the first zero and the header would fall short of its 13 bytes.
    ihdr += std::string{8, 6, 0, 0, 0}; // 8 bits, RGBA, deflate, no filter, no interlace
    return "\x89PNG\r\n\x1a\n" + bloque("IHDR", ihdr) + bloque("IDAT", datos) + bloque("IEND", "");
}

TEST_F(Conversiones, APngHeaderOfAnotherSizeIsRefusedBeforeItsPixels) {
    // The picture data is junk: a reader that went past the header would stop on it in
    // libpng's words, never naming the size.
    const struct {
        std::uint32_t ancho, alto;
        const char* tamano;
    } casos[] = {{1000000, 1000, "1000000 x 1000"},
                 {33, 32, "33 x 32"},
                 {32, 31, "32 x 31"},
                 {1, 1, "1 x 1"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tamano);
        escribe("cabecera.png", png_con_cabecera(c.ancho, c.alto, std::string(12, 'x')));
        const std::string esperado =
            ruta("cabecera.png") + ": picture is " + c.tamano + ", not 32 x 32";
        reg icono{};
        // Equality rather than a search: a message that also carried libpng's complaint about the
        // data would fail here.
        EXPECT_EQ(iconos::lee_png(ruta("cabecera.png"), icono), esperado);
        std::string salida;
        EXPECT_EQ(ejecuta("convierte " + ruta("cabecera.png") + " " + ruta("salida.txt"), salida),
                  1);
        EXPECT_EQ(salida, esperado + "\n");
        EXPECT_FALSE(fs::exists(ruta("salida.txt")));
    }

    // Read as any picture, a header that names more pixels than its file could hold, however
    // well packed, is refused too; a picture that does pack that well is read whole.
    escribe("cabecera.png", png_con_cabecera(1000000, 1000, std::string(12, 'x')));
    // 8 bytes of signature, 25 of IHDR (12 + 13), 24 of IDAT (12 + 12) and 12 of IEND make 69. The
    // expected message below quotes this number, so a change to the helper needs both altered.
    ASSERT_EQ(fs::file_size(ruta("cabecera.png")), 69u);
    png::imagen img;
    // A thousand million pixels of four bytes would need 4,000,000,000 bytes, and deflate packs at
    // most about 1032 to 1. The refusal must come from that comparison, not from an attempt to
    // make room for the picture.
    EXPECT_EQ(png::lee(ruta("cabecera.png"), img),
              ruta("cabecera.png") +
                  ": header says 1000000 x 1000, more than a file of 69 bytes can hold");
    // The other side of the limit: 16,000,000 bytes of one repeated colour pack close to the best
    // that deflate can do, and a bound set too tight would refuse this genuine picture.
    img.ancho = img.alto = 2000;
    img.pixeles.assign(2000u * 2000u, 0xFF0000AAu);
    ASSERT_EQ(png::escribe(ruta("lisa.png"), img, true), "");
    png::imagen leida;
    ASSERT_EQ(png::lee(ruta("lisa.png"), leida), "");
    EXPECT_EQ(leida.ancho, 2000);
    EXPECT_EQ(leida.alto, 2000);
    EXPECT_TRUE(leida.pixeles == img.pixeles);
}

TEST_F(Conversiones, IccFilesWithCellsOffThePaletteOrTheWrongSizeAreRefused) {
    // Messages name column before row, so fila 2, col 5 appears as cell (5, 2).
    const struct {
        const char* caso;
        int fila, col;
        std::int16_t valor;
        const char* mensaje;
    } casos[] = {
        {"16", 0, 0, 16, "cell (0, 0) holds 16"},
        {"18", 2, 5, 18, "cell (5, 2) holds 18"},
        {"negative", 31, 31, -1, "cell (31, 31) holds -1"},
        {"high byte set", 7, 1, 0x0103, "cell (1, 7) holds 259"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        std::string bytes(2048, '\0');
        // The value is split by hand, low byte first. 0x0103 becomes 03 01: its low byte alone
        // would be the valid colour 3, so a reader that ignored the high byte would let it
        // through. -1 becomes FF FF.
        bytes[64 * c.fila + 2 * c.col] = static_cast<char>(c.valor & 0xFF);
        bytes[64 * c.fila + 2 * c.col + 1] = static_cast<char>((c.valor >> 8) & 0xFF);
        escribe("malo.icc", bytes);
        reg icono{};
        const std::string error = iconos::lee_icc(ruta("malo.icc"), icono);
        EXPECT_NE(error.find(c.mensaje), std::string::npos) << error;
        // Nor is such a picture written out in any form.
        icono.matriz[c.fila][c.col] = c.valor;
        // The writers check the picture themselves instead of relying on a reader having done so;
        // the bad value is put straight into the matrix to reach them.
        EXPECT_NE(iconos::escribe_png(ruta("malo.png"), icono), "");
        EXPECT_NE(iconos::escribe_fuente(ruta("malo.txt"), icono), "");
    }
    // Empty, one byte short, one byte over, and two whole pictures. The contents are zeros, a
    // valid colour, so the length alone can cause the refusal.
    for (std::size_t tam : {0u, 2047u, 2049u, 4096u}) {
        escribe("tam.icc", std::string(tam, '\0'));
        reg icono{};
        EXPECT_NE(iconos::lee_icc(ruta("tam.icc"), icono), "") << tam;
    }
}

// 39 tiny glyph sources, glyph g holding colour g mod 16 in its top-left cell.
void escribe_letras(const fs::path& carpeta) {
    // An existing folder is no error here, so a test can call this a second time to put each glyph
    // file back as it was.
    fs::create_directory(carpeta);
    const char simbolos[] = "0123456789abcdef";
    for (int g = 1; g <= 39; ++g) {
        std::string texto;
        for (int r = 0; r < 32; ++r)
            texto += std::string(32, '.') + '\n';
        // Two cells identify the glyph, since one hexadecimal digit cannot tell 39 apart: (0, 0)
        // holds g mod 16 and, 33 bytes on plus one, (1, 1) holds g / 16. Glyph 27 gets b and 1,
        // glyph 39 gets 7 and 2.
        texto[0] = simbolos[g % 16];
        texto[33 + 1] = simbolos[g / 16];
        char nombre[16];
        std::snprintf(nombre, sizeof nombre, "%02d.txt", g);
        std::ofstream(carpeta / nombre, std::ios::binary) << texto;
    }
}

TEST_F(Conversiones, FontIsBuiltFromTheGlyphSourcesInOrder) {
    escribe_letras(carpeta / "letras");
    std::string salida;
    ASSERT_EQ(ejecuta("letras " + ruta("letras") + " " + ruta("letras.fcc"), salida), 0) << salida;
    const std::vector<std::uint8_t> b = bytes_de(ruta("letras.fcc"));
    ASSERT_EQ(b.size(), 39u * 2048u);
    for (int g = 1; g <= 39; ++g) {
        const std::size_t base = static_cast<std::size_t>(g - 1) * 2048;
        EXPECT_EQ(celda(b, base, 0, 0), g % 16) << g;
        EXPECT_EQ(celda(b, base, 1, 1), g / 16) << g;
        // A neighbour the sources leave as a dot must arrive as 17, not as 0, which would be a
        // drawn colour.
        EXPECT_EQ(celda(b, base, 0, 1), 17) << g;
    }
    std::vector<reg> glifos;
    ASSERT_EQ(iconos::lee_fcc(ruta("letras.fcc"), glifos), "");
    EXPECT_EQ(glifos.size(), 39u);
}

TEST_F(Conversiones, FontWithAGlyphMissingOrMalformedFailsNamingIt) {
    escribe_letras(carpeta / "letras");
    fs::remove(carpeta / "letras" / "27.txt");
    std::string salida;
    EXPECT_NE(ejecuta("letras " + ruta("letras") + " " + ruta("letras.fcc"), salida), 0);
    EXPECT_NE(salida.find("27.txt: glyph 27 (N with tilde) is missing"), std::string::npos)
        << salida;
    EXPECT_FALSE(fs::exists(ruta("letras.fcc")));

    escribe_letras(carpeta / "letras");
    escribe("letras/05.txt", fuente_patron().substr(0, 33 * 10));
    EXPECT_NE(ejecuta("letras " + ruta("letras") + " " + ruta("letras.fcc"), salida), 0);
    EXPECT_NE(salida.find("05.txt:11:1: only 10 lines"), std::string::npos) << salida;
}

TEST_F(Conversiones, ContactSheetShowsEachPictureEnlargedOnTheChosenBackground) {
    reg rojo{}, azul{};
    for (auto& fila : rojo.matriz)
        for (auto& v : fila)
            v = 4;
    for (auto& fila : azul.matriz)
        for (auto& v : fila)
            v = 1;
    // The holes are what the counts below measure: one in each red picture, which leaves 1023
    // opaque cells, and two in the blue one, which leaves 1022.
    rojo.matriz[10][20] = 17;
    azul.matriz[0][0] = 17;
    azul.matriz[31][31] = 17;
    const std::vector<iconos::pieza_hoja> piezas = {
        {"rojo", rojo}, {"azul", azul}, {"rojo2", rojo}};

    const auto cuenta = [&](const std::string& nombre, std::uint32_t color) {
        png::imagen img;
        EXPECT_EQ(png::lee(ruta(nombre), img), "");
        int n = 0;
        // Alpha is masked off, so a pixel counts by its colour alone. The counts are exact, which
        // also means that labels and margins must not use the colours counted.
        for (std::uint32_t p : img.pixeles)
            n += (p & 0xFFFFFF) == color;
        return n;
    };
    iconos::opciones_hoja opciones;
    opciones.escala = 2;
    opciones.columnas = 2;
    ASSERT_EQ(iconos::hoja_contacto(ruta("hoja.png"), piezas, opciones), "");
    // At scale 2 a cell covers 4 pixels: two red pictures give 2 * 1023 * 4 = 8184, the blue one
    // 1022 * 4 = 4088. Three pictures in two columns also leave the last row partly empty.
    EXPECT_EQ(cuenta("hoja.png", 0xAA0000), 2 * 1023 * 4);
    EXPECT_EQ(cuenta("hoja.png", 0x0000AA), 1022 * 4);
    EXPECT_EQ(cuenta("hoja.png", 0xAAAAAA), 0) << "transparency must not look like colour 7";

    opciones.fondo = 7;
    ASSERT_EQ(iconos::hoja_contacto(ruta("gris.png"), piezas, opciones), "");
    // With colour 7 chosen, just the four holes show it, 16 pixels in all; the space around the
    // pictures must keep another colour.
    EXPECT_EQ(cuenta("gris.png", 0xAAAAAA), (1 + 2 + 1) * 4);
    // A sheet with no pictures is refused with a message.
    EXPECT_NE(iconos::hoja_contacto(ruta("vacia.png"), {}, opciones), "");
}

} // namespace
