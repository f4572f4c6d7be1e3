// Tests of the palette effects on the scripted machine's colour table (loading, the four
// ramps, the fade and its pace on the virtual clock, the retrace wait) and of the bevel line.
#include "toolkit/paleta.h"

#include "platform/bios/dos.h"
#include "platform/video/graficos.h"
#include "platform/backends/headless/sin_ventana.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace {

using paleta = std::array<unsigned char, TAM_PALETA>;

void arranca() {
    prueba::arranca("");
    std::int16_t controlador = 0, modo = 0;
    initgraph(&controlador, &modo, "");
}

// The colour table entry the display mode shows for each of the 16 screen colours.
int entrada_de(int color) {
    if (color < 6) return color;
    if (color == 6) return 20;
    if (color == 7) return 7;
    return 48 + color;
}

std::uint32_t rgb_de(int r, int g, int b) {
    const auto ocho = [](int v) { return static_cast<std::uint32_t>((v << 2) | (v >> 4)); };
    return ocho(r) << 16 | ocho(g) << 8 | ocho(b);
}

std::uint32_t rgb_de_entrada(const paleta& p, int entrada) {
    return rgb_de(p[entrada * 3], p[entrada * 3 + 1], p[entrada * 3 + 2]);
}

// Colour c fills the band of columns 40c .. 40c + 39.
void dibuja_bandas() {
    for (int c = 0; c < 16; ++c) {
        setfillstyle(RELLENO_SOLIDO, c);
        bar(c * 40, 0, c * 40 + 39, ALTO_PANTALLA - 1);
    }
}

// What each of the 16 bands shows now.
std::array<std::uint32_t, 16> colores_mostrados() {
    int ancho = 0, alto = 0;
    const std::vector<std::uint32_t> img = prueba::imagen(ancho, alto);
    std::array<std::uint32_t, 16> r{};
    for (int c = 0; c < 16; ++c)
        r[c] = img[240 * ancho + c * 40 + 20];
    return r;
}

// Returns just as a retrace begins, read straight from the status port.
void alinea_con_retrazo() {
    while (!(dos::inportb(0x3DA) & 8)) {
    }
}

// A palette of varied intensities, 0 and 63 among them, different in every component.
paleta paleta_variada() {
    paleta p{};
    for (int i = 0; i < TAM_PALETA; ++i)
        p[i] = static_cast<unsigned char>((i * 37 + 11) % 64);
    return p;
}

// -------- coolpal --------

TEST(Coolpal, KnownEntriesOfTheFourRamps) {
    arranca();
    paleta p{};
    coolpal(p.data());
    const struct {
        int entrada, r, g, b;
    } casos[] = {
        {0, 0, 0, 0},     {63, 63, 63, 63}, {64, 63, 63, 63}, {127, 63, 63, 0},
        {128, 63, 63, 0}, {129, 62, 62, 1}, {130, 61, 61, 1}, {191, 0, 0, 32},
        {192, 0, 0, 32},  {193, 0, 1, 31},  {255, 0, 63, 0},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(p[c.entrada * 3], c.r) << c.entrada;
        EXPECT_EQ(p[c.entrada * 3 + 1], c.g) << c.entrada;
        EXPECT_EQ(p[c.entrada * 3 + 2], c.b) << c.entrada;
    }
}

TEST(Coolpal, EveryEntryFollowsItsRampAndStaysInTheAdaptersRange) {
    arranca();
    paleta p;
    p.fill(99);
    coolpal(p.data());
    for (int k = 0; k < 64; ++k) {
        const int esperado[4][3] = {
            {k, k, k},
            {63, 63, 63 - k},
            {63 - k, 63 - k, (k + 1) / 2},
            {0, k, 32 - (k + 1) / 2},
        };
        for (int rampa = 0; rampa < 4; ++rampa)
            for (int comp = 0; comp < 3; ++comp)
                EXPECT_EQ(p[(rampa * 64 + k) * 3 + comp], esperado[rampa][comp])
                    << "entry " << rampa * 64 + k << " component " << comp;
    }
    EXPECT_TRUE(std::all_of(p.begin(), p.end(), [](unsigned char v) { return v <= 63; }));
}

TEST(Coolpal, LoadsWhatItBuilt) {
    arranca();
    dibuja_bandas();
    paleta p{};
    coolpal(p.data());
    const auto mostrados = colores_mostrados();
    for (int c = 0; c < 16; ++c)
        EXPECT_EQ(mostrados[c], rgb_de_entrada(p, entrada_de(c))) << c;
}

