// Start-up: the machine afresh on a backend, and its close at exit.
#include "platform/core/arranque.h"
#include "platform/core/interno.h"
#include "platform/core/salida.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace maquina {

// True once the backend has been closed or has failed to open, so that it is not closed again.
bool interno::cerrado = false;

namespace {

// Each start replaces this object, so a reference obtained from m() must not be kept across
// arranca_con.
std::unique_ptr<estado> actual;

void cierra_al_salir() {
    if (actual && actual->b && !interno::cerrado) {
        // Set before the call, so that coming back here during the close does nothing.
        interno::cerrado = true;
        actual->b->cierra();
    }
}

} // namespace

estado& m() {
    if (!actual) arranca_desde_ajustes();
    return *actual;
}

void enciende() {
    m();
}

void arranca_con(const backend& b) {
    static bool al_salir_registrado = false;
    // A restart closes the old backend while its state still exists; the next lines replace that
    // state.
    if (actual && actual->b && !interno::cerrado) actual->b->cierra();
    interno::cerrado = false;
    actual = std::make_unique<estado>();
    actual->dac = dac_inicial();
    // Set before abre, so m() called while the backend opens finds this state instead of starting
    // again. Only the address is kept: `b` must outlive the machine.
    actual->b = &b;
    std::string error;
    if (!b.abre(error)) {
        interno::cerrado = true;
        std::fprintf(stderr, "%s\n", error.c_str());
        salida::termina(salida::AJUSTE_MALO);
    }
    // Registered once however many times the machine starts, since the handler looks up the
    // current state when it runs.
    if (!al_salir_registrado) {
        al_salir_registrado = true;
        salida::al_salir(cierra_al_salir);
    }
    interno::instala_senales();
    instala_consola();
    actual->ultima_presentacion = b.reloj();
}

void arranca_desde_ajustes() {
    const std::span<const backend* const> todos = backends_del_programa();
    const char* video = std::getenv("QUORREL_VIDEO");
    // Only an unset variable picks the first backend; one set to an empty string is compared like
    // any other value.
    if (video == nullptr) {
        arranca_con(*todos.front());
        return;
    }
    for (const backend* b : todos)
        if (std::strcmp(video, b->nombre) == 0) {
            arranca_con(*b);
            return;
        }
    // Joins the names for the message: three of them read "a, b or c".
    std::string nombres;
    for (std::size_t i = 0; i < todos.size(); ++i)
        nombres += std::string(i == 0                  ? ""
                               : i + 1 == todos.size() ? " or "
                                                       : ", ") +
                   todos[i]->nombre;
    std::fprintf(stderr, "QUORREL_VIDEO: unknown value '%s' (expected %s)\n", video,
                 nombres.c_str());
    salida::termina(salida::AJUSTE_MALO);
}

} // namespace maquina
