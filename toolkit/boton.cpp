// The button widget cboton: construction and numbering, placing, drawing, the setters that
// redraw it, and running its action.
#include "toolkit/boton.h"

#include "platform/video/graficos.h"
#include "platform/core/texto.h"
#include "toolkit/iconos.h"
#include "toolkit/raton.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

std::int16_t classconta = 1;

cboton::cboton()
    : num(0), tamano(0), font(0), c1(0), c2(0), valor(0), bandera(0), ya(falso), tag{}, inttag(0),
      inttag2(0), index(0), fondo(0), color(0), icon{}, caption_{}, iconpos_(0), alto(0),
      ancho(0), coord{0, 0, 0, 0}, funcion(nullptr) {
    index = classconta;
    fondo = 7;
    iconpos_ = 0;
    valor = 2;
    num = classconta;
    ++classconta;
    ya = falso;
    color = 0;
    font = LETRA_PEQUENA;
    tamano = 4;
    copia_texto(icon, "ninguno");
    char texto[sizeof caption_];
    std::snprintf(texto, sizeof texto, "Command%i", static_cast<int>(num));
    copia_texto(caption_, texto);
    copia_texto(tag, "");
    bandera = 0;
    inttag = 0;
    inttag2 = 0;
    reposo = 2;
}

cboton::~cboton() {
    --classconta;
    ya = falso;
}

void cboton::dibuja() {
    if (ya != verdadero) return;
    const int x1 = coord.x1, y1 = coord.y1, x2 = coord.x2, y2 = coord.y2;
    std::size_t aumento = 0; // leading caption characters not printed

    setfillstyle(RELLENO_SOLIDO, fondo);
    bar(x1, y1, x2 - 1, y2 - 1);

    switch (valor) {
    case 0:
        c1 = 15;
        c2 = 8;
        break;
    case 1:
        c1 = 8;
        c2 = 15;
        break;
    case 2:
        c1 = fondo;
        c2 = fondo;
        break;
    default:
        break; // an unknown look keeps the last colours
    }

    // behaviour: rotulo-subrayado
    if (caption_[0] == '_') { // an engraved rule just above the button
        setcolor(8);
        line(x1, y1 - 3, x2, y1 - 3);
        setcolor(15);
        line(x1, y1 - 2, x2, y1 - 2);
        aumento = 1;
    }
    if (std::strcmp(caption_, "inicio&") == 0) { // the start panel's banner, no caption
        setfillstyle(RELLENO_SOLIDO, 1);
        bar(x1, y1, x1 + 20, y2 - 1);
        settextstyle(LETRA_PEQUENA, VERTICAL, 5);
        setcolor(15);
        outtextxy(x1, y2 - 250, "Vantoric Corporation 99");
        aumento += std::strlen(caption_);
    }

    const int largo = static_cast<int>(std::strlen(caption_));
    if (inttag == 0) {
        setcolor(c1);
        line(x1, y1, x1, y2);
        line(x1, y1, x2, y1);
        setcolor(c2);
        line(x2, y1, x2, y2);
        line(x1, y2, x2, y2);
    }
    // A plain surface gets the same caption colour, style and place as any other button
    // (every plain surface in the program has an empty caption).
    setcolor(color);
    settextstyle(font, HORIZONTAL, tamano);
    int posx = x1 + ancho / 2 - (8 * largo) / 2;
    const int posy = y1 + (alto / 2 - 5);

    if (iconpos_ == 0) {
        despliega_icono(x2 - 35, y1 + 5, icon);
    } else {
        despliega_icono(x1, y1, icon);
        posx = x1 + 25;
    }
    // A caption too long for its button is cut at the button's inside edges (the bevel's
    // lines stay whole) rather than written over its neighbours.
    const int borde = inttag == 0 ? 1 : 0;
    // behaviour: rotulos-caben
    outtextxy_recortado(posx, posy, caption_ + aumento, x1 + borde, y1 + borde, x2 - 1, y2 - 1);
}

coordenada zona_de_boton(coordenada c, const char* texto, std::int16_t pos) {
    int x1 = c.x1, y1 = c.y1, x2 = c.x2, y2 = c.y2;
    auto abarca = [&](int a1, int b1, int a2, int b2) {
        x1 = std::min(x1, a1);
        y1 = std::min(y1, b1);
        x2 = std::max(x2, a2);
        y2 = std::max(y2, b2);
    };
    if (pos == 0)
        abarca(c.x2 - 35, c.y1 + 5, c.x2 - 35 + LADO_ICONO - 1, c.y1 + 5 + LADO_ICONO - 1);
    else
        abarca(c.x1, c.y1, c.x1 + LADO_ICONO - 1, c.y1 + LADO_ICONO - 1);
    if (texto[0] == '_') abarca(c.x1, c.y1 - 3, c.x2, c.y1 - 3);
    // The banner's text, upright at size 5 from y2 - 250, is shorter than 250 pixels and
    // no wider than its 21-pixel strip.
    if (std::strcmp(texto, "inicio&") == 0) abarca(c.x1, c.y2 - 250, c.x1 + 20, c.y2);
    return {static_cast<std::int16_t>(x1), static_cast<std::int16_t>(y1),
            static_cast<std::int16_t>(x2), static_cast<std::int16_t>(y2)};
}

void cboton::inicializar(std::int16_t x, std::int16_t y, std::int16_t ancho_, std::int16_t alto_) {
    if (ya == verdadero) return;
    ya = verdadero;
    ancho = ancho_;
    alto = alto_;
    coord = {x, y, static_cast<std::int16_t>(x + ancho), static_cast<std::int16_t>(y + alto)};
    dibuja();
    bandera = 1;
}

void cboton::inicializar(std::int16_t x, std::int16_t y, std::int16_t ancho_, std::int16_t alto_,
                         const char* texto, const char* icono, accion apunt) {
    // behaviour: popup-repetido
    funcion = apunt; // a second call only replaces the action
    if (ya == verdadero) return;
    ya = verdadero;
    ancho = ancho_;
    alto = alto_;
    coord = {x, y, static_cast<std::int16_t>(x + ancho), static_cast<std::int16_t>(y + alto)};
    copia_texto(caption_, texto);
    copia_texto(icon, icono);
    dibuja();
}

void cboton::caption(const char* texto) {
    copia_texto(caption_, texto);
    actualizar();
}

void cboton::actualizar() {
    borrar_raton();
    dibuja();
    sacar_raton();
}

void cboton::forecolor(std::int16_t num_, std::int16_t tam, std::int16_t col_) {
    font = num_;
    tamano = tam;
    color = col_;
    actualizar();
}

void cboton::forecolor(std::int16_t col_) {
    color = col_;
    actualizar();
}

void cboton::backcolor(std::int16_t back) {
    fondo = back;
    actualizar();
}

void cboton::pulsado(std::int16_t est) {
    valor = est;
    actualizar();
}

char cboton::hacer() {
    if (bandera != 0) return ACCION_SALE;
    // A button that was never given an action does nothing rather than jump through null.
    if (funcion == nullptr) return ACCION_SIGUE; // behaviour: boton-sin-accion
    return funcion(this);
}

void cboton::iconpos(std::int16_t pos) {
    iconpos_ = pos;
    actualizar();
}

void cboton::settag(const char* texto) {
    copia_texto(tag, texto);
}