// -------- setpal --------

TEST(Setpal, EachScreenColourShowsItsMappedEntry) {
    arranca();
    dibuja_bandas();
    // A write half-way through an entry elsewhere must not shift the load.
    dos::outportb(0x3C8, 100);
    dos::outportb(0x3C9, 9);
    const paleta p = paleta_variada();
    setpal(p.data());
    const auto mostrados = colores_mostrados();
    for (int c = 0; c < 16; ++c) {
        EXPECT_EQ(mostrados[c], rgb_de_entrada(p, entrada_de(c))) << c;
    }
    EXPECT_EQ(mostrados[7], rgb_de_entrada(p, 7));
    EXPECT_EQ(mostrados[8], rgb_de_entrada(p, 56));
}

TEST(Setpal, WritesAll768BytesSoTheIndexWrapsToEntryZero) {
    arranca();
    dibuja_bandas();
    const paleta p = paleta_variada();
    setpal(p.data());
    // Three more data bytes go to the entry after the last one written: entry 0 again.
    dos::outportb(0x3C9, 10);
    dos::outportb(0x3C9, 20);
    dos::outportb(0x3C9, 30);
    const auto mostrados = colores_mostrados();
    EXPECT_EQ(mostrados[0], rgb_de(10, 20, 30));
    EXPECT_EQ(mostrados[1], rgb_de_entrada(p, 1));
}

