// Tests of the text input field: its key rules as one table, its box, its echo and blanking.
#include "toolkit/lectura.h"

#include "platform/video/graficos.h"
#include "platform/backends/headless/sin_ventana.h"

#include "ayuda.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr std::int16_t X = 300, Y = 435;
constexpr std::int16_t SIN_TOCAR = 77; // an exit value the field must leave alone

class Campo : public ::testing::Test {
  protected:
    void SetUp() override { ::setenv("QUORREL_C", carpeta_.c_str(), 1); }

    static void arranca(const std::string& guion) {
        prueba::arranca(guion);
        std::int16_t controlador = 0, modo = 0;
        initgraph(&controlador, &modo, "");
    }

    static std::vector<unsigned> tonos_en_hz() {
        std::vector<unsigned> hz;
        for (const prueba::tono& t : prueba::tonos())
            hz.push_back(t.hercios);
        return hz;
    }

    const ayuda::carpeta_temporal temporal_{"lectura"};
    const fs::path& carpeta_ = temporal_.ruta();
};

// The colours of one character cell of the field: 9 columns from cx, the rows below the
// box's inner top line down to the foot of the cell.
std::vector<unsigned> celda(int cx, int y) {
    std::vector<unsigned> colores;
    for (int fila = y - 1; fila <= y + 12; ++fila)
        for (int col = cx; col < cx + 9; ++col)
            colores.push_back(getpixel(col, fila));
    return colores;
}

bool toda_blanca(const std::vector<unsigned>& colores) {
    for (unsigned c : colores)
        if (c != 15) return false;
    return true;
}

// What a character looks like when drawn into a white cell the way the field echoes it.
std::vector<unsigned> referencia(const char* texto) {
    constexpr int RX = 20, RY = 20;
    setfillstyle(RELLENO_SOLIDO, 15);
    bar(RX - 2, RY - 4, RX + 20, RY + 20);
    settextstyle(LETRA_PEQUENA, HORIZONTAL, 4);
    setcolor(0);
    outtextxy(RX, RY - 2, texto);
    return celda(RX, RY);
}

struct caso_teclas {
    const char* nombre;
    const char* guion;
    std::int16_t limite;
    const char* inicial;
    std::string esperado;
    std::int16_t salida; // the exit value after the call (SIN_TOCAR: not written)
    std::vector<unsigned> tonos;
};

