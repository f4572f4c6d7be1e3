// The clipboard: the backend's, else one the machine keeps for the run.
#include "platform/core/portapapeles.h"

#include "platform/core/maquina.h"

std::string lee_portapapeles() {
    const maquina::estado& e = maquina::m();
    return e.b->lee_portapapeles != nullptr ? e.b->lee_portapapeles() : e.portapapeles;
}

void pon_portapapeles(const std::string& texto) {
    maquina::estado& e = maquina::m();
    if (e.b->pon_portapapeles != nullptr)
        e.b->pon_portapapeles(texto);
    else
        e.portapapeles = texto;
}