// Loading the table and each fade step start at entry 0, wherever a caller left the index.
TEST(Setpal, LoadingStartsAtEntryZeroWhereverTheIndexWas) {
    const struct {
        const char* nombre;
        void (*carga)(unsigned char*);
    } casos[] = {
        {"setpal", [](unsigned char* p) { setpal(p); }},
        {"a fade step", [](unsigned char* p) { paso_de_fundido(p, true); }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        arranca();
        dibuja_bandas();
        dos::outportb(0x3C8, 9);
        dos::outportb(0x3C9, 5); // part of entry 9: the next byte would be its green
        const paleta original = paleta_variada();
        paleta p = original;
        c.carga(p.data());
        const auto mostrados = colores_mostrados();
        for (int color = 0; color < 16; ++color)
            EXPECT_EQ(mostrados[color], rgb_de_entrada(original, entrada_de(color))) << color;
    }
}

// -------- the fade --------

TEST(Fundido, EachStepShowsThePaletteBeforeRaisingOrLoweringIt) {
    arranca();
    dibuja_bandas();
    const paleta original = paleta_variada();
    paleta p = original;
    for (int j = 0; j < 64; ++j) {
        paso_de_fundido(p.data(), true);
        const auto mostrados = colores_mostrados();
        for (int c = 0; c < 16; ++c) {
            const int e = entrada_de(c);
            const auto sube = [&](int comp) { return std::min(original[e * 3 + comp] + j, 63); };
            ASSERT_EQ(mostrados[c], rgb_de(sube(0), sube(1), sube(2)))
                << "step " << j << " colour " << c;
        }
    }
    EXPECT_TRUE(std::all_of(p.begin(), p.end(), [](unsigned char v) { return v == 63; }));
    for (int j = 0; j < 64; ++j) {
        paso_de_fundido(p.data(), false);
        const auto mostrados = colores_mostrados();
        for (int c = 0; c < 16; ++c)
            ASSERT_EQ(mostrados[c], rgb_de(63 - j, 63 - j, 63 - j))
                << "step " << j << " colour " << c;
    }
    EXPECT_TRUE(std::all_of(p.begin(), p.end(), [](unsigned char v) { return v == 0; }));
}

TEST(Fundido, EachStepWaitsForTheNextRetrace) {
    arranca();
    paleta p = paleta_variada();
    alinea_con_retrazo();
    const std::uint64_t antes = prueba::milisegundos();
    for (int j = 0; j < 10; ++j)
        paso_de_fundido(p.data(), j % 2 == 0);
    const std::uint64_t pasado = prueba::milisegundos() - antes;
    EXPECT_GE(pasado, 166u); // 10 frames of 16.667 ms
    EXPECT_LE(pasado, 167u);
}

TEST(Desmaterializar, LeavesEveryColourBlackAfter128Retraces) {
    arranca();
    dibuja_bandas();
    alinea_con_retrazo();
    const std::uint64_t antes = prueba::milisegundos();
    desmaterializar();
    const std::uint64_t pasado = prueba::milisegundos() - antes;
    EXPECT_GE(pasado, 2133u); // 128 frames of 16.667 ms; 127 or 129 would be a frame away
    EXPECT_LE(pasado, 2134u);
    int ancho = 0, alto = 0;
    const std::vector<std::uint32_t> img = prueba::imagen(ancho, alto);
    EXPECT_TRUE(std::all_of(img.begin(), img.end(), [](std::uint32_t v) { return v == 0; }));
    // Whatever is drawn afterwards stays black too.
    setfillstyle(RELLENO_SOLIDO, 15);
    bar(0, 0, 100, 100);
    EXPECT_EQ(colores_mostrados()[0], 0u);
}

// -------- the retrace wait --------

TEST(EsperarRetrace, ReturnsAtTheStartOfTheNextRetraceNotTheOneUnderWay) {
    // Each case starts right at the start of a retrace (frame k), then reads the port and
    // waits as given, and expects the wait to return at the start of frame k + cuadros.
    const struct {
        const char* que;
        bool lee_fin_del_retrazo; // the program saw the retrace end before the wait
        unsigned espera_ms;
        int cuadros;
    } casos[] = {
        {"just as a retrace began", false, 0, 1},
        {"between retraces", false, 5, 1},
        {"between retraces, the end seen", true, 5, 1},
        {"late in a frame", false, 16, 1},
        {"inside the next retrace, its start unseen", true, 16, 2},
    };
    for (const auto& c : casos) {
        arranca();
        alinea_con_retrazo();
        const std::uint64_t inicio = prueba::milisegundos();
        if (c.lee_fin_del_retrazo) {
            ASSERT_EQ(dos::inportb(0x3DA) & 8, 0) << c.que;
        }
        dos::delay(c.espera_ms);
        EsperarRetrace();
        const double esperado = c.cuadros * 16.667;
        const double pasado = static_cast<double>(prueba::milisegundos() - inicio);
        EXPECT_GE(pasado, esperado - 1) << c.que;
        EXPECT_LE(pasado, esperado + 1) << c.que;
    }
}

// -------- linea --------

// Paints the whole screen colour 4, the background the lines are checked against.
void fondo() {
    setfillstyle(RELLENO_SOLIDO, 4);
    bar(0, 0, ANCHO_PANTALLA - 1, ALTO_PANTALLA - 1);
}

// Pixels of the whole screen that differ from `esperado`.
template <typename F> int diferencias(F esperado) {
    int n = 0;
    for (int y = 0; y < ALTO_PANTALLA; ++y)
        for (int x = 0; x < ANCHO_PANTALLA; ++x)
            n += getpixel(x, y) != esperado(x, y);
    return n;
}

TEST(Linea, BevelsDrawTwoLinesTwoRowsApartAndLeaveTheSecondColourSet) {
    // A vertical line's second line covers all of the first but its top two pixels.
    const struct {
        std::int16_t bevel, x1, y1, x2, y2;
        unsigned primero, segundo;
    } casos[] = {
        {0, 100, 200, 300, 200, 0, 15},
        {1, 100, 200, 300, 200, 15, 0},
        {0, 300, 50, 300, 80, 0, 15},
        {1, 300, 50, 300, 80, 15, 0},
    };
    for (const auto& c : casos) {
        arranca();
        fondo();
        linea(c.x1, c.y1, c.x2, c.y2, c.bevel);
        const auto esperado = [&c](int x, int y) {
            const bool en_columnas = x >= c.x1 && x <= c.x2;
            if (en_columnas && y >= c.y1 + 2 && y <= c.y2 + 2) return c.segundo;
            if (en_columnas && y >= c.y1 && y <= c.y2) return c.primero;
            return 4u;
        };
        EXPECT_EQ(diferencias(esperado), 0)
            << "bevel " << c.bevel << " from " << c.x1 << "," << c.y1;
        EXPECT_EQ(getpixel(c.x1, c.y1 + 1), c.x1 == c.x2 ? c.primero : 4u); // the row between
        line(10, 10, 20, 10);
        EXPECT_EQ(getpixel(15, 10), c.segundo) << "bevel " << c.bevel;
    }
}

TEST(Linea, AnyOtherBevelDrawsNothingAndKeepsTheColour) {
    for (const std::int16_t bevel : {2, -1, 15}) {
        arranca();
        fondo();
        setcolor(9);
        linea(100, 200, 300, 240, bevel);
        EXPECT_EQ(diferencias([](int, int) { return 4u; }), 0) << "bevel " << bevel;
        line(10, 10, 20, 10);
        EXPECT_EQ(getpixel(15, 10), 9u) << "bevel " << bevel;
    }
}

} // namespace
