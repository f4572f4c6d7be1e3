// The retrace wait in a real window, weighed on the program's own processor time against the
// clock: the one test whose result depends on how fast the machine under it runs.
#include "tests/window/ventana_en_marcha.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace {

using en_ventana::ventana_en_marcha;

// The fade waits for 128 retraces; input that arrives meanwhile must not turn those waits into
// a spin. Spinning took most of a core; sleeping takes a few per cent, so a quarter of the
// wall time tells the two apart with room to spare on a busy machine.
TEST(VentanaSdl, TheRetraceWaitSleepsWhileEventsArrive) {
    ventana_en_marcha v;
    v.abre(1600, 1200, "1");
    if (HasFatalFailure()) return;
    v.tecla(XK_f);
    ASSERT_EQ(v.programa.espera_linea("tecla", 5000), "tecla 102");
    // Pointer moves all through the fade, each one an event in the program's queue.
    for (int i = 0; i < 40; ++i) {
        XWarpPointer(v.x.d, None, v.w, 0, 0, 0, 0, 100 + i * 5, 200 + i * 3);
        XSync(v.x.d, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    const std::string linea = v.programa.espera_linea("fundido", 10000);
    double pared = 0, cpu = 0;
    ASSERT_EQ(std::sscanf(linea.c_str(), "fundido %lf %lf", &pared, &cpu), 2) << linea;
    EXPECT_GT(pared, 128 * 1000.0 / 60 * 0.9) << "128 retraces take about two seconds";
    EXPECT_LT(cpu, pared / 4) << linea;
    v.cierra_ventana();
    EXPECT_EQ(v.programa.termina(5000), 0);
}

} // namespace
