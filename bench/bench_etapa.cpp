// What the etapa tool costs: `etapa png` on one stage as a whole process beside a plain copy
// of the same stage (cp) as its baseline, and beside Tiled's tmxrasterizer drawing the same map
// from the same pictures when it is installed (Debian's `tiled`); drawing one stage in-process (and
// turning it into a PNG file's bytes) beside copying the screen's bytes; `etapa hoja` of 1,000
// stages as a whole process. Run it as build/bench/bench_etapa; ratios of medians are in the
// counters.
#include "tools/etapas.h"

#include <benchmark/benchmark.h>

#include <algorithm>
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

double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// One iteration: the command, then its baseline; the medians of their times, and their ratio,
// go in counters (a busy machine's slow moments would sway means).
void proceso_frente_a(benchmark::State& estado, const std::vector<std::string>& orden,
                      const std::vector<std::string>& base) {
    std::vector<double> t_orden, t_base;
    for (auto _ : estado) {
        t_orden.push_back(ejecuta(orden));
        estado.SetIterationTime(t_orden.back());
        t_base.push_back(ejecuta(base));
    }
    estado.counters["median_ms"] = 1000 * mediana(t_orden);
    estado.counters["baseline_ms"] = 1000 * mediana(t_base);
    estado.counters["x_baseline"] = mediana(t_orden) / mediana(t_base);
}

void png_proceso(benchmark::State& estado) {
    const fs::path c = prepara_etapas(1);
    const std::string etapa = (c / "etapa0.001").string(), salida = (c / "etapa0.png").string();
    proceso_frente_a(estado, {QUORREL_ETAPA_BIN, "png", etapa, salida, "-d", QUORREL_PICTURES},
                     {"/bin/cp", etapa, (c / "copia.001").string()});
    fs::remove_all(c);
}
BENCHMARK(png_proceso)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

// The same stage as a Tiled map of the same pictures: a tile set of the 37 cells in one row,
// and the grid's codes as its tiles (code 0, an empty cell, as no tile).
void prepara_mapa(const fs::path& c, const fs::path& etapa_ruta) {
    etapas::prepara_maquina();
    etapas::dibujos d{};
    etapas::carga_dibujos(QUORREL_PICTURES, d);
    png::imagen juego;
    juego.ancho = (ULTIMO_CODIGO + 1) * LADO_CELDA;
    juego.alto = LADO_CELDA;
    juego.pixeles.resize(static_cast<std::size_t>(juego.ancho) * juego.alto);
    for (int codigo = 0; codigo <= ULTIMO_CODIGO; ++codigo)
        for (int i = 0; i < LADO_CELDA; ++i)
            std::copy_n(
                &d.celda[codigo][i * LADO_CELDA], LADO_CELDA,
                &juego.pixeles[static_cast<std::size_t>(i) * juego.ancho + codigo * LADO_CELDA]);
    if (!png::escribe((c / "celdas.png").string(), juego).empty()) std::abort();
    etapa e{};
    if (!etapas::lee_etapa(etapa_ruta.string(), e).empty()) std::abort();
    std::ofstream m(c / "etapa0.tmx");
    m << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.8\" "
         "orientation=\"orthogonal\" renderorder=\"right-down\" width=\""
      << COLUMNAS << "\" height=\"" << FILAS << "\" tilewidth=\"" << LADO_CELDA
      << "\" tileheight=\"" << LADO_CELDA << "\" infinite=\"0\">\n"
      << " <tileset firstgid=\"1\" name=\"celdas\" tilewidth=\"" << LADO_CELDA << "\" tileheight=\""
      << LADO_CELDA << "\" tilecount=\"" << ULTIMO_CODIGO + 1 << "\" columns=\""
      << ULTIMO_CODIGO + 1 << "\">\n  <image source=\"celdas.png\" width=\"" << juego.ancho
      << "\" height=\"" << juego.alto << "\"/>\n </tileset>\n"
      << " <layer id=\"1\" name=\"rejilla\" width=\"" << COLUMNAS << "\" height=\"" << FILAS
      << "\">\n  <data encoding=\"csv\">";
    for (int r = 0; r < FILAS; ++r)
        for (int k = 0; k < COLUMNAS; ++k)
            m << (r + k > 0 ? "," : "") << (e.matriz[r][k] > 0 ? e.matriz[r][k] + 1 : 0);
    m << "</data>\n </layer>\n</map>\n";
}

void png_frente_a_tmxrasterizer(benchmark::State& estado, const std::string& tmxrasterizer) {
    const fs::path c = prepara_etapas(1);
    const std::string etapa = (c / "etapa0.001").string(), salida = (c / "etapa0.png").string();
    prepara_mapa(c, etapa);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("XDG_RUNTIME_DIR", c.c_str(), 0); // its own, private as Qt wants it
    proceso_frente_a(estado, {QUORREL_ETAPA_BIN, "png", etapa, salida, "-d", QUORREL_PICTURES},
                     {tmxrasterizer, (c / "etapa0.tmx").string(), (c / "mapa.png").string()});
    fs::remove_all(c);
}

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

// Tiled's rasterizer, when it is on the PATH.
std::string busca_en_ruta(const std::string& programa) {
    const char* ruta = std::getenv("PATH");
    std::string carpetas = ruta == nullptr ? "" : ruta;
    for (std::size_t desde = 0; desde <= carpetas.size();) {
        const std::size_t dos_puntos = std::min(carpetas.find(':', desde), carpetas.size());
        const fs::path p = fs::path(carpetas.substr(desde, dos_puntos - desde)) / programa;
        if (::access(p.c_str(), X_OK) == 0) return p.string();
        desde = dos_puntos + 1;
    }
    return {};
}

} // namespace

int main(int argc, char** argv) {
    if (const std::string tmx = busca_en_ruta("tmxrasterizer"); !tmx.empty())
        benchmark::RegisterBenchmark("png_frente_a_tmxrasterizer", png_frente_a_tmxrasterizer, tmx)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(50);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
