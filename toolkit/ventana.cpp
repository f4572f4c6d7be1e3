// The window frame (body, hatched title band, bevel, title) and the modal message box built
// on it, with the actions of the box's three possible buttons.
#include "toolkit/ventana.h"

#include "platform/video/graficos.h"
#include "toolkit/iconos.h"
#include "toolkit/menu.h"
#include "toolkit/pedazo.h"
#include "toolkit/raton.h"

void ventana(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
             const char* titulo) {
    setfillstyle(RELLENO_SOLIDO, 7);
    bar(x1, y1, x2, y2);
    setfillstyle(RELLENO_SOLIDO, 9);
    bar(x1, y1, x2, y1 + 20);
    settextstyle(LETRA_PEQUENA, HORIZONTAL, 6);

    // The fan: k is an absolute column that starts at 100 whatever x1 is; once it reaches
    // x2 every further line ends there.
    setcolor(1);
    int i = 1;
    int k = 100;
    for (int j = x1; j <= x2; ++j) {
        if (k < x2) {
            k = j + i;
            if (k > x2) {
                k = x2;
            }
        } else {
            k = x2;
        }
        line(j, y1, k, y1 + 20);
        i += 2;
    }

    // The top edge stops short of x2 and the right edge starts below y1, so the corner
    // (x2, y1) keeps the hatch colour.
    setcolor(15);
    line(x1, y1, x1, y2);
    line(x1, y1, x2 - 1, y1);
    setcolor(8);
    line(x1, y2, x2, y2);
    line(x2, y1 + 1, x2, y2);

    setcolor(15);
    outtextxy(x1 + 5, y1 + 2, titulo);
}

char ok(cboton*) {
    return ACCION_SALE;
}
char cancel(cboton*) {
    return ACCION_CANCELA;
}
char detalle(cboton*) {
    return ACCION_DETALLE;
}

namespace {

const char* const iconos[3] = {"nube.icc", "warning.icc", "error.icc"};

std::int16_t caja(std::int16_t left, std::int16_t top, std::int16_t ancho, std::int16_t alto,
                  const char* linetext1, const char* linetext2, const char* titulo,
                  std::int16_t tipo, bool esc_acepta) {
    // Kinds outside the table are drawn as the information box.
    if (tipo < 0 || tipo > 2) {
        tipo = 0;
    }
    const char* icono = iconos[tipo];
    const std::int16_t right = static_cast<std::int16_t>(left + ancho);
    const std::int16_t bottom = static_cast<std::int16_t>(top + alto);

    char letra;
    {
        // The buttons take their numbers here and give them back before the pointer shows.
        cboton botones[2];
        cboton* boton[2] = {&botones[0], &botones[1]};

        borrar_raton();
        salvapedazo(left, top, right, bottom, "borrame.tmp");
        ventana(left, top, right, bottom, titulo);
        despliega_icono(left + 5, top + 30, icono);
        settextstyle(LETRA_PEQUENA, HORIZONTAL, 5);
        setcolor(0);
        outtextxy(left + 40, top + 30, linetext1);
        outtextxy(left + 40, top + 50, linetext2);

        const std::int16_t posy = static_cast<std::int16_t>(top + (2 * alto) / 3);
        const std::int16_t posx = static_cast<std::int16_t>(left + ancho / 2 - 50);
        std::int16_t fin = 0;
        boton[0]->iconpos(1);
        boton[0]->inicializar(posx, posy, 90, 35, "  ACEPTAR", "chek1.icc", ok);
        if (tipo == 0) {
            // The second button exists but is never placed.
            boton[0]->pulsado(0);
        } else {
            fin = 1;
            boton[1]->iconpos(1);
            if (tipo == 1) {
                boton[1]->inicializar(static_cast<std::int16_t>(posx + 100), posy, 90, 35,
                                      "  CANCELAR", "tache2.icc", cancel);
            } else {
                boton[1]->inicializar(static_cast<std::int16_t>(posx + 100), posy, 90, 35,
                                      "  Detalles", "detalle.icc", detalle);
            }
        }

        letra = esc_acepta ? menu_esc_acepta(boton, 0, fin, 0, 7, 1) : menu(boton, 0, fin, 0, 7, 1);

        borrar_raton();
        restaurapedazo(left, top, right, bottom, "borrame.tmp");
        borra_pedazo("borrame.tmp");
    }
    sacar_raton();

    // With the pop flag clear the loop ends only on "s", "c" or "d".
    switch (letra) {
    case ACCION_CANCELA:
        return 0;
    case ACCION_DETALLE:
        return 2;
    default:
        return 1;
    }
}

} // namespace

std::int16_t message(std::int16_t left, std::int16_t top, std::int16_t ancho, std::int16_t alto,
                     const char* linetext1, const char* linetext2, const char* titulo,
                     std::int16_t tipo) {
    return caja(left, top, ancho, alto, linetext1, linetext2, titulo, tipo, false);
}

std::int16_t message_esc_acepta(std::int16_t left, std::int16_t top, std::int16_t ancho,
                                std::int16_t alto, const char* linetext1, const char* linetext2,
                                const char* titulo, std::int16_t tipo) {
    return caja(left, top, ancho, alto, linetext1, linetext2, titulo, tipo, true);
}
