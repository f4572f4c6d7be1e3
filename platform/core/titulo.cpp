// The window's title, the one thing the program shows outside its picture.
#include "platform/core/maquina.h"
#include "platform/core/titulo.h"

// Set only when it changes: the editor asks after every click, and a drag clicks at every pass.
void pon_titulo(const char* texto) {
    maquina::estado& e = maquina::m();
    if (e.titulo == texto) return;
    e.titulo = texto;
    if (e.b->titulo != nullptr) e.b->titulo(texto);
}
