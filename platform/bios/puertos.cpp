// The adapter's ports: the colour table's index and data, and the input status with its
// vertical retrace at the display's frame rate.
#include "platform/bios/dos.h"

#include "platform/core/maquina.h"

using maquina::m;

namespace {

// Time is cut into stretches: each frame's retrace, then the rest of the frame. Numbered in
// order, even numbers are retraces.
std::uint64_t tramo(std::uint64_t t) {
    return t / maquina::MICROS_FOTOGRAMA * 2 +
           (t % maquina::MICROS_FOTOGRAMA < maquina::MICROS_RETRAZO ? 0 : 1);
}

// Sleeps until the stretch under way ends: a busy wait on the port sleeps here. Input that
// arrives meanwhile is collected, so a queued event cannot turn the sleep into a spin.
void espera_fin_del_tramo(maquina::estado& e) { // behaviour: retrazo-duerme
    const std::uint64_t t = e.b->reloj();
    const std::uint64_t cuadro = t - t % maquina::MICROS_FOTOGRAMA;
    const std::uint64_t cambio =
        tramo(t) % 2 == 0 ? cuadro + maquina::MICROS_RETRAZO : cuadro + maquina::MICROS_FOTOGRAMA;
    maquina::deja_pasar(cambio - t);
}

} // namespace

unsigned char dos::inportb(unsigned puerto) {
    maquina::estado& e = m();
    if (puerto != 0x3DA) return 0;
    const std::uint64_t ahora = e.b->reloj();
    std::uint64_t actual = tramo(ahora);
    // A read that follows the last one at once within the same stretch is a busy wait: it
    // sleeps to the next stretch, and a late wake-up still counts as the change it waited
    // for. A read after the program has done something else answers at once.
    if (actual == e.ultimo_tramo &&
        ahora - e.ultima_lectura_estado < maquina::MICROS_LECTURA_SEGUIDA) {
        espera_fin_del_tramo(e);
        actual = e.ultimo_tramo + 1;
    }
    const bool retrazo = actual % 2 == 0;
    if (retrazo && actual != e.ultimo_tramo) maquina::presenta_ya(); // a new frame begins
    e.ultimo_tramo = actual;
    e.ultima_lectura_estado = e.b->reloj();
    return retrazo ? 8 : 0;
}

void dos::outportb(unsigned puerto, unsigned char valor) {
    maquina::estado& e = m();
    if (puerto == 0x3C8) {
        e.dac_indice = valor;
        e.dac_componente = 0;
    } else if (puerto == 0x3C9) {
        e.dac[e.dac_indice * 3 + e.dac_componente] = valor & 63;
        if (++e.dac_componente == 3) {
            e.dac_componente = 0;
            e.dac_indice = (e.dac_indice + 1) & 255;
        }
        maquina::marca_todo(e); // any colour may be on screen
    }
}
