// The popup menu and the region menu of the toolkit.
#include "toolkit/popup.h"

#include "platform/bios/dos.h"
#include "platform/video/graficos.h"
#include "toolkit/menu.h"
#include "toolkit/pedazo.h"
#include "toolkit/raton.h"
#include "platform/core/salida.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>

std::int16_t conta = 0;

namespace {

// 28 pixels per item, except that a single item (its bevel at y + 30) would hang below a
// 28-pixel panel: the panel then ends one row below the item.
int alto_panel(int num) {
    const int alto = 28 * num;
    const int bajo_ultimo = 25 * num + 6; // one row below the last item's bottom edge
    return num > 0 && alto < bajo_ultimo ? bajo_ultimo : alto; // behaviour: popup-restaura
}

// Item k's place: at (X+135, Y+10+25k), 120 x 20.
coordenada sitio_de_item(coordenada coord, int k) {
    const int x = coord.x1 + 135, y = coord.y1 + 10 + 25 * k;
    return {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
            static_cast<std::int16_t>(x + 120), static_cast<std::int16_t>(y + 20)};
}

// Everything the popup draws on, to be saved and put back: the panel, and each item with
// its icon hanging below a 20-pixel item. An item set up by an earlier popup is drawn again
// where it already stands, with its first caption.
coordenada zona_de_popup(coordenada coord, cboton* const* popup, int num,
                         const char* const* captions) {
    coordenada z = {static_cast<std::int16_t>(coord.x1 + 130), coord.y1,
                    static_cast<std::int16_t>(coord.x1 + 260),
                    static_cast<std::int16_t>(coord.y1 + alto_panel(num))};
    for (int k = 0; k < num; ++k) {
        const cboton& b = *popup[k];
        const bool puesto = b.ya == verdadero; // behaviour: popup-repetido
        const coordenada item = zona_de_boton(puesto ? b.coord : sitio_de_item(coord, k),
                                              puesto ? b.caption_ : captions[k], 1);
        z = {std::min(z.x1, item.x1), std::min(z.y1, item.y1), std::max(z.x2, item.x2),
             std::max(z.y2, item.y2)};
    }
    return z;
}

} // namespace

char popupmenu(coordenada coord, cboton** popup, std::int16_t num, const char* const* captions,
               const char* const* iconos, const cfuncion* funciones, std::int16_t color,
               std::int16_t colorbtn, std::int16_t colorletra) {
    const int izquierda = coord.x1 + 130;
    const int derecha = coord.x1 + 260;
    const int arriba = coord.y1;
    const int abajo = coord.y1 + alto_panel(num);
    const coordenada zona = zona_de_popup(coord, popup, num, captions); // behaviour: popup-restaura

    borrar_raton();
    ++conta;
    char tempo[15];
    std::snprintf(tempo, sizeof tempo, "%imenu.tmp", conta);
    setfillstyle(RELLENO_SOLIDO, color);
    salvapedazo(zona.x1, zona.y1, zona.x2, zona.y2, tempo);
    bar(izquierda, arriba, derecha, abajo);
    setcolor(15);
    line(izquierda, arriba, derecha, arriba);
    line(izquierda, arriba, izquierda, abajo);
    setcolor(8);
    line(derecha, arriba, derecha, abajo);
    line(derecha, abajo, izquierda, abajo);

    // On buttons already set up, inicializar only replaces the action: they stay where
    // their first popup put them.
    for (int k = 0; k < num; ++k) {
        const coordenada sitio = sitio_de_item(coord, k);
        popup[k]->backcolor(color);
        popup[k]->iconpos(1);
        popup[k]->inicializar(sitio.x1, sitio.y1, 120, 20, captions[k], iconos[k],
                              funciones[k].funciones);
    }
    sacar_raton();

    const char letra = menu(popup, 0, static_cast<std::int16_t>(num - 1), 1, colorbtn, colorletra);

    borrar_raton();
    restaurapedazo(zona.x1, zona.y1, zona.x2, zona.y2, tempo);
    borra_pedazo(tempo);
    sacar_raton();
    return letra;
}

std::int16_t menu2(const coordenada* puntos, std::int16_t cuantos, std::int16_t pop) {
    std::uint8_t lbutton = 0, rbutton = 0;
    std::int16_t x = 0, y = 0;
    for (;;) {
        if (dos::kbhit() && dos::getch() == dos::tecla::ESC)
            salida::termina(salida::ESCAPE); // behaviour: esc-sale
        sacar_raton();
        GET_MOUSE_BUTTON(lbutton, rbutton, x, y);
        // Written over the last text in place: a shorter one leaves the longer one's tail.
        dos::gotoxy(1, 1);
        std::cout << x << "," << y;
        if (rbutton != 0) {
            for (int k = 0; k <= cuantos; ++k) {
                const coordenada& r = puntos[k];
                if (r.x1 < x && x < r.x2 && r.y1 < y && y < r.y2)
                    return static_cast<std::int16_t>(k);
            }
            if (pop != 0) return -1;
        }
    }
}
