// Host cost of the palette effects on the headless machine: loading a whole palette (768
// port writes) and the full 128-frame fade, whose frames pass on the virtual clock, so what
// is measured is the work alone. Run it as build/bench/bench_paleta.
#include "toolkit/paleta.h"

#include "platform/video/graficos.h"
#include "platform/backends/headless/sin_ventana.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>

namespace {

void arranca() {
    ::setenv("QUORREL_VIDEO", "headless", 1);
    prueba::arranca("");
    std::int16_t controlador = 0, modo = 0;
    initgraph(&controlador, &modo, "");
}

void carga_paleta(benchmark::State& estado) {
    arranca();
    unsigned char pal[TAM_PALETA];
    coolpal(pal);
    for (auto _ : estado) {
        setpal(pal);
        benchmark::ClobberMemory();
    }
    estado.SetItemsProcessed(estado.iterations() * TAM_PALETA);
}
BENCHMARK(carga_paleta);

void fundido_completo(benchmark::State& estado) {
    arranca();
    for (auto _ : estado)
        desmaterializar();
}
BENCHMARK(fundido_completo)->Unit(benchmark::kMicrosecond);

void linea_biselada(benchmark::State& estado) {
    arranca();
    for (auto _ : estado)
        linea(0, 100, ANCHO_PANTALLA - 1, 100, 0);
}
BENCHMARK(linea_biselada);

} // namespace

BENCHMARK_MAIN();
