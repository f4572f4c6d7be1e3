// What every fuzz target shares: a private drive C: folder, files written into it, a fresh
// headless machine in graphics mode, and a check that stops the run with a reason.
#pragma once

#include "platform/video/graficos.h"
#include "platform/backends/headless/sin_ventana.h"
#include "platform/disk/unidades.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fuzz {

// A folder of this process's own under the temporary folder, made on first use and removed
// when the process ends.
inline const std::filesystem::path& carpeta_propia() {
    static const std::filesystem::path carpeta = [] {
        std::string plantilla =
            (std::filesystem::temp_directory_path() / "quorrel_fuzz_XXXXXX").string();
        if (mkdtemp(plantilla.data()) == nullptr) std::abort();
        return std::filesystem::path(plantilla);
    }();
    // Registered once the path is made, so it runs before the path is destroyed.
    static const int quitada_al_salir = std::atexit([] {
        std::error_code ignorado;
        std::filesystem::remove_all(carpeta_propia(), ignorado);
    });
    (void)quitada_al_salir;
    return carpeta;
}

inline void escribe(const std::filesystem::path& ruta, const std::uint8_t* datos,
                    std::size_t largo) {
    std::ofstream(ruta, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(datos), static_cast<std::streamsize>(largo));
}

inline std::vector<std::uint8_t> lee(const std::filesystem::path& ruta) {
    std::ifstream f(ruta, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// A fault the fuzzer must report: named on standard error, then the run stops.
inline void exige(bool cierto, const char* que) {
    if (cierto) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", que);
    std::abort();
}

// A fresh headless machine in graphics mode (a black screen) on the script `guion`, with
// drive C: at `c`.
inline void arranca(const std::filesystem::path& c, const std::string& guion = "") {
    setenv("QUORREL_VIDEO", "headless", 1);
    setenv("QUORREL_C", c.c_str(), 1);
    unsetenv("QUORREL_A");
    maquina::reinicia_unidades();
    prueba::arranca(guion);
    std::int16_t controlador = 0, modo = 0;
    initgraph(&controlador, &modo, "");
}

// The screen as the machine shows it, 0x00RRGGBB row by row (read whole: far cheaper than
// pixel by pixel under the fuzzer's instrumentation).
inline std::vector<std::uint32_t> pantalla() {
    int ancho = 0, alto = 0;
    return prueba::imagen(ancho, alto);
}

// A screen of colour numbers as the machine at power-on shows it.
inline std::vector<std::uint32_t> como_se_ve(const std::vector<std::uint8_t>& colores) {
    static const std::vector<std::uint32_t> rgb = [] {
        std::vector<std::uint32_t> tabla(16);
        for (int c = 0; c < 16; ++c) {
            putpixel(0, 0, c);
            tabla[static_cast<std::size_t>(c)] = pantalla()[0];
        }
        return tabla;
    }();
    std::vector<std::uint32_t> vista(colores.size());
    for (std::size_t i = 0; i < colores.size(); ++i)
        vista[i] = rgb[colores[i] & 15];
    return vista;
}

} // namespace fuzz
