// Cost of the new painting on the headless machine: a fill of the whole empty grid against
// the same 260 cells painted by one drag (time, and cells redrawn, counted as the opens of
// the brush's picture file, which every cell redraw reads), and the processor time of an idle
// stretch of the main loop with the status line on against the seed's, with it off. Run it
// as build/bench/bench_formas.
#include "editor/deshacer.h"
#include "editor/editor.h"
#include "editor/etapa.h"
#include "editor/formas.h"
#include "editor/globales.h"
#include "editor/herramientas.h"
#include "editor/linea_estado.h"
#include "platform/backends/headless/sin_ventana.h"
#include "platform/video/graficos.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/inotify.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

fs::path carpeta_bench;
int vigia = -1; // inotify on the brush's picture

void prepara(const std::string& guion) {
    if (carpeta_bench.empty()) {
        std::string plantilla = (fs::temp_directory_path() / "bench-formas-XXXXXX").string();
        carpeta_bench = ::mkdtemp(plantilla.data());
        for (const auto& e : fs::directory_iterator(QUORREL_PICTURES))
            fs::copy_file(e.path(), carpeta_bench / e.path().filename());
        vigia = inotify_init1(IN_NONBLOCK);
        // Opens and closes alternate, so no two events in a row are alike and none coalesce.
        inotify_add_watch(vigia, (carpeta_bench / "metal1.icc").c_str(),
                          IN_OPEN | IN_CLOSE_NOWRITE);
        // The disk keeps a folder's listing only once the folder has been still for two
        // seconds, as a stage folder in use is: otherwise the first runs read it at every open.
        ::sleep(3);
    }
    ::setenv("QUORREL_C", carpeta_bench.c_str(), 1);
    ::setenv("QUORREL_VIDEO", "headless", 1);
    prueba::arranca(guion);
    std::int16_t controlador = 0, modo = 0;
    initgraph(&controlador, &modo, "");
    dispone_pantalla();
}

// The opens of the brush's picture since the last call.
long aperturas() {
    long n = 0;
    alignas(inotify_event) char b[65536];
    for (ssize_t leidos; (leidos = read(vigia, b, sizeof b)) > 0;)
        for (char* p = b; p < b + leidos;) {
            const auto* ev = reinterpret_cast<const inotify_event*>(p);
            n += (ev->mask & IN_OPEN) != 0;
            p += sizeof(inotify_event) + ev->len;
        }
    return n;
}

void vacia_rejilla() {
    for (int k = 0; k < CELDAS; ++k)
        if (arreglo[k].inttag2 != 0) pon_codigo(arreglo[k], 0);
    cierra_paso();
}

// The whole grid in metal 1, by `pinta`; reports the cells redrawn per run.
template <typename F> void toda_la_rejilla(benchmark::State& estado, F pinta) {
    prepara("");
    toma_pieza(2); // metal 1, whatever the counter holds from an earlier run
    long redibujadas = 0;
    for (auto _ : estado) {
        estado.PauseTiming();
        vacia_rejilla();
        aperturas();
        estado.ResumeTiming();
        pinta();
        cierra_paso();
        estado.PauseTiming();
        redibujadas += aperturas();
        estado.ResumeTiming();
    }
    estado.counters["celdas_redibujadas"] = double(redibujadas) / double(estado.iterations());
}

void relleno_de_la_rejilla(benchmark::State& estado) {
    toda_la_rejilla(estado, [] {
        elige_forma(forma::relleno);
        click(&arreglo[130]);
    });
    elige_forma(forma::punto);
}
BENCHMARK(relleno_de_la_rejilla)->Unit(benchmark::kMillisecond);

// One stroke over every cell, row by row, as the event loop samples a drag: the jumps from
// a row's end to the next row's start paint the line between too.
void arrastre_por_la_rejilla(benchmark::State& estado) {
    toda_la_rejilla(estado, [] {
        for (int r = 0; r < FILAS; ++r)
            for (int c = 0; c < COLUMNAS; ++c)
                click(&arreglo[FILAS * c + r]);
    });
}
BENCHMARK(arrastre_por_la_rejilla)->Unit(benchmark::kMillisecond);

double cpu_ms() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return 1e3 * double(t.tv_sec) + double(t.tv_nsec) / 1e6;
}

// Ten virtual seconds of the main loop with the pointer resting on the grid and no input:
// every pass reads the keyboard and the mouse, and with the line on, works out its text.
void ocioso(benchmark::State& estado, bool con_linea) {
    double cpu = 0;
    for (auto _ : estado) {
        estado.PauseTiming();
        prepara("move 200 200\nwait 10000\nkey esc\n");
        if (con_linea) enciende_linea_estado();
        estado.ResumeTiming();
        const double antes = cpu_ms();
        bucle_principal();
        cpu += cpu_ms() - antes;
    }
    estado.counters["cpu_ms_por_10_s"] = cpu / double(estado.iterations());
}
void ocioso_como_hoy(benchmark::State& estado) {
    ocioso(estado, false);
}
void ocioso_con_linea(benchmark::State& estado) {
    ocioso(estado, true);
}
BENCHMARK(ocioso_como_hoy)->Unit(benchmark::kMillisecond);
BENCHMARK(ocioso_con_linea)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!carpeta_bench.empty()) fs::remove_all(carpeta_bench);
    return 0;
}
