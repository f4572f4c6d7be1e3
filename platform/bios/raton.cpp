// The mouse driver (INT 33h) and the video BIOS behind int86.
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
    case 3: {
        maquina::lee_entrada(maquina::lectura::raton);
        r.bx = static_cast<std::uint16_t>((e.in.botones | e.in.pulsados) & 7);
        e.in.pulsados = 0;    // behaviour: clic-no-guardado
        if (e.rueda_activa) { // behaviour: piezas-atras
            // One signed byte: steps beyond it wait for the next read.
            const int pasos = e.in.rueda < -128 ? -128 : e.in.rueda > 127 ? 127 : e.in.rueda;
            e.in.rueda -= pasos;
            r.bx = static_cast<std::uint16_t>(r.bx | (static_cast<std::uint8_t>(pasos) << 8));
        }
        r.cx = static_cast<std::uint16_t>(e.in.x);
        r.dx = static_cast<std::uint16_t>(e.in.y);
        break;
    }
    case 0x11:
        e.rueda_activa = true;
        r.ax = 0x574D;
        r.bx = 0;
        r.cx = 1;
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
    else if (interrupcion == 0x16 && (r.ax >> 8) == 2)
        // As the backend last gave them; reading them is no keyboard read.
        r.ax = static_cast<std::uint16_t>((r.ax & 0xFF00) | (m().in.mayusculas & 0xFF));
    else if (interrupcion == 0x10 && r.ax == 3)
        maquina::modo_texto();
    else
        m(); // any call starts the machine
    *salida = r;
    return r.ax;
}
