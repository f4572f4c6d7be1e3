// A small program of the machine's own, run in a real window by test_ventana_sdl: draws bars of
// known colours and a text (ventana_sdl.h), shows the pointer, and reports on standard output what
// it reads of the mouse and keyboard. Keys: 't' switches to text mode and writes four full
// blocks at the top left; 'g' reports the GL libraries mapped into the process; 'f' runs the
// palette fade and reports its wall and CPU time; 's' sounds a 100 ms tone and reports how
// long starting it took; Esc ends it; it gives up after 20 seconds. Reports go through C's
// stdout, not std::cout, which the machine also draws on its screen.
#include "tests/window/ventana_sdl.h"

#include "platform/bios/dos.h"
#include "toolkit/paleta.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <string>

namespace {

dos::REGS raton(std::uint16_t funcion) {
    dos::REGS r{};
    r.ax = funcion;
    dos::REGS salida{};
    dos::int86(0x33, &r, &salida);
    return salida;
}

void informa(const char* linea) {
    std::printf("%s\n", linea);
    std::fflush(stdout);
}

double cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double ms_desde(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

// Every mapped file of a GL stack: "gl PATH" for each, then "gl N" with their count.
void informa_gl() {
    std::ifstream mapas("/proc/self/maps");
    const char* partes[] = {"libGL",         "libEGL",  "libOpenGL", "libGLX",
                            "libGLdispatch", "_dri.so", "libLLVM",   "libgallium"};
    int n = 0;
    for (std::string l; std::getline(mapas, l);) {
        for (const char* p : partes)
            if (l.find(p) != std::string::npos) {
                informa(("gl " + l.substr(l.rfind(' ') + 1)).c_str());
                ++n;
                break;
            }
    }
    informa(("gl " + std::to_string(n)).c_str());
}

} // namespace

int main() {
    ventana_prueba::dibuja();
    raton(1);
    informa("listo");

    auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int x = -1, y = -1, botones = -1;
    char linea[64];
    while (std::chrono::steady_clock::now() < fin) {
        dos::REGS r = raton(3);
        if (r.cx != x || r.dx != y || r.bx != botones) {
            x = r.cx;
            y = r.dx;
            botones = r.bx;
            std::snprintf(linea, sizeof linea, "raton %d %d %d", x, y, botones);
            informa(linea);
        }
        if (dos::kbhit() == 0) continue;
        int tecla = dos::getch();
        std::snprintf(linea, sizeof linea, "tecla %d", tecla);
        informa(linea);
        if (tecla == 27) return 0;
        if (tecla == 'g') informa_gl();
        if (tecla == 'f') {
            const auto t = std::chrono::steady_clock::now();
            const double cpu = cpu_ms();
            desmaterializar();
            std::snprintf(linea, sizeof linea, "fundido %.0f %.1f", ms_desde(t), cpu_ms() - cpu);
            informa(linea);
        }
        if (tecla == 's') {
            const auto t = std::chrono::steady_clock::now();
            dos::sound(440);
            const double arranque = ms_desde(t);
            dos::delay(100);
            dos::nosound();
            std::snprintf(linea, sizeof linea, "tono %.1f %.0f", arranque, ms_desde(t));
            informa(linea);
        }
        if (tecla == 't') {
            dos::REGS texto{};
            texto.ax = 3;
            dos::int86(0x10, &texto, &texto);
            std::cout << "\xDB\xDB\xDB\xDB" << std::endl;
            informa("modo texto");
        }
    }
    return 1;
}
