// Cost of the SDL window backend: what an idle editor costs of one core and how soon a pointer
// move shows on screen (bench_ventana measures presenting). Needs a display: run it as
//   xvfb-run -a -s "-screen 0 1600x1200x24" build/bench/bench_sdl
#include "bench/pantalla_de_prueba.h"
#include "platform/core/backend.h"
#include "platform/bios/dos.h"
#include "platform/backends/sdl/sdl.h"

#include <SDL_syswm.h>
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>

namespace {

using reloj_pared = std::chrono::steady_clock;

// Every thread of the process, SDL's own included, counted by the scheduler (not by ticks,
// which miss or overcount short wake-ups).
double segundos_de_cpu() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

dos::REGS lee_raton() {
    dos::REGS r{};
    r.ax = 3;
    dos::REGS salida{};
    dos::int86(0x33, &r, &salida);
    return salida;
}

// The machine in graphics mode on the SDL backend, with a picture and the pointer shown.
bool prepara_maquina() {
    static bool hecho = false;
    if (!hecho) {
        setenv("QUORREL_VIDEO", "sdl", 0);
        pinta_bandas_y_puntero();
        hecho = true;
    }
    return maquina::sdl::ventana_abierta() != nullptr;
}

// The editor's loop with nothing happening: a key poll and a mouse read, over and over.
void BM_editor_ocioso(benchmark::State& state) {
    if (!prepara_maquina()) {
        state.SkipWithError("no SDL window");
        return;
    }
    // The machine sleeps longer once the picture has been still for a second: settle first.
    const auto quieto = reloj_pared::now() + std::chrono::milliseconds(1500);
    while (reloj_pared::now() < quieto) {
        benchmark::DoNotOptimize(dos::kbhit());
        benchmark::DoNotOptimize(lee_raton());
    }
    double cpu = 0, pared = 0, lecturas = 0;
    for (auto _ : state) {
        double cpu0 = segundos_de_cpu();
        auto t0 = reloj_pared::now();
        auto fin = t0 + std::chrono::seconds(3);
        while (reloj_pared::now() < fin) {
            benchmark::DoNotOptimize(dos::kbhit());
            benchmark::DoNotOptimize(lee_raton());
            lecturas += 1;
        }
        cpu += segundos_de_cpu() - cpu0;
        pared += std::chrono::duration<double>(reloj_pared::now() - t0).count();
    }
    state.counters["nucleo_%"] = 100 * cpu / pared;
    state.counters["lecturas_por_s"] = lecturas / pared;
}
BENCHMARK(BM_editor_ocioso)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// A second connection to the X server, as another program moving the pointer would have: a
// warp through SDL's own connection would land in its queue without waking its wait. Xlib is
// loaded at run time so the benchmark links nothing beyond the project.
struct mano_x {
    using abre_t = void* (*)(const char*);
    using mueve_t = int (*)(void*, unsigned long, unsigned long, int, int, unsigned, unsigned, int,
                            int);
    using vacia_t = int (*)(void*);
    void* d = nullptr;
    mueve_t mueve = nullptr;
    vacia_t vacia = nullptr;
    unsigned long ventana = 0;

    bool abre(SDL_Window* w) {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (SDL_GetWindowWMInfo(w, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
            return false;
        ventana = info.info.x11.window;
        void* xlib = dlopen("libX11.so.6", RTLD_NOW);
        if (xlib == nullptr) return false;
        auto abre_pantalla = reinterpret_cast<abre_t>(dlsym(xlib, "XOpenDisplay"));
        mueve = reinterpret_cast<mueve_t>(dlsym(xlib, "XWarpPointer"));
        vacia = reinterpret_cast<vacia_t>(dlsym(xlib, "XFlush"));
        if (abre_pantalla == nullptr || mueve == nullptr || vacia == nullptr) return false;
        d = abre_pantalla(nullptr);
        return d != nullptr;
    }
    void lleva(int x, int y) {
        mueve(d, 0, ventana, 0, 0, 0, 0, x, y);
        vacia(d);
    }
};

// From a real pointer move (made by another X client) to the presented frame that shows the
// arrow there, while the program polls as the editor does.
void BM_puntero_hasta_verse(benchmark::State& state) {
    if (!prepara_maquina()) {
        state.SkipWithError("no SDL window");
        return;
    }
    SDL_Window* ventana = maquina::sdl::ventana_abierta();
    static mano_x mano;
    if (mano.d == nullptr && !mano.abre(ventana)) {
        state.SkipWithError("no second X connection");
        return;
    }
    int ancho = 0, alto = 0;
    SDL_GetWindowSize(ventana, &ancho, &alto);
    int escala = ancho / ANCHO_PANTALLA;
    const maquina::sdl::presentado& visto = maquina::sdl::ultimo_presentado();
    double suma_ms = 0, peor_ms = 0, fotogramas = 0, veces = 0, perdidas = 0;
    int paso = 0;
    for (auto _ : state) {
        int x = 100 + (paso * 37) % 400, y = 100 + (paso * 53) % 300;
        ++paso;
        std::uint64_t antes = visto.fotogramas;
        std::uint64_t desde = maquina::backend_sdl().reloj();
        mano.lleva(x * escala, y * escala);
        auto limite = reloj_pared::now() + std::chrono::seconds(1);
        while (!(visto.puntero_x == x && visto.puntero_y == y && visto.fotogramas > antes) &&
               reloj_pared::now() < limite) {
            benchmark::DoNotOptimize(dos::kbhit());
            benchmark::DoNotOptimize(lee_raton());
        }
        if (visto.puntero_x != x || visto.puntero_y != y) {
            perdidas += 1;
            continue;
        }
        double ms = static_cast<double>(visto.reloj - desde) / 1000.0;
        suma_ms += ms;
        peor_ms = std::max(peor_ms, ms);
        fotogramas += static_cast<double>(visto.fotogramas - antes);
        veces += 1;
    }
    state.counters["ms_medio"] = veces > 0 ? suma_ms / veces : 0;
    state.counters["ms_peor"] = peor_ms;
    state.counters["fotogramas_hasta_verse"] = veces > 0 ? fotogramas / veces : 0;
    state.counters["no_vistos"] = perdidas;
}
BENCHMARK(BM_puntero_hasta_verse)->Iterations(200)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
