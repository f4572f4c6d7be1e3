// What opening a stage through the file dialog costs: in this process, the open (the dialog up,
// its folder listed, the entry picked, the 260 cells redrawn from their pictures) beside
// drawing the same stage from pictures already in memory; then the whole editor, headless,
// opening the stage twenty times against not opening it at all, for this build and, when its
// path is given, another one (today's build, say) in turn: the time and the system calls
// (counted by strace) of one open. Run it as build/bench/bench_abrir [OTHER_QUOREDIT].
#include "editor/abrir_etapa.h"
#include "editor/editor.h"
#include "editor/etapa.h"
#include "editor/globales.h"
#include "editor/herramientas.h"
#include "platform/video/graficos.h"
#include "platform/backends/headless/sin_ventana.h"
#include "toolkit/iconos.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using reloj = std::chrono::steady_clock;

constexpr int VECES = 200;                               // opens timed in this process
constexpr int ABRE_VECES = 20;                           // opens in one run of the editor
constexpr int VUELTAS = 9;                               // runs of each kind, interleaved
const char* const ABRE = "click 476 456\nclick 70 75\n"; // the open tool, then the first entry
const char* const SALE = "key esc\nkey enter\n";

double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// A drive C: with the built pictures and one stage as stages mostly are: empty cells, a floor
// of bricks, some leaves and the creature.
fs::path prepara_unidad() {
    std::string plantilla = (fs::temp_directory_path() / "bench-abrir-XXXXXX").string();
    const fs::path c = ::mkdtemp(plantilla.data());
    for (const fs::directory_entry& e : fs::directory_iterator(QUORREL_PICTURES))
        fs::copy_file(e.path(), c / e.path().filename());
    etapa e{};
    for (int columna = 0; columna < COLUMNAS; ++columna) {
        e.matriz[FILAS - 1][columna] = static_cast<std::int16_t>(10 + columna % 8); // bricks
        if (columna % 4 == 1) e.matriz[FILAS - 4][columna] = 1;                     // leaves
    }
    e.matriz[FILAS - 2][3] = 21; // the creature
    unsigned char bytes[BYTES_ETAPA];
    bytes_de_etapa(e, bytes);
    std::ofstream(c / "ETAPA1.001", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes), sizeof bytes);
    ::setenv("QUORREL_VIDEO", "headless", 1);
    ::unsetenv("QUORREL_A");
    return c;
}

struct en_proceso {
    double abre_ms = 0, dibuja_ms = 0;
};

en_proceso mide_en_proceso() {
    std::string guion;
    for (int i = 0; i < VECES; ++i)
        guion += "click 70 75\n";
    prueba::arranca(guion);
    std::int16_t controlador = 0, modo = 0;
    initgraph(&controlador, &modo, "");
    dispone_pantalla();
    toma_camino();
    std::vector<double> abre, dibuja;
    for (int i = 0; i < VECES; ++i) {
        const auto t = reloj::now();
        abrir_etapa(nullptr);
        abre.push_back(std::chrono::duration<double, std::milli>(reloj::now() - t).count());
    }
    // The same cells from records read beforehand: each one's black square and its picture.
    std::map<std::int16_t, reg> leidos;
    for (int k = 0; k < CELDAS; ++k) {
        char nombre[20];
        const std::int16_t codigo = arreglo[k].inttag2;
        if (icono_de_codigo(codigo, nombre) && !leidos.count(codigo) &&
            !lee_icono(nombre, leidos[codigo]))
            leidos.erase(codigo);
    }
    for (int i = 0; i < VECES; ++i) {
        const auto t = reloj::now();
        for (int k = 0; k < CELDAS; ++k) {
            const coordenada& z = arreglo[k].coord;
            setfillstyle(RELLENO_SOLIDO, 0);
            bar(z.x1, z.y1, z.x2 - 1, z.y2 - 1);
            const auto r = leidos.find(arreglo[k].inttag2);
            if (r != leidos.end()) dibuja_registro(z.x1, z.y1, r->second);
        }
        dibuja.push_back(std::chrono::duration<double, std::milli>(reloj::now() - t).count());
    }
    return {mediana(abre), mediana(dibuja)};
}

// Runs the command to its end, its output dropped; the seconds it took.
double ejecuta(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t acciones;
    posix_spawn_file_actions_init(&acciones);
    posix_spawn_file_actions_addopen(&acciones, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&acciones, 2, "/dev/null", O_WRONLY, 0);
    const auto inicio = reloj::now();
    pid_t hijo = 0;
    if (::posix_spawnp(&hijo, argv[0], &acciones, nullptr, argv.data(), environ) != 0) std::abort();
    int estado = 0;
    ::waitpid(hijo, &estado, 0);
    posix_spawn_file_actions_destroy(&acciones);
    if (!WIFEXITED(estado) || WEXITSTATUS(estado) != 0) {
        std::fprintf(stderr, "%s ended badly\n", argv[0]);
        std::exit(1);
    }
    return std::chrono::duration<double>(reloj::now() - inicio).count();
}

