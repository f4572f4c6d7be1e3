// The editor's entry: graphics mode for the screen object's lifetime, the layout, the loop.
#include "editor/editor.h"
#include "editor/pantalla.h"
#include "editor/rescate.h"

int main() {
    avisa_sin_dibujos();
    pantalla grafica;
    dispone_pantalla();
    prepara_rescate();
    bucle_principal();
    escribe_rescate(); // before the closing text, whose key wait may never end
    return 0;
}
