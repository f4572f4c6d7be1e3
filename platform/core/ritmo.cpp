// Pacing: the input reads and delays of the program, which present what is due and let an
// idle program sleep instead of spinning.
#include "platform/core/interno.h"

#include <chrono>
#include <thread>

namespace maquina {

namespace {

void duerme(estado& e, std::uint64_t microsegundos) {
    if (microsegundos >= 1000)
        e.b->espera(static_cast<unsigned>(microsegundos / 1000));
    else if (microsegundos > 0)
        std::this_thread::sleep_for(std::chrono::microseconds(microsegundos));
}

// Anything but a mouse read: a press that came in during the keyboard poll just before is
// still kept, one from any earlier read is dropped.
void sin_leer_raton(estado& e) { // behaviour: clic-no-guardado
    if (e.sin_raton > 0) e.in.pulsados = 0;
    ++e.sin_raton;
}

bool recoge(estado& e, lectura que) {
    sale_si_hay_senal();
    if (interno::cerrado) return false;
    if (que != lectura::raton) sin_leer_raton(e);
    // The first picture goes out before the window's first events are taken: the window
    // then shows it at once instead of being drawn black for its first exposure.
    if (!e.presentado && e.cambiado) interno::presenta_ahora(e);
    const int x = e.in.x, y = e.in.y;
    const bool nuevo = e.b->recoge(que, e.in);
    if (que == lectura::espera_tecla) e.in.pulsados = 0; // a key wait reads no mouse at all
    if (que == lectura::raton) e.sin_raton = 0;
    e.in.x = e.in.x < 0 ? 0 : (e.in.x > 639 ? 639 : e.in.x);
    e.in.y = e.in.y < 0 ? 0 : (e.in.y > 479 ? 479 : e.in.y);
    if (e.contador_raton == 0 && (e.in.x != x || e.in.y != y)) e.cambiado = true;
    return nuevo;
}

} // namespace

bool lee_entrada(lectura que) {
    estado& e = m();
    const bool nuevo = recoge(e, que);
    presenta_si_toca();
    if (!nuevo && e.b->adelanta == nullptr) {
        // Nothing new: sleep a little (input wakes the backend early), but not past the frame
        // that must still be shown.
        const bool quieto = e.presentado && !e.cambiado &&
                            e.b->reloj() - e.ultima_presentacion >= MICROS_HASTA_QUIETO;
        std::uint64_t espera = (quieto ? ESPERA_QUIETA_MS : ESPERA_OCIOSA_MS) * 1000;
        if (e.cambiado) {
            const std::uint64_t falta = interno::hasta_el_fotograma(e);
            if (falta < espera) espera = falta;
        }
        duerme(e, espera);
        presenta_si_toca();
    }
    return nuevo;
}

void deja_pasar(std::uint64_t microsegundos) {
    estado& e = m();
    sin_leer_raton(e);
    if (e.b->adelanta != nullptr) {
        e.b->adelanta(microsegundos);
        return;
    }
    const std::uint64_t fin = e.b->reloj() + microsegundos;
    for (;;) {
        recoge(e, lectura::teclado);
        presenta_si_toca();
        const std::uint64_t ahora = e.b->reloj();
        if (ahora >= fin) return;
        std::uint64_t falta = fin - ahora;
        if (e.cambiado) {
            const std::uint64_t cuadro = interno::hasta_el_fotograma(e);
            if (cuadro < falta) falta = cuadro;
        }
        if (falta > ESPERA_OCIOSA_MS * 1000) falta = ESPERA_OCIOSA_MS * 1000;
        duerme(e, falta);
    }
}

} // namespace maquina
