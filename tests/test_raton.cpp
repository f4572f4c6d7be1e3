// The mouse on the headless machine: the driver's calls (int 33h), the toolkit's wrappers
// around them, and which presses a read sees.
#include "toolkit/raton.h"

#include "ayuda.h"
#include "platform/bios/dos.h"
#include "platform/core/maquina.h"
#include "platform/backends/headless/sin_ventana.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using ayuda::raton;
using ayuda::SIN_ENTRADA;

// Drives the emulated mouse from short input scripts and checks it at two levels: raw driver calls
// through raton(), and the wrappers that draw code uses to show, hide and read the pointer. A test
// starts with prueba::arranca, which sets the machine up with its script, and then looks at
// returned registers, the wrappers' outputs or the shared inregs and outregs. Those two hold the
// latest call, so they must be checked before another one is made.
TEST(Raton, TheDriverCountsHidesAndIgnoresExtraShows) {
    const struct {
        const char* pasos; // s show, h hide, r reset
        bool visible;
        int ocultaciones;
    } casos[] = {
        {"", false, 1},       {"s", true, 0},     {"ss", true, 0},      {"sss h", false, 1},
        {"shh", false, 2},    {"shhs", false, 1}, {"shhss", true, 0},   {"hhh sss", false, 1},
        {"hhhssss", true, 0}, {"ssr", false, 1},  {"shhhr s", true, 0},
    };
    for (const auto& c : casos) {
        prueba::arranca(SIN_ENTRADA);
        // The count starts at 1 and the pointer shows at 0. "shhss" goes 0, 1, 2, 1, 0 and ends
        // visible; in "sss h" the extra shows stay at 0, so a single hide is enough. Blanks do
        // nothing.
        for (const char* p = c.pasos; *p; ++p) {
            if (*p == 's') sacar_raton();
            if (*p == 'h') borrar_raton();
            if (*p == 'r') raton(0);
        }
        EXPECT_EQ(prueba::puntero_visible(), c.visible) << c.pasos;
        EXPECT_EQ(prueba::ocultaciones(), c.ocultaciones) << c.pasos;
    }
}

TEST(Raton, ResetAnswersAndCentresThePointer) {
    prueba::arranca("move 10 20\n" + std::string(SIN_ENTRADA));
    // Proves the pointer was away from the centre, so the 320 and 240 read later come from the
    // reset.
    EXPECT_EQ(raton(3).cx, 10);
    sacar_raton();
    const dos::REGS r = raton(0);
    // The driver's reply to function 0: 0xFFFF for installed, and the number of buttons in bx.
    EXPECT_EQ(r.ax, 0xFFFF);
    EXPECT_EQ(r.bx, 2);
    EXPECT_FALSE(prueba::puntero_visible());
    const dos::REGS p = raton(3);
    EXPECT_EQ(p.cx, 320);
    EXPECT_EQ(p.dx, 240);
}

TEST(Raton, ButtonWordToTheWrappersFlags) {
    const struct {
        unsigned bx;
        std::uint8_t izquierdo, derecho;
    } casos[] = {{0, 0, 0}, {1, 1, 0}, {2, 0, 1}, {3, 1, 1},
                 {4, 0, 0}, {5, 0, 0}, {6, 0, 0}, {7, 0, 0}};
    prueba::arranca("move 123 456\n" + std::string(SIN_ENTRADA));
    for (const auto& c : casos) {
        // Sets the button word directly, since the table needs values such as 4 to 7, for which
        // the wrapper must report neither button.
        maquina::m().in.botones = c.bx;
        // 9 is no valid flag, so an output the wrapper failed to write would show.
        std::uint8_t l = 9, r = 9;
        std::int16_t x = 0, y = 0;
        GET_MOUSE_BUTTON(l, r, x, y);
        EXPECT_EQ(outregs.bx, c.bx);
        EXPECT_EQ(l, c.izquierdo) << "bx " << c.bx;
        EXPECT_EQ(r, c.derecho) << "bx " << c.bx;
        EXPECT_EQ(x, 123);
        EXPECT_EQ(y, 456);
    }
}

TEST(Raton, AQuickClickIsReadOnceAsDown) {
    prueba::arranca("click 30 40 right\n" + std::string(SIN_ENTRADA));
    std::uint8_t l, r;
    std::int16_t x, y;
    GET_MOUSE_BUTTON(l, r, x, y);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(l, 0);
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 40);
    // The press was used up by the first read, so the second finds the button up.
    GET_MOUSE_BUTTON(l, r, x, y);
    EXPECT_EQ(r, 0);
}

// A press is kept for the next mouse read only while the program polls the mouse between
// keyboard polls; one made while it does anything else is dropped. A held button still reads.
TEST(Raton, APressMadeWhileTheMouseIsNotReadNeverReachesALaterRead) {
    const struct {
        const char* nombre;
        const char* guion;
        void (*entre)(); // what the program does after the press arrives, before the mouse read
        int izquierdo;
    } casos[] = {
        {"one keyboard poll between mouse reads", "click 30 40\n", [] { dos::kbhit(); }, 1},
        {"a keyboard poll, then a delay", "click 30 40\n",
         [] {
             dos::kbhit();
             dos::delay(10);
         },
         0},
        {"a keyboard-only loop", "click 30 40\n",
         [] {
             // Two keyboard polls with no mouse read between them are enough to drop the press;
             // the first case, with one, keeps it.
             dos::kbhit();
             dos::kbhit();
         },
         0},
        {"a key wait", "click 30 40\nkey 'a'\n", [] { EXPECT_EQ(dos::getch(), 'a'); }, 0},
        {"a button still held after a delay", "press\n",
         [] {
             // Same steps as the second case, but "press" has no release, so the read finds the
             // button itself still down.
             dos::kbhit();
             dos::delay(10);
         },
         1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        prueba::arranca(c.guion + std::string(SIN_ENTRADA));
        c.entre();
        std::uint8_t l = 9, r = 9;
        std::int16_t x, y;
        GET_MOUSE_BUTTON(l, r, x, y);
        EXPECT_EQ(l, c.izquierdo);
    }
}

TEST(Raton, TheWrappersUseTheDriverFunctions) {
    prueba::arranca(SIN_ENTRADA);
    sacar_raton();
    // Functions 1, 2 and 3 of int 33h show, hide and read the pointer.
    EXPECT_EQ(inregs.ax, 1);
    borrar_raton();
    EXPECT_EQ(inregs.ax, 2);
    std::uint8_t l, r;
    std::int16_t x, y;
    GET_MOUSE_BUTTON(l, r, x, y);
    EXPECT_EQ(inregs.ax, 3);
}

} // namespace
