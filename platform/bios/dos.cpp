// The BIOS and the mouse driver behind int86, the keyboard, delays, the speaker, the clock
// and the adapter's colour-table and status ports.
#include "platform/bios/dos.h"

#include "platform/core/maquina.h"

using maquina::m;

namespace {

// INT 33h: the driver's cursor flag is 0 when shown and counts hides below it.
void raton(dos::REGS& r) {
    maquina::estado& e = m();
    const bool visible = e.contador_raton == 0;
    switch (r.ax) {
    case 0: // reset: hidden, centred; ax -1 says a driver is there, bx its two buttons
        e.contador_raton = -1;
        e.in.x = 320;
        e.in.y = 240;
        r.ax = 0xFFFF;
        r.bx = 2;
        break;
    case 1:
        if (e.contador_raton < 0) ++e.contador_raton;
        break;
    case 2:
        --e.contador_raton;
        break;
    case 3:
        maquina::lee_entrada(maquina::lectura::raton);
        r.bx = static_cast<std::uint16_t>((e.in.botones | e.in.pulsados) & 7);
        e.in.pulsados = 0;
        r.cx = static_cast<std::uint16_t>(e.in.x);
        r.dx = static_cast<std::uint16_t>(e.in.y);
        break;
    default:
        break;
    }
    if ((e.contador_raton == 0) != visible) e.cambiado = true;
}

} // namespace

int dos::int86(int interrupcion, const REGS* entrada, REGS* salida) {
    REGS r = *entrada; // entrada and salida may be the same record
    if (interrupcion == 0x33)
        raton(r);
    else if (interrupcion == 0x10 && r.ax == 3)
        maquina::modo_texto();
    else
        m(); // any call starts the machine
    *salida = r;
    return r.ax;
}

int dos::kbhit() {
    maquina::lee_entrada(maquina::lectura::teclado);
    return m().in.teclas.empty() ? 0 : 1;
}

int dos::getch() {
    maquina::estado& e = m();
    while (e.in.teclas.empty())
        maquina::lee_entrada(maquina::lectura::espera_tecla);
    const unsigned char c = e.in.teclas.front();
    e.in.teclas.pop_front();
    return c;
}

void dos::delay(unsigned milisegundos) {
    maquina::presenta_si_toca();
    maquina::deja_pasar(std::uint64_t{milisegundos} * 1000);
}

void dos::sound(unsigned hercios) {
    maquina::estado& e = m();
    if (hercios == e.tono_hercios) return;
    e.tono_hercios = hercios;
    e.b->tono(hercios);
}

void dos::nosound() {
    dos::sound(0);
}

void dos::gettime(time* t) {
    int h = 0, mi = 0, s = 0, c = 0;
    m().b->hora(h, mi, s, c);
    t->ti_hour = static_cast<std::uint8_t>(h);
    t->ti_min = static_cast<std::uint8_t>(mi);
    t->ti_sec = static_cast<std::uint8_t>(s);
    t->ti_hund = static_cast<std::uint8_t>(c);
}

namespace {

// Time is cut into stretches: each frame's retrace, then the rest of the frame. Numbered in
// order, even numbers are retraces.
std::uint64_t tramo(std::uint64_t t) {
    return t / maquina::MICROS_FOTOGRAMA * 2 +
           (t % maquina::MICROS_FOTOGRAMA < maquina::MICROS_RETRAZO ? 0 : 1);
}

// Sleeps until the stretch under way ends: a busy wait on the port sleeps here. Input that
// arrives meanwhile is collected, so a queued event cannot turn the sleep into a spin.
void espera_fin_del_tramo(maquina::estado& e) {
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
