// The way out: every exit goes through std::exit, whose handlers are the ones al_salir gives;
// and the one keeping of what is unsaved that a backend may ask for before.
#include "platform/core/salida.h"

#include <cstdlib>

void salida::termina(int estado) {
    std::exit(estado);
}

bool salida::al_salir(void (*accion)()) {
    return std::atexit(accion) == 0;
}

namespace {

void (*conservar)() = nullptr;

} // namespace

void salida::al_conservar(void (*accion)()) {
    conservar = accion;
}

void salida::conserva() {
    if (conservar != nullptr) conservar();
}
