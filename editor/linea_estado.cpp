// The status line: five fields in the strip between the title and the tool bar, each drawn
// again only when its text changes, so an idle editor draws nothing.
#include "editor/linea_estado.h"

#include "editor/etapa.h"
#include "editor/formas.h"
#include "editor/globales.h"
#include "editor/herramientas.h"
#include "editor/juntar.h"
#include "editor/seleccion.h"
#include "platform/core/texto.h"
#include "platform/video/graficos.h"
#include "toolkit/raton.h"

#include <cstdio>
#include <cstring>

namespace {

// The strip runs from the title's end to the panel's right bevel, above the name field's
// box (y 432 on), which the text must never meet.
constexpr int Y_TEXTO = 422, Y1 = 421, Y2 = 431;
struct campo {
    int x1, x2;
    int color;
    char texto[40];
};
campo campos[] = {
    {118, 263, 0, ""}, // the cell under the pointer: "F3 C12: Metal 4"
    {266, 403, 0, ""}, // the brush: "Pincel: Metal 5"
    {406, 513, 0, ""}, // the shape: "Forma: Relleno"; the selection: "Seleccion 4x3"
    {516, 590, 4, ""}, // "Sin criatura", in red
    {593, 637, 1, ""}, // "Junta", in blue, while joining is on
};

bool encendida = false;

void dibuja_campo(const campo& c) {
    borrar_raton();
    setfillstyle(RELLENO_SOLIDO, 7);
    bar(c.x1, Y1, c.x2, Y2);
    settextstyle(LETRA_PEQUENA, HORIZONTAL, 4);
    setcolor(c.color);
    outtextxy_recortado(c.x1 + 2, Y_TEXTO, c.texto, c.x1, Y1, c.x2, Y2);
    sacar_raton();
}

void pon_texto(campo& c, const char* texto) {
    if (std::strcmp(c.texto, texto) == 0) return;
    copia_texto(c.texto, texto);
    dibuja_campo(c);
}

} // namespace

void enciende_linea_estado() {
    encendida = true; // behaviour: linea-estado
}

void actualiza_linea_estado(std::int16_t x, std::int16_t y) {
    if (!encendida) return;
    char texto[40], nombre[20];
    // The cell the pointer is strictly inside, as the event loop would hit it.
    int slot = -1;
    for (int k = 0; k < CELDAS && slot < 0; ++k) {
        const coordenada& c = arreglo[k].coord;
        if (c.x1 < x && x < c.x2 && c.y1 < y && y < c.y2) slot = k;
    }
    if (slot >= 0) {
        nombre_de_codigo(arreglo[slot].inttag2, nombre);
        std::snprintf(texto, sizeof texto, "F%d C%d: %s", slot % FILAS + 1, slot / FILAS + 1,
                      nombre);
    } else {
        copia_texto(texto, "");
    }
    pon_texto(campos[0], texto);

    if (tag == 0)
        copia_texto(nombre, "Borrador");
    else
        nombre_de_codigo(tag, nombre);
    std::snprintf(texto, sizeof texto, "Pincel: %s", nombre);
    pon_texto(campos[1], texto);

    if (seleccionando)
        texto_seleccion(texto);
    else
        std::snprintf(texto, sizeof texto, "Forma: %s", nombre_forma(forma_elegida));
    pon_texto(campos[2], texto);

    bool criatura = false;
    for (int k = 0; k < CELDAS && !criatura; ++k)
        criatura = es_criatura(arreglo[k].inttag2);
    pon_texto(campos[3], criatura ? "" : "Sin criatura");
    pon_texto(campos[4], juntando ? "Junta" : "");
}

void redibuja_linea_estado() {
    if (!encendida) return;
    for (const campo& c : campos)
        dibuja_campo(c);
}
