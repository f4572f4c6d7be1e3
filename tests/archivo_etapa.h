// Stage files as the tests see them on the host: read whole, found by their DOS name, and
// built from the stage file's layout alone.
#pragma once

#include "editor/etapa.h"

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace archivo_etapa {

namespace fs = std::filesystem;
using bytes = std::vector<unsigned char>;

inline bytes lee_archivo(const fs::path& ruta) {
    std::ifstream f(ruta, std::ios::binary);
    return bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

inline std::string mayusculas(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The file of the folder whose name is `nombre` in any case ("" when none is).
inline fs::path busca(const fs::path& carpeta, const std::string& nombre) {
    for (const auto& e : fs::directory_iterator(carpeta))
        if (mayusculas(e.path().filename().string()) == mayusculas(nombre)) return e.path();
    return {};
}

// The stage file the cells make, built from its layout alone: the cell in slot k is row
// k mod 13, column k div 13, at offset 40 r + 2 c, low byte first.
inline bytes etapa_con(std::initializer_list<std::pair<int, std::int16_t>> celdas) {
    bytes b(BYTES_ETAPA, 0);
    for (const auto& [slot, codigo] : celdas) {
        const int desplazamiento = 40 * (slot % 13) + 2 * (slot / 13);
        b[desplazamiento] = static_cast<unsigned char>(static_cast<std::uint16_t>(codigo) & 0xFF);
        b[desplazamiento + 1] = static_cast<unsigned char>(static_cast<std::uint16_t>(codigo) >> 8);
    }
    return b;
}

} // namespace archivo_etapa
