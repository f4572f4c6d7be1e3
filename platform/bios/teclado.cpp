// The keyboard: the machine's queue of DOS key codes, polled and waited for.
#include "platform/bios/dos.h"

#include "platform/core/maquina.h"

using maquina::m;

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
