// Signals: SIGTERM, SIGHUP and SIGINT end the program at its next input read, never inside
// the handler.
#include "platform/core/interno.h"
#include "platform/core/salida.h"

#include <csignal>
#include <cstdlib>

namespace maquina {

namespace {

volatile std::sig_atomic_t senal_pendiente = 0;

void anota_senal(int senal) {
    senal_pendiente = senal;
}

} // namespace

// Nothing is written from inside a handler: the flag is looked at by the next input read.
// A signal the program was started with ignored (SIGHUP under nohup, SIGINT in a background
// job) stays ignored, as whoever started it asked.
// A write past a file-size limit fails with EFBIG instead of killing the program, so a save
// reports a full disk and a dump takes another place.
void interno::instala_senales() { // behaviour: senales
    struct sigaction accion {};
    accion.sa_handler = anota_senal;
    sigemptyset(&accion.sa_mask);
    accion.sa_flags = SA_RESTART;
    for (int senal : {SIGTERM, SIGHUP, SIGINT}) {
        struct sigaction heredada {};
        // behaviour: senales-heredadas
        if (sigaction(senal, nullptr, &heredada) == 0 && heredada.sa_handler == SIG_IGN) continue;
        sigaction(senal, &accion, nullptr);
    }
    std::signal(SIGXFSZ, SIG_IGN); // behaviour: limite-archivo
}

void sale_si_hay_senal() { // behaviour: senales
    if (senal_pendiente != 0) salida::termina(salida::SENAL + senal_pendiente);
}

} // namespace maquina
