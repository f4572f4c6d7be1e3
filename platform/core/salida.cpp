// The way out: every exit goes through std::exit, whose handlers are the ones al_salir gives.
#include "platform/core/salida.h"

#include <cstdlib>

void salida::termina(int estado) {
    std::exit(estado);
}

bool salida::al_salir(void (*accion)()) {
    return std::atexit(accion) == 0;
}
