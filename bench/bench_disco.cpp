// Cost of the disk services where the program leans on them: opening an icon file by name
// (every button redraw does, 260 of them to refresh the grid) and listing a folder for the
// file dialog, both in a folder of N host files. Run it as build/bench/bench_disco.
#include "platform/disk/disco.h"
#include "platform/disk/unidades.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// A drive C: of `n` picture files (host names in lower or upper case) and a few folders.
fs::path prepara_unidad(int n, bool mayusculas = false) {
    std::string plantilla = (fs::temp_directory_path() / "bench-disco-XXXXXX").string();
    const fs::path c = ::mkdtemp(plantilla.data());
    for (int i = 0; i < n; ++i) {
        const std::string nombre =
            (mayusculas ? "PIC" : "pic") + std::to_string(i) + (mayusculas ? ".ICC" : ".icc");
        std::ofstream(c / nombre, std::ios::binary) << std::string(2048, '\x11');
    }
    for (int i = 0; i < 8; ++i)
        fs::create_directory(c / ("dir" + std::to_string(i)));
    ::setenv("QUORREL_C", c.c_str(), 1);
    ::unsetenv("QUORREL_A");
    maquina::reinicia_unidades();
    return c;
}

void abre_icono(benchmark::State& estado) {
    // An upper-case host name is found without reading the folder; any other case reads it.
    const fs::path c = prepara_unidad(static_cast<int>(estado.range(0)), estado.range(1) != 0);
    const std::string nombre = "PIC" + std::to_string(estado.range(0) / 2) + ".ICC";
    for (auto _ : estado) {
        std::FILE* f = dos::fopen(nombre.c_str(), "r+b");
        benchmark::DoNotOptimize(f);
        if (f != nullptr) std::fclose(f);
    }
    fs::remove_all(c);
}
BENCHMARK(abre_icono)->ArgsProduct({{20, 200, 2000}, {0, 1}});

void lista_carpeta(benchmark::State& estado) {
    const fs::path c = prepara_unidad(static_cast<int>(estado.range(0)));
    for (auto _ : estado) {
        int n = 0;
        dos::find_t f;
        for (unsigned r = dos::_dos_findfirst("*.*", dos::A_CARPETA, &f); r == 0 && n < 200;
             r = dos::_dos_findnext(&f))
            ++n;
        benchmark::DoNotOptimize(n);
    }
    fs::remove_all(c);
}
BENCHMARK(lista_carpeta)->Arg(20)->Arg(200)->Arg(2000);

} // namespace

BENCHMARK_MAIN();
