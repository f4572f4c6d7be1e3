// What the etapa tool costs: `etapa png` on one stage as a whole process beside a plain copy
// of the same stage (cp) as its baseline; drawing one stage in-process (and turning it into a
// PNG file's bytes) beside copying the screen's bytes; `etapa hoja` of 1,000 stages as a whole
// process. Run it as build/bench/bench_etapa; ratios are in the counters.
#include "tools/etapas.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// A folder of `n` stages of random tiles; each has one creature, as the editor paints them.
fs::path prepara_etapas(int n) {
    std::string plantilla = (fs::temp_directory_path() / "bench-etapa-XXXXXX").string();
    const fs::path c = ::mkdtemp(plantilla.data());
    std::mt19937 azar(14);
    for (int i = 0; i < n; ++i) {
        std::string bytes;
        for (int k = 0; k < CELDAS; ++k) {
            int codigo = static_cast<int>(azar() % 21);
            if (codigo == 0 || k == 7) codigo = k == 7 ? 21 : 0;
            bytes.push_back(static_cast<char>(codigo));
            bytes.push_back('\0');
        }
        std::ofstream(c / ("etapa" + std::to_string(i) + ".001"), std::ios::binary) << bytes;
    }
    return c;
}

// Runs the command to its end; the seconds it took.
double ejecuta(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const auto inicio = std::chrono::steady_clock::now();
    pid_t hijo = 0;
    if (::posix_spawn(&hijo, argv[0], nullptr, nullptr, argv.data(), environ) != 0) std::abort();
    int estado = 0;
    ::waitpid(hijo, &estado, 0);
    if (!WIFEXITED(estado) || WEXITSTATUS(estado) != 0) std::abort();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
}

// One iteration: the command, then its baseline; the ratio of their times goes in a counter.
void proceso_frente_a(benchmark::State& estado, const std::vector<std::string>& orden,
                      const std::vector<std::string>& base) {
    double t_orden = 0, t_base = 0;
    for (auto _ : estado) {
        const double t = ejecuta(orden);
        estado.SetIterationTime(t);
        t_orden += t;
        t_base += ejecuta(base);
    }
    estado.counters["baseline_ms"] = 1000 * t_base / static_cast<double>(estado.iterations());
    estado.counters["x_baseline"] = t_orden / t_base;
}

void png_proceso(benchmark::State& estado) {
    const fs::path c = prepara_etapas(1);
    const std::string etapa = (c / "etapa0.001").string(), salida = (c / "etapa0.png").string();
    proceso_frente_a(estado, {QUORREL_ETAPA_BIN, "png", etapa, salida, "-d", QUORREL_PICTURES},
                     {"/bin/cp", etapa, (c / "copia.001").string()});
    fs::remove_all(c);
}
BENCHMARK(png_proceso)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

void hoja_mil(benchmark::State& estado) {
    const fs::path c = prepara_etapas(1000);
    std::vector<std::string> orden = {QUORREL_ETAPA_BIN, "hoja", (c / "hoja.png").string(), "-d",
                                      QUORREL_PICTURES};
    std::vector<std::string> copia = {"/bin/cp"};
    for (int i = 0; i < 1000; ++i) {
        orden.push_back((c / ("etapa" + std::to_string(i) + ".001")).string());
        copia.push_back(orden.back());
    }
    fs::create_directory(c / "copias");
    copia.push_back((c / "copias").string());
    proceso_frente_a(estado, orden, copia);
    estado.counters["sheet_MB"] = static_cast<double>(fs::file_size(c / "hoja.png")) / 1e6;
    fs::remove_all(c);
}
BENCHMARK(hoja_mil)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

struct en_proceso {
    fs::path c = prepara_etapas(1);
    etapas::dibujos d{};
    etapa e{};
    en_proceso() {
        etapas::prepara_maquina();
        etapas::carga_dibujos(QUORREL_PICTURES, d);
        if (!etapas::lee_etapa((c / "etapa0.001").string(), e).empty()) std::abort();
    }
    ~en_proceso() { fs::remove_all(c); }
};

// The baseline of the drawing: copying the grid's area in RGB.
void copia_pantalla(benchmark::State& estado) {
    std::vector<std::uint32_t> a(640 * 416, 3), b(640 * 416);
    for (auto _ : estado) {
        std::memcpy(b.data(), a.data(), a.size() * sizeof a[0]);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(copia_pantalla)->Unit(benchmark::kMicrosecond);

void dibuja_una_etapa(benchmark::State& estado) {
    en_proceso p;
    for (auto _ : estado)
        benchmark::DoNotOptimize(etapas::dibuja_etapa(p.e, p.d, 1).pixeles.data());
}
BENCHMARK(dibuja_una_etapa)->Unit(benchmark::kMicrosecond);

void etapa_a_bytes_png(benchmark::State& estado) {
    en_proceso p;
    const png::imagen img = etapas::dibuja_etapa(p.e, p.d, 1);
    std::vector<std::uint8_t> bytes;
    for (auto _ : estado) {
        if (!png::codifica(img, bytes).empty()) std::abort();
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(etapa_a_bytes_png)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
