// The help box: a window of the toolkit's style over the grid, closed by any key or click,
// the screen under it put back as it was.
#include "editor/caja_ayuda.h"

#include "editor/editor.h"
#include "platform/bios/dos.h"
#include "platform/video/graficos.h"
#include "toolkit/pedazo.h"
#include "toolkit/raton.h"
#include "toolkit/ventana.h"

#include <cstdint>

namespace {

constexpr std::int16_t X1 = 40, Y1 = 40, X2 = 600, Y2 = 410;
constexpr int ALTO_LINEA = 15;

// The same gestures as README and the manual page list.
constexpr const char* LINEAS[] = {
    "Herramientas, teclas 1 a 8: hojas, metal, tabique, cerca, agua,",
    "   Quorrel, cosas y borrador. Otra vez: la pieza siguiente.",
    "Clic derecho en una herramienta: la pieza anterior.",
    "Rueda: las piezas de la herramienta elegida.",
    "Clic derecho en la rejilla: su pieza pasa a ser el pincel.",
    "Forma (junto a cosas; clic derecho: la anterior):",
    "   B punto   L recta   R marco   P bloque   F relleno",
    "Recta, marco, bloque: pulse, arrastre y suelte; el boton",
    "   derecho, con el izquierdo pulsado, lo anula.",
    "Relleno: la zona de la pieza pulsada; con Ctrl, toda la rejilla.",
    "Mayus + clic con punto: recta desde el ultimo punto.",
    "Una sola criatura: va a la ultima celda pintada.",
    "Ctrl+Z deshace, Ctrl+Y rehace, Ctrl+S guarda.",
    "J: juntar al pintar: tabique, metal y agua eligen su pieza",
    "   (remates, bordes, esquinas, superficie) por sus vecinos.",
    "Seleccion (junto a la forma): arrastre un rectangulo; desde dentro",
    "   se mueve (boton derecho: anula). Clic fuera: la deja. Ctrl+A: todo.",
    "Ctrl+C copia, Ctrl+X corta, Ctrl+V pega en el puntero, Supr vacia.",
    "X, Y: espejo de la seleccion (o de la rejilla) de lado, de arriba abajo.",
    "G: lineas de la rejilla.   F1: esta ayuda.   Esc: salir.",
    "",
    "Cualquier tecla o clic cierra esta ayuda.",
};

} // namespace

void muestra_ayuda() { // behaviour: ayuda
    borrar_raton();
    salvapedazo(X1, Y1, X2, Y2, "borrame.tmp");
    ventana(X1, Y1, X2, Y2, "Ayuda de Quorrel Editor");
    settextstyle(LETRA_PEQUENA, HORIZONTAL, 5);
    setcolor(0);
    int y = Y1 + 34;
    for (const char* linea : LINEAS) {
        outtextxy(X1 + 16, y, linea);
        y += ALTO_LINEA;
    }
    sacar_raton();

    // A key (an extended one is two codes) or a click closes it; the click's button must be
    // up again before the grid hears of the mouse, or it would paint.
    std::uint8_t l = 0, r = 0;
    std::int16_t x = 0, yy = 0;
    for (;;) {
        if (dos::kbhit()) {
            if (dos::getch() == dos::tecla::EXTENDIDA) dos::getch();
            break;
        }
        GET_MOUSE_BUTTON(l, r, x, yy);
        if (l != 0 || r != 0) break;
    }
    while (l != 0 || r != 0)
        GET_MOUSE_BUTTON(l, r, x, yy);

    borrar_raton();
    restaurapedazo(X1, Y1, X2, Y2, "borrame.tmp");
    borra_pedazo("borrame.tmp");
    sacar_raton();
    limpia_dialogo();
}
