// Start-up: the machine afresh on a backend, and its close at exit.
#include "platform/core/interno.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace maquina {

bool interno::cerrado = false;

namespace {

std::unique_ptr<estado> actual;

void cierra_al_salir() {
    if (actual && actual->b && !interno::cerrado) {
        interno::cerrado = true;
        actual->b->cierra();
    }
}

} // namespace

estado& m() {
    if (!actual) arranca_desde_ajustes();
    return *actual;
}

void arranca_con(const backend& b, void (*adelanta)(std::uint64_t)) {
    static bool atexit_registrado = false;
    if (actual && actual->b && !interno::cerrado) actual->b->cierra();
    interno::cerrado = false;
    actual = std::make_unique<estado>();
    actual->dac = dac_inicial();
    actual->b = &b;
    actual->sin_ventana = adelanta != nullptr;
    actual->adelanta = adelanta;
    std::string error;
    if (!b.abre(error)) {
        interno::cerrado = true;
        std::fprintf(stderr, "%s\n", error.c_str());
        std::exit(2);
    }
    if (!atexit_registrado) {
        atexit_registrado = true;
        std::atexit(cierra_al_salir);
    }
    interno::instala_senales();
    instala_consola();
    actual->ultima_presentacion = b.reloj();
}

} // namespace maquina