TEST_F(Campo, KeySequencesGiveTextExitValueAndTones) {
    const std::vector<caso_teclas> casos = {
        {"letters upper-cased, Enter beeps",
         "key 'a'\nkey 'b'\nkey '1'\nkey enter\n",
         13,
         "",
         "AB1",
         -1,
         {300}},
        {"n with tilde becomes capital",
         "key 164\nkey 165\nkey enter\n",
         13,
         "",
         "\xA5\xA5",
         -1,
         {300}},
        {"other codes above 127 refused",
         "key 130\nkey 'z'\nkey enter\n",
         13,
         "",
         "Z",
         -1,
         {300, 300}},
        {"digits, space and punctuation", "type 09 ,-.\nkey enter\n", 13, "", "09 ,-.", -1, {300}},
        {"fourteenth character ends at 13",
         "type abcdefghijklmn\nkey 'x'\n",
         13,
         "",
         "ABCDEFGHIJKLM",
         -1,
         {400}},
        {"limit 0 takes nothing", "key 'a'\n", 0, "", "", -1, {400}},
        {"backspace leaves a space",
         "type AB\nkey backspace\nkey enter\n",
         13,
         "",
         "A ",
         -1,
         {300}},
        {"backspace on the first cell beeps",
         "key backspace\nkey 'q'\nkey enter\n",
         13,
         "",
         "Q",
         -1,
         {300, 300}},
        {"Esc returns #escape, value untouched",
         "type ab\nkey esc\n",
         13,
         "",
         "#escape",
         SIN_TOCAR,
         {}},
        {"Esc is not cut to a short limit", "key esc\n", 3, "", "#escape", SIN_TOCAR, {}},
        {"initial text overwritten from the start",
         "key 'j'\nkey enter\n",
         13,
         "HELLO",
         "JELLO",
         -1,
         {300}},
        {"initial text cut at the limit", "key enter\n", 4, "HELLO", "HELL", -1, {300}},
        {"up arrow leaves with 1, silently", "type ab\nkey up\n", 13, "", "AB", 1, {}},
        {"down arrow leaves with -1, silently", "type ab\nkey down\n", 13, "", "AB", -1, {}},
        {"refused key changes nothing",
         "key 'a'\nkey '!'\nkey 'b'\nkey enter\n",
         13,
         "",
         "AB",
         -1,
         {300, 300}},
        {"left arrow moves back and beeps",
         "type ab\nkey left\nkey 'c'\nkey enter\n",
         13,
         "",
         "AC",
         -1,
         {300, 300}},
        {"left arrow on the first cell only beeps",
         "key left\nkey 'a'\nkey enter\n",
         13,
         "",
         "A",
         -1,
         {300, 300}},
        // The arrow fills only the cell it lands on, so the one it skipped still ends the text.
        {"right arrow past the end",
         "key 'a'\nkey right\nkey 'b'\nkey enter\n",
         13,
         "",
         "A",
         -1,
         {300, 300}},
        {"right arrow over typed text",
         "type ab\nkey left\nkey left\nkey right\nkey right\n"
         "key right\nkey 'c'\nkey enter\n",
         13,
         "",
         "AB C",
         -1,
         {300, 300, 300, 300, 300, 300}},
        {"right arrow one past the limit, then a key ends",
         "type ab\nkey right\nkey 'c'\n",
         2,
         "",
         "AB",
         -1,
         {300, 400}},
        {"other extended keys beep",
         "key 0\nkey 71\nkey 'a'\nkey enter\n",
         13,
         "",
         "A",
         -1,
         {300, 300}},
    };
    for (const caso_teclas& c : casos) {
        SCOPED_TRACE(c.nombre);
        arranca(c.guion);
        std::int16_t salida = SIN_TOCAR;
        const std::string texto = leer(X, Y, c.limite, 0, &salida, c.inicial);
        EXPECT_EQ(texto, c.esperado);
        EXPECT_EQ(salida, c.salida);
        EXPECT_EQ(tonos_en_hz(), c.tonos);
        for (const prueba::tono& t : prueba::tonos())
            EXPECT_EQ(t.milisegundos, 100u);
    }
}

TEST_F(Campo, ResultStaysValidAndNextCallStartsClean) {
    arranca("type abc\nkey enter\ntype d\nkey enter\n");
    std::int16_t salida = 0;
    const char* primero = leer(X, Y, 13, 0, &salida, "");
    EXPECT_STREQ(primero, "ABC");
    const std::string segundo = leer(X, Y, 13, 0, &salida, "");
    EXPECT_EQ(segundo, "D"); // nothing of the first call survives in the buffer
}

TEST_F(Campo, BoxHasSunkenEdgesAndLeavesInnerBottomRightAlone) {
    arranca("");
    setfillstyle(RELLENO_SOLIDO, 4);
    bar(0, 0, 100, 100);
    cuadro_lectura(10, 10, 50, 30);
    struct punto {
        int x, y;
        unsigned color;
    };
    const punto puntos[] = {
        {10, 10, 8},  {50, 10, 8},  {10, 30, 8},  // top and left edges, dark grey
        {11, 30, 15}, {50, 30, 15}, {50, 11, 15}, // bottom and right edges, white
        {11, 11, 0},  {49, 11, 0},  {11, 29, 0},  // inner top and left, black
        {12, 12, 15}, {48, 28, 15}, {30, 20, 15}, // the white inside
        {49, 20, 4},  {30, 29, 4},  {49, 29, 4},  // inner right column and bottom row untouched
        {9, 9, 4},    {51, 31, 4},                // nothing outside
    };
    for (const punto& p : puntos) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        EXPECT_EQ(getpixel(p.x, p.y), p.color);
    }
}

