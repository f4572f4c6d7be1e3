// What the window costs, beside a bare SDL window built with the benchmark (ventana_desnuda),
// both run alternately under a private Xvfb server: start to the first frame shown, peak RSS,
// threads, idle CPU over 10 s; then what presenting costs the editor's machine in this process:
// a full frame at scales 1, 2 and 4, a 32 x 32 change, and the share of a core a palette fade
// (128 retraces) takes, alone and with the pointer moving all through it. Run it as
// build/bench/bench_ventana (no display needed; it takes about two minutes).
#include "bench/pantalla_de_prueba.h"
#include "platform/bios/dos.h"
#include "platform/video/graficos.h"
#include "platform/core/maquina.h"
#include "platform/backends/sdl/sdl.h"
#include "toolkit/paleta.h"
#include "tests/proceso_x.h"

#include <SDL_syswm.h>
#include <X11/Xutil.h>
#include <dirent.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <atomic>
#include <thread>
#include <ctime>
#include <vector>

namespace {

using reloj = std::chrono::steady_clock;
using prueba_x::proceso;
using prueba_x::servidor_x;

constexpr int VECES = 5; // runs of each program that stay for the idle figures; medians are shown
constexpr int VECES_ARRANQUE =
    15; // runs of each program for the start-up figure alone (a noisy one)
constexpr int SEGUNDOS_OCIOSOS = 10;

struct medida {
    double arranque_ms = 0, rss_mib = 0, hilos = 0, ocioso_pct = 0;
};

double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Nanoseconds every thread of the process has run, from the scheduler's own count.
double ns_de_cpu(pid_t pid) {
    double total = 0;
    const std::string carpeta = "/proc/" + std::to_string(pid) + "/task";
    DIR* d = opendir(carpeta.c_str());
    if (d == nullptr) return 0;
    while (dirent* e = readdir(d)) {
        if (e->d_name[0] == '.') continue;
        std::ifstream f(carpeta + "/" + e->d_name + "/schedstat");
        double ns = 0;
        if (f >> ns) total += ns;
    }
    closedir(d);
    return total;
}

int hilos(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/status");
    for (std::string l; std::getline(f, l);)
        if (l.rfind("Threads:", 0) == 0) return std::atoi(l.c_str() + 8);
    return 0;
}

// The window's pixel (x, y) is no longer black: the program has shown its first frame.
bool muestra_algo(Display* d, Window w, int x, int y) {
    XImage* img = XGetImage(d, w, x, y, 1, 1, AllPlanes, ZPixmap);
    if (img == nullptr) return false;
    const bool algo = (XGetPixel(img, 0, 0) & 0xFFFFFF) != 0;
    XDestroyImage(img);
    return algo;
}

// One run of `programa`: `titulo` is its window's, (x, y) a pixel its first frame shows in colour.
// With `solo_arranque` it is closed as soon as its first frame shows.
bool mide(servidor_x& x, const std::vector<std::string>& programa,
          const std::vector<std::string>& entorno, const char* titulo, int px, int py,
          bool solo_arranque, medida& m) {
    proceso p;
    std::vector<std::string> poner = entorno;
    poner.push_back("DISPLAY=" + x.nombre);
    const auto t0 = reloj::now();
    if (!p.arranca(programa, {"QUORREL_SCALE", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}, poner))
        return false;
    Window w = 0;
    while (reloj::now() - t0 < std::chrono::seconds(10)) {
        if (w == 0) w = x.busca(DefaultRootWindow(x.d), titulo);
        if (w != 0 && muestra_algo(x.d, w, px, py)) break;
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    m.arranque_ms = std::chrono::duration<double, std::milli>(reloj::now() - t0).count();
    if (w == 0) return false;
    if (!solo_arranque) {
        std::this_thread::sleep_for(
            std::chrono::milliseconds(1500)); // past the machine's first idle second
        m.hilos = hilos(p.pid);
        const double cpu0 = ns_de_cpu(p.pid);
        const auto t1 = reloj::now();
        std::this_thread::sleep_for(std::chrono::seconds(SEGUNDOS_OCIOSOS));
        const double pared = std::chrono::duration<double, std::nano>(reloj::now() - t1).count();
        m.ocioso_pct = 100 * (ns_de_cpu(p.pid) - cpu0) / pared;
    }
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = XInternAtom(x.d, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(x.d, "WM_DELETE_WINDOW", False));
    XSendEvent(x.d, w, False, NoEventMask, &ev);
    XSync(x.d, False);
    p.termina(5000);
    m.rss_mib = static_cast<double>(p.uso.ru_maxrss) / 1024;
    return true;
}

double ms_de_cpu_de_este_hilo() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct presentacion {
    double pared_ms, cpu_ms; // by the clock (the copy to the X server included, as SDL waits for
                             // it); of this thread
};

// What one present takes (medians of `veces`), what is changed before each being `cambia(i)`.
template <typename F> presentacion mide_presentacion(int veces, F cambia) {
    std::vector<double> pared, cpu;
    for (int i = 0; i < veces; ++i) {
        cambia(i);
        const double c = ms_de_cpu_de_este_hilo();
        const auto t = reloj::now();
        maquina::presenta_ya();
        pared.push_back(std::chrono::duration<double, std::milli>(reloj::now() - t).count());
        cpu.push_back(ms_de_cpu_de_este_hilo() - c);
    }
    return presentacion{mediana(pared), mediana(cpu)};
}

// The share of a core (in %) the machine's thread takes for a fade of 128 retraces; with
// `moviendo`, another X client moves the pointer over the window every 25 ms all through it.
double fundido_pct(const std::string& pantalla, bool moviendo) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    SDL_GetWindowWMInfo(maquina::sdl::ventana_abierta(), &info);
    const Window w = info.info.x11.window;
    std::atomic<bool> sigue{moviendo};
    std::thread mano([&] {
        if (!sigue) return;
        Display* d = XOpenDisplay(pantalla.c_str());
        for (int i = 0; d != nullptr && sigue; ++i) {
            XWarpPointer(d, None, w, 0, 0, 0, 0, 100 + (i * 37) % 400, 100 + (i * 53) % 300);
            XSync(d, False);
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        if (d != nullptr) XCloseDisplay(d);
    });
    const double cpu0 = ms_de_cpu_de_este_hilo();
    const auto t0 = reloj::now();
    desmaterializar();
    const double pared = std::chrono::duration<double, std::milli>(reloj::now() - t0).count();
    const double cpu = ms_de_cpu_de_este_hilo() - cpu0;
    sigue = false;
    mano.join();
    return 100 * cpu / pared;
}

} // namespace

int main() {
    // Static, so it outlives the machine, which closes its window when the program ends.
    static servidor_x x;
    if (!x.arranca(2600, 2000)) {
        std::fprintf(stderr, "bench_ventana: Xvfb did not start\n");
        return 1;
    }
    // The sound device stays out of it: the editor opens one only for a tone.
    const std::vector<std::string> desnuda_env = {"SDL_AUDIODRIVER=dummy"};
    const std::vector<std::string> editor_env = {"SDL_AUDIODRIVER=dummy", "QUORREL_VIDEO=sdl",
                                                 "QUORREL_SCALE=1",
                                                 std::string("QUORREL_C=") + QUORREL_PICTURES};
    std::vector<double> a[2], r[2], h[2], o[2];
    for (int vez = 0; vez < VECES_ARRANQUE; ++vez) {
        for (int cual = 0; cual < 2; ++cual) {
            const bool completa = vez < VECES;
            medida m;
            const bool bien = cual == 0 ? mide(x, {VENTANA_DESNUDA_BIN}, desnuda_env,
                                               "Ventana desnuda", 630, 475, !completa, m)
                                        : mide(x, {QUOREDIT_BIN}, editor_env, "Quorrel Editor 1.0",
                                               630, 475, !completa, m);
            if (!bien) {
                std::fprintf(stderr, "bench_ventana: %s showed no window\n",
                             cual == 0 ? "the bare window" : "the editor");
                return 1;
            }
            a[cual].push_back(m.arranque_ms);
            if (!completa) continue;
            r[cual].push_back(m.rss_mib);
            h[cual].push_back(m.hilos);
            o[cual].push_back(m.ocioso_pct);
        }
    }
    std::printf("medians of %d runs (start-up: of %d), the two programs in turn, one Xvfb server, "
                "640 x 480 windows\n\n",
                VECES, VECES_ARRANQUE);
    std::printf("| program | start to first frame | peak RSS | threads | idle CPU (%d s) |\n",
                SEGUNDOS_OCIOSOS);
    std::printf("|---|---|---|---|---|\n");
    const char* nombres[2] = {"bare SDL2 window", "the editor"};
    for (int cual = 0; cual < 2; ++cual)
        std::printf("| %s | %.0f ms | %.1f MiB | %.0f | %.2f %% |\n", nombres[cual],
                    mediana(a[cual]), mediana(r[cual]), mediana(h[cual]), mediana(o[cual]));
    std::printf("| editor / bare | %.2f | %.2f | %+.0f | %+.2f points |\n\n",
                mediana(a[1]) / mediana(a[0]), mediana(r[1]) / mediana(r[0]),
                mediana(h[1]) - mediana(h[0]), mediana(o[1]) - mediana(o[0]));

    // Presenting, in this process, on the same server.
    setenv("DISPLAY", x.nombre.c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::printf("| present (median of 200) | scale 1 | scale 2 | scale 4 |\n|---|---|---|---|\n");
    presentacion entero[3], cuadro[3];
    double solo_envio[3], fundido[3], fundido_moviendo[3];
    const int escalas[3] = {1, 2, 4};
    for (int i = 0; i < 3; ++i) {
        setenv("QUORREL_SCALE", std::to_string(escalas[i]).c_str(), 1);
        maquina::arranca_con(maquina::backend_sdl());
        pinta_bandas_y_puntero();
        maquina::presenta_ya();
        // A colour-table write changes every pixel's colour: the whole frame goes.
        entero[i] = mide_presentacion(200, [](int n) {
            dos::outportb(0x3C8, 1);
            dos::outportb(0x3C9, static_cast<unsigned char>(n & 63));
            dos::outportb(0x3C9, 0);
            dos::outportb(0x3C9, 42);
        });
        cuadro[i] = mide_presentacion(200, [](int n) {
            setfillstyle(RELLENO_SOLIDO, n % 16);
            bar(300, 200, 331, 231);
        });
        // The baseline: SDL sending the whole window surface to the server, nothing drawn.
        std::vector<double> v;
        for (int n = 0; n < 200; ++n) {
            const auto t = reloj::now();
            SDL_UpdateWindowSurface(maquina::sdl::ventana_abierta());
            v.push_back(std::chrono::duration<double, std::milli>(reloj::now() - t).count());
        }
        solo_envio[i] = mediana(v);
        fundido[i] = fundido_pct(x.nombre, false);
        fundido_moviendo[i] = fundido_pct(x.nombre, true);
    }
    std::printf("| full frame | %.2f ms | %.2f ms | %.2f ms |\n", entero[0].pared_ms,
                entero[1].pared_ms, entero[2].pared_ms);
    std::printf("| full frame, processor time in this process | %.2f ms | %.2f ms | %.2f ms |\n",
                entero[0].cpu_ms, entero[1].cpu_ms, entero[2].cpu_ms);
    std::printf("| 32 x 32 change | %.3f ms | %.3f ms | %.3f ms |\n", cuadro[0].pared_ms,
                cuadro[1].pared_ms, cuadro[2].pared_ms);
    std::printf(
        "| baseline: the whole surface sent, nothing drawn | %.2f ms | %.2f ms | %.2f ms |\n",
        solo_envio[0], solo_envio[1], solo_envio[2]);
    std::printf("| full frame / baseline | %.2f | %.2f | %.2f |\n",
                entero[0].pared_ms / solo_envio[0], entero[1].pared_ms / solo_envio[1],
                entero[2].pared_ms / solo_envio[2]);
    std::printf("| a fade (128 retraces), share of a core | %.1f %% | %.1f %% | %.1f %% |\n",
                fundido[0], fundido[1], fundido[2]);
    // Each retrace of the fade presents a whole frame; the rest is the wait itself.
    const double pared_del_fundido_ms = 128 * 1000.0 / 60;
    std::printf("| of which presenting its 128 whole frames | %.1f %% | %.1f %% | %.1f %% |\n",
                100 * 128 * entero[0].cpu_ms / pared_del_fundido_ms,
                100 * 128 * entero[1].cpu_ms / pared_del_fundido_ms,
                100 * 128 * entero[2].cpu_ms / pared_del_fundido_ms);
    std::printf("| the same with the pointer moving | %.1f %% | %.1f %% | %.1f %% |\n",
                fundido_moviendo[0], fundido_moviendo[1], fundido_moviendo[2]);
    return 0;
}