// The system calls strace counts for one run, by name.
std::map<std::string, double> llamadas(const std::string& editor, const fs::path& informe) {
    ejecuta({"strace", "-f", "-c", "-o", informe.string(), "--", editor});
    std::map<std::string, double> n;
    std::ifstream f(informe);
    for (std::string linea; std::getline(f, linea);) {
        std::istringstream campos(linea);
        std::vector<std::string> w;
        for (std::string p; campos >> p;)
            w.push_back(p);
        if (w.size() < 5 || w.back() == "total" || w[0].find_first_not_of("0123456789.") == 0)
            continue;
        n[w.back()] += std::atof(w[3].c_str());
    }
    return n;
}

struct por_apertura {
    double ms = 0, llamadas = 0;
    std::map<std::string, double> de_cada;
};

} // namespace

// Stage folders made beforehand, one for each run: a run's own dumps would leave the folder
// just changed for the next one.
std::vector<fs::path> carpetas;

fs::path estrena_carpeta() {
    const fs::path c = carpetas.back();
    carpetas.pop_back();
    ::setenv("QUORREL_C", c.c_str(), 1);
    return c;
}

int main(int argc, char** argv) {
    std::vector<std::string> editores = {QUOREDIT_BIN};
    if (argc > 1) editores.push_back(fs::absolute(argv[1]).string());
    for (std::size_t i = 0; i < 1 + 2 * (VUELTAS + 1) * editores.size(); ++i)
        carpetas.push_back(prepara_unidad());
    const fs::path c = estrena_carpeta();
    const fs::path sin_abrir = c.string() + "-0.guion", abriendo = c.string() + "-n.guion";
    std::ofstream(sin_abrir) << SALE;
    {
        std::ofstream g(abriendo);
        for (int i = 0; i < ABRE_VECES; ++i)
            g << ABRE;
        g << SALE;
    }

    // A stage folder is seldom changed: the machine keeps a listing only of a folder left alone
    // for two seconds (its change stamps may not tell a change within the same tick).
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const en_proceso p = mide_en_proceso();
    std::printf("in this process, median of %d:\n", VECES);
    std::printf("  open through the dialog       %8.3f ms\n", p.abre_ms);
    std::printf("  the same stage from memory    %8.3f ms   open / memory %.0f\n", p.dibuja_ms,
                p.abre_ms / p.dibuja_ms);

    std::vector<std::vector<double>> t0(editores.size()), tn(editores.size());
    for (int v = 0; v < VUELTAS; ++v)
        for (std::size_t e = 0; e < editores.size(); ++e)
            for (const fs::path& guion : {sin_abrir, abriendo}) {
                ::setenv("QUORREL_SCRIPT", guion.c_str(), 1);
                const fs::path suya = estrena_carpeta();
                (guion == sin_abrir ? t0 : tn)[e].push_back(1000 * ejecuta({editores[e]}));
                fs::remove_all(suya);
            }
    std::vector<por_apertura> a(editores.size());
    for (std::size_t e = 0; e < editores.size(); ++e) {
        a[e].ms = (mediana(tn[e]) - mediana(t0[e])) / ABRE_VECES;
        ::setenv("QUORREL_SCRIPT", sin_abrir.c_str(), 1);
        fs::path suya = estrena_carpeta();
        const auto base = llamadas(editores[e], c.string() + "-0.strace");
        fs::remove_all(suya);
        ::setenv("QUORREL_SCRIPT", abriendo.c_str(), 1);
        suya = estrena_carpeta();
        a[e].de_cada = llamadas(editores[e], c.string() + "-n.strace");
        fs::remove_all(suya);
        for (auto& [nombre, n] : a[e].de_cada) {
            const auto b = base.find(nombre);
            n = (n - (b == base.end() ? 0 : b->second)) / ABRE_VECES;
            a[e].llamadas += n;
        }
    }
    std::printf("the editor, headless, one open (runs of %d opens against none, medians of %d):\n",
                ABRE_VECES, VUELTAS);
    for (std::size_t e = 0; e < editores.size(); ++e) {
        std::printf("  %-28s %8.3f ms  %6.0f system calls:", e == 0 ? "this build" : argv[1],
                    a[e].ms, a[e].llamadas);
        for (const char* nombre : {"newfstatat", "getdents64", "openat", "read", "write"}) {
            const auto n = a[e].de_cada.find(nombre);
            std::printf(" %s %.0f", nombre, n == a[e].de_cada.end() ? 0.0 : n->second);
        }
        std::printf("\n");
    }
    if (editores.size() > 1)
        std::printf("  this build / the other: time %.2f, system calls %.2f\n", a[0].ms / a[1].ms,
                    a[0].llamadas / a[1].llamadas);
    for (const char* sufijo : {"-0.guion", "-n.guion", "-0.strace", "-n.strace"})
        fs::remove(c.string() + sufijo);
    fs::remove_all(c);
}