TEST_F(Campo, FieldBoxIsTenPixelsPerCharacter) {
    arranca("key enter\n");
    std::int16_t salida = 0;
    leer(X, Y, 13, 0, &salida, "");
    // Outer corners (x - 3, y - 3) and (x + 10 limite + 3, y + 15).
    EXPECT_EQ(getpixel(297, 432), 8u);
    EXPECT_EQ(getpixel(433, 432), 8u);
    EXPECT_EQ(getpixel(297, 450), 8u);
    EXPECT_EQ(getpixel(433, 450), 15u);
    EXPECT_EQ(getpixel(434, 432), 0u);
    EXPECT_EQ(getpixel(296, 450), 0u);
    EXPECT_EQ(getpixel(298, 433), 0u);
}

TEST_F(Campo, EchoesTypedCharacterInItsCellAndNeverTheInitialText) {
    arranca("key 'j'\nkey enter\n");
    std::int16_t salida = 0;
    leer(X, Y, 13, 0, &salida, "HELLO");
    const std::vector<unsigned> jota = celda(X, Y);
    for (int i = 1; i < 13; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(toda_blanca(celda(X + 9 * i, Y)));
    }
    // The caret stood left of cell 0 before the key: erased.
    for (int fila = Y; fila <= Y + 10; ++fila)
        EXPECT_EQ(getpixel(X - 1, fila), 15u);
    EXPECT_EQ(jota, referencia("J"));
}

TEST_F(Campo, PasswordShowsXButKeepsTheText) {
    arranca("key 'a'\nkey ' '\nkey 'b'\nkey enter\n");
    std::int16_t salida = 0;
    const std::string texto = leer(X, Y, 13, 1, &salida, "");
    EXPECT_EQ(texto, "A B");
    const std::vector<unsigned> primera = celda(X, Y), segunda = celda(X + 9, Y),
                                tercera = celda(X + 18, Y);
    EXPECT_TRUE(toda_blanca(segunda));
    const std::vector<unsigned> equis = referencia("X");
    EXPECT_EQ(primera, equis);
    EXPECT_EQ(tercera, equis);
    EXPECT_NE(primera, referencia("A"));
}

TEST_F(Campo, BackspaceBlanksTheCellItErases) {
    arranca("type MW\nkey backspace\nkey backspace\nkey enter\n");
    std::int16_t salida = 0;
    EXPECT_EQ(std::string(leer(X, Y, 13, 0, &salida, "")), "  ");
    EXPECT_TRUE(toda_blanca(celda(X, Y)));
    EXPECT_TRUE(toda_blanca(celda(X + 9, Y)));
}

TEST_F(Campo, OverwritingACellShowsOnlyTheNewCharacter) {
    arranca("key 'm'\nkey left\nkey 'i'\nkey enter\n");
    std::int16_t salida = 0;
    EXPECT_EQ(std::string(leer(X, Y, 13, 0, &salida, "")), "I");
    EXPECT_EQ(celda(X, Y), referencia("I"));
}

TEST_F(Campo, CaretBlinksInFourHundredMillisecondSteps) {
    // Keys are looked for only between blinks: the pause ends at the first look past 1000 ms
    // (after three 400 ms blinks) and Enter is taken at the next look, four blinks in. Each
    // look itself costs the headless clock a millisecond at most.
    arranca("wait 1000\nkey enter\n");
    const std::uint64_t antes = prueba::milisegundos();
    std::int16_t salida = 0;
    leer(X, Y, 13, 0, &salida, "");
    const std::uint64_t pasado = prueba::milisegundos() - antes - 100; // less Enter's tone
    EXPECT_GE(pasado, 1600u);
    EXPECT_LT(pasado, 1610u);
    // Each blink ends with the caret's column the field's white again.
    for (int fila = Y; fila <= Y + 10; ++fila)
        EXPECT_EQ(getpixel(X - 1, fila), 15u) << fila;
}

} // namespace
