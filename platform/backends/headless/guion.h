// The headless machine's input script: its commands read from text. The backend
// (sin_ventana.cpp) runs them; the parser is kept apart so a fuzzer and the checks read a
// script exactly as an opening does.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace maquina::sin_ventana {

enum class orden {
    mover,
    pulsar,
    soltar,
    clic,
    rueda,
    tecla,
    espera,
    foto,
    soltado,
    oculta,
    portapapeles
};

struct comando {
    orden que;
    int linea = 0;
    int x = 0, y = 0;
    unsigned botones = 0;
    unsigned mayusculas = 0; // click and press: the shift keys held with them (dos::mayusculas)
    int rueda = 0;           // wheel steps, away from the user positive
    std::string teclas;      // DOS key codes
    std::uint64_t micros = 0;
    std::string archivo; // a shot's, a dropped file's, the clipboard's host path
    bool cargar = false; // clipboard: load the file into it, else save it into the file
};

// The whole script, or "QUORREL_SCRIPT line N: <what is wrong>".
std::string lee_guion(const std::string& texto, std::vector<comando>& guion);
// `s` read as a whole number within [minimo, maximo]; false when it is not one.
bool entero(const std::string& s, long long minimo, long long maximo, long long& v);

} // namespace maquina::sin_ventana
