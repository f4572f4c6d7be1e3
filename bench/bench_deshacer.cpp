// Cost of the undo history: 10,000 one-cell strokes, then undoing every one of them, on the
// headless machine. Reports the heap each step holds (against keeping a copy of the whole
// grid per step) and the time of one undo (against painting the cell in the first place,
// which reads the same picture file). Run it as build/bench/bench_deshacer.
#include "editor/deshacer.h"

#include "editor/editor.h"
#include "editor/etapa.h"
#include "editor/globales.h"
#include "editor/herramientas.h"
#include "platform/video/graficos.h"
#include "platform/backends/headless/sin_ventana.h"
#include "platform/core/texto.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <malloc.h>

namespace {

namespace fs = std::filesystem;

constexpr int TRAZOS = 10000;

// A stage folder with the two pictures the strokes paint, and the grid laid out.
fs::path prepara() {
    std::string plantilla = (fs::temp_directory_path() / "bench-deshacer-XXXXXX").string();
    const fs::path c = ::mkdtemp(plantilla.data());
    for (const char* nombre : {"hojas.icc", "cerca.icc"})
        std::ofstream(c / nombre, std::ios::binary) << std::string(2048, '\x02');
    ::setenv("QUORREL_C", c.c_str(), 1);
    ::setenv("QUORREL_VIDEO", "headless", 1);
    prueba::arranca("");
    std::int16_t controlador = 0, modo = 0;
    initgraph(&controlador, &modo, "");
    dispone_rejilla();
    return c;
}

// One-cell strokes over the grid, leaves on one round and fence on the next, so every one
// changes its cell; each ends as the main loop ends it, at the next pass without a button.
void pinta_trazos() {
    for (int i = 0; i < TRAZOS; ++i) {
        if (i % CELDAS == 0) ((i / CELDAS) % 2 == 0 ? hojas : cerca)(&arreglo[260]);
        click(&arreglo[i % CELDAS]);
        cierra_paso();
    }
}

// Heap in use, large blocks (which the C library maps on their own) included.
double heap_en_uso() {
    const struct mallinfo2 m = ::mallinfo2();
    return double(m.uordblks + m.hblkhd);
}

double segundos_desde(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

void trazos_y_deshacer_todo(benchmark::State& estado) {
    const fs::path c = prepara();
    // What one step would hold if it kept the whole grid: every cell's code and picture name.
    constexpr double BYTES_REJILLA =
        CELDAS * double(sizeof(cboton::inttag2) + sizeof(cboton::icon));
    // Only the first round of the run grows the heap (the benchmark is called more than once);
    // later rounds reuse what the steps they drop held.
    static double por_paso = -1;
    double pintar = 0, deshacer = 0;
    for (auto _ : estado) {
        const double antes = heap_en_uso();
        auto t = std::chrono::steady_clock::now();
        pinta_trazos();
        pintar += segundos_desde(t);
        if (por_paso < 0) por_paso = (heap_en_uso() - antes) / TRAZOS;
        t = std::chrono::steady_clock::now();
        for (int i = 0; i < TRAZOS; ++i)
            deshace();
        const double s = segundos_desde(t);
        deshacer += s;
        estado.SetIterationTime(s);
    }
    const double pasos = double(TRAZOS) * double(estado.iterations());
    estado.counters["bytes_por_paso"] = por_paso;
    estado.counters["frente_a_rejilla_entera"] = por_paso / BYTES_REJILLA;
    estado.counters["us_por_deshacer"] = 1e6 * deshacer / pasos;
    estado.counters["us_por_trazo"] = 1e6 * pintar / pasos;
    estado.counters["deshacer_frente_a_trazo"] = deshacer / pintar;
    fs::remove_all(c);
}
BENCHMARK(trazos_y_deshacer_todo)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
