// The speaker: a square wave the backend plays.
#include "platform/bios/dos.h"

#include "platform/core/maquina.h"

using maquina::m;

void dos::sound(unsigned hercios) {
    maquina::estado& e = m();
    if (hercios == e.tono_hercios) return;
    e.tono_hercios = hercios;
    e.b->tono(hercios);
}

void dos::nosound() {
    dos::sound(0);
}
