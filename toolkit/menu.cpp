// The toolkit's event loop menu, in its two forms (an array of buttons, an array of pointers
// to buttons), and the clock button whose caption it keeps.
#include "toolkit/menu.h"

#include "platform/bios/dos.h"
#include "platform/core/texto.h"
#include "toolkit/raton.h"
#include "platform/core/salida.h"

#include <cstdio>
#include <cstdlib>

cboton hora ORDEN_GLOBAL(ORDEN_HORA); // behaviour: reloj-oculto
char la_hora[20] = "";
dos::time t = {0, 0, 0, 0};
std::int16_t sec = 0;

namespace {

// The clock text from the last reading: noon reads 12 AM, the hour after midnight 0 AM.
void formatea_hora() {
    char texto[sizeof la_hora];
    if (t.ti_hour > 12)
        std::snprintf(texto, sizeof texto, "  %2d:%02d PM", t.ti_hour - 12, t.ti_min);
    else
        std::snprintf(texto, sizeof texto, "  %2d:%02d AM", t.ti_hour, t.ti_min);
    copia_texto(la_hora, texto);
}

cboton& el_boton(cboton* boton, int k) {
    return boton[k];
}
cboton& el_boton(cboton** boton, int k) {
    return *boton[k];
}

// Where the two forms differ.
struct forma {
    bool pone_hora_al_entrar; // format the clock and press hora on every entry
    bool esc_sale_programa;   // Esc ends the program (status 1) instead of returning "s"
    bool mira_inttag;         // plain surfaces get no highlight, animation or restore
    bool i_termina;           // "i" ends the loop rather than redrawing
};
constexpr forma FORMA_ARREGLO = {true, false, true, true};
constexpr forma FORMA_PUNTEROS = {false, true, false, false};
constexpr forma FORMA_PUNTEROS_ESC_ACEPTA = {false, false, false, false}; // behaviour: esc-acepta

bool dentro(const cboton& b, int x, int y) {
    return b.coord.x1 < x && x < b.coord.x2 && b.coord.y1 < y && y < b.coord.y2;
}

// A key for the caller's table. An extended key comes as 0 and then its scan code, which is
// no character and must not pass for one.
void entrega_tecla(const propias_menu& propias, int tecla, bool& tras_cero) {
    const bool es_codigo = tras_cero;
    tras_cero = !es_codigo && tecla == dos::tecla::EXTENDIDA;
    if (tras_cero) return;
    const int buscada = es_codigo ? tecla_extendida(tecla) : tecla;
    for (const tecla_menu& t : propias.teclas) {
        if (t.codigo == buscada) {
            t.accion();
            return;
        }
    }
}

// One pass after another until a return. "Under" is strictly inside the rectangle;
// "eligible" is inttag 0 in the array form and every button in the pointer form.
//
//   pointer / buttons                      what the pass does
//   -------------------------------------  ---------------------------------------------------
//   enters eligible k (k != ant)            highlight k (colorbtn, colorletra, raised); then
//                                           restore ant flat in its remembered colours; ant = k
//   stays on eligible ant                   nothing
//   over no eligible button, ant != ban4    restore ant at rest in its own colours; ban4 = ant,
//                                           ant = -1 (the next pass runs this again to bring
//                                           ban4 back to -1)
//   left or right down, first button under  eligible: pressed 100 ms, raised; run its action;
//                                           eligible: at rest in its remembered colours
//     code ends the loop, or popup mode     return the code
//     otherwise                             redraw every button of the range, go on
//   down over no button, popup mode         return "i"
//   Esc                                     array form: return "s"; pointer form: exit(1)
//   a key of the caller's table             run its action, go on (other keys are dropped)
//   every mouse read                        run the caller's tras_raton, if any
//
// A button held down is a click at every pass. "At rest" is the button's reposo: flat, but
// pressed for a choice the caller keeps shown.
template <typename Lista>
char bucle(Lista boton, std::int16_t inicio, std::int16_t fin, std::int16_t pop,
           std::int16_t colorbtn, std::int16_t colorletra, const forma& f,
           const propias_menu* propias) {
    if (f.pone_hora_al_entrar) {
        dos::gettime(&t);
        if (t.ti_sec != sec) formatea_hora();
        hora.caption(la_hora);
        hora.pulsado(1);
    }

    int ant = -1, ban4 = -1, ban3 = 0, ban2 = 0;
    std::int16_t col = 0, letra = 0, colant = 0, letraant = 0;
    std::int16_t x_pos = 0, y_pos = 0;
    std::uint8_t lbutton = 0, rbutton = 0;
    char retorno = 0;
    bool tras_cero = false;

    auto elegible = [&f](const cboton& b) { return !f.mira_inttag || b.inttag == 0; };

    for (;;) {
        dos::gettime(&t);
        if (t.ti_min != sec) {
            formatea_hora();
            hora.caption(la_hora);
            sec = t.ti_min;
        }

        if (dos::kbhit()) {
            const int tecla = dos::getch();
            if (tecla == dos::tecla::ESC) {
                if (f.esc_sale_programa) salida::termina(salida::ESCAPE); // behaviour: esc-sale
                return ACCION_SALE;
            }
            if (propias != nullptr) entrega_tecla(*propias, tecla, tras_cero);
        }

        sacar_raton();
        GET_MOUSE_BUTTON(lbutton, rbutton, x_pos, y_pos);
        ban3 = 0;
        if (propias != nullptr && propias->tras_raton != nullptr)
            propias->tras_raton(lbutton, rbutton, x_pos, y_pos);

        for (int k = inicio; k <= fin; ++k) {
            cboton& b = el_boton(boton, k);
            if (!dentro(b, x_pos, y_pos) || !elegible(b)) continue;
            ban3 = 1;
            if (k == ant) continue;
            borrar_raton();
            col = b.fondo;
            letra = b.color;
            b.backcolor(colorbtn);
            b.forecolor(colorletra);
            b.pulsado(0);
            if (ant >= 0) {
                cboton& previo = el_boton(boton, ant);
                previo.backcolor(colant);
                previo.forecolor(letraant);
                previo.pulsado(previo.reposo); // behaviour: herramienta-pulsada
            }
            colant = col;
            letraant = letra;
            sacar_raton();
            ant = k;
            break;
        }

        if (ban3 == 0 && ant != ban4) {
            borrar_raton();
            if (ant >= 0) {
                cboton& previo = el_boton(boton, ant);
                previo.pulsado(previo.reposo);
                previo.backcolor(col);
                previo.forecolor(letra);
            }
            sacar_raton();
            ban4 = ant;
            ant = -1;
        }

        if (lbutton != 0 || rbutton != 0) { // behaviour: boton-sostenido
            lbutton = 0;
            rbutton = 0;
            for (int k = inicio; k <= fin; ++k) {
                cboton& b = el_boton(boton, k);
                if (!dentro(b, x_pos, y_pos)) continue;
                const bool animado = elegible(b);
                if (animado) {
                    ban2 = 1;
                    borrar_raton();
                    b.pulsado(1);
                    dos::delay(100);
                    b.pulsado(0);
                }
                retorno = b.hacer();
                if (animado) {
                    b.backcolor(colant);
                    b.forecolor(letraant);
                    b.pulsado(b.reposo);
                }
                sacar_raton();
                const bool termina = retorno == ACCION_SALE || retorno == ACCION_CANCELA ||
                                     retorno == ACCION_DETALLE ||
                                     (retorno == ACCION_RELEE && f.i_termina);
                if (termina || pop != 0) return retorno;
                borrar_raton();
                for (int j = inicio; j <= fin; ++j)
                    el_boton(boton, j).actualizar();
                sacar_raton();
                break;
            }
            if (pop != 0 && ban2 == 0) return ACCION_RELEE;
        }
    }
}

} // namespace

char menu(cboton* boton, std::int16_t inicio, std::int16_t fin, std::int16_t pop,
          std::int16_t colorbtn, std::int16_t colorletra) {
    return bucle(boton, inicio, fin, pop, colorbtn, colorletra, FORMA_ARREGLO, nullptr);
}

char menu(cboton* boton, std::int16_t inicio, std::int16_t fin, std::int16_t pop,
          std::int16_t colorbtn, std::int16_t colorletra, const propias_menu& propias) {
    return bucle(boton, inicio, fin, pop, colorbtn, colorletra, FORMA_ARREGLO, &propias);
}

char menu(cboton** boton, std::int16_t inicio, std::int16_t fin, std::int16_t pop,
          std::int16_t colorbtn, std::int16_t colorletra) {
    return bucle(boton, inicio, fin, pop, colorbtn, colorletra, FORMA_PUNTEROS, nullptr);
}

char menu_esc_acepta(cboton** boton, std::int16_t inicio, std::int16_t fin, std::int16_t pop,
                     std::int16_t colorbtn, std::int16_t colorletra) {
    return bucle(boton, inicio, fin, pop, colorbtn, colorletra, FORMA_PUNTEROS_ESC_ACEPTA, nullptr);
}
