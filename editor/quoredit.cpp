// The editor's entry: graphics mode for the screen object's lifetime, the layout, the loop.
#include "editor/editor.h"
#include "editor/pantalla.h"

int main() {
    pantalla grafica;
    dispone_pantalla();
    bucle_principal();
    return 0;
}
