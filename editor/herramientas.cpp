// The tile tools that choose the brush, painting a grid cell with it, picking a cell's tile,
// the pieces stepped both ways, the active tool's pressed look, the grid's lines, and the
// table of tile codes that the stage file stores.
#include "editor/herramientas.h"

#include "editor/deshacer.h"
#include "editor/etapa.h"
#include "editor/formas.h"
#include "editor/globales.h"
#include "editor/juntar.h"
#include "editor/linea_estado.h"
#include "editor/seleccion.h"
#include "platform/core/texto.h"
#include "platform/video/graficos.h"
#include "toolkit/raton.h"

#include <cstdio>
#include <iterator>

namespace {

// A tile with variants: codes base + 1 .. base + variantes, pictures named by the pattern,
// chosen by the tool in `slot` under the name `nombre`.
struct tile_variable {
    std::int16_t variantes;
    std::int16_t base;
    const char* patron;
    int slot;
    const char* nombre;
};
constexpr tile_variable METAL = {8, 1, "metal%i.icc", 261, "Metal"};
constexpr tile_variable TABIQUE = {8, 9, "tabique%i.icc", 262, "Tabique"};
constexpr tile_variable AGUA = {2, 18, "agua%i.icc", 264, "Agua"};
constexpr tile_variable QUOR = {12, 20, "quor%i-1.icc", 265, "Quorrel"};
constexpr tile_variable COSAS = {4, 32, "cosa1-%i.icc", 266, "Cosa"};
constexpr tile_variable VARIABLES[] = {METAL, TABIQUE, AGUA, QUOR, COSAS};

// Each cycling tool's counter: the variant its next click selects (0 before the first,
// which selects variant 1). Never reset.
std::int16_t contadores[std::size(VARIABLES)] = {};

constexpr std::int16_t CODIGO_HOJAS = 1;
constexpr std::int16_t CODIGO_CERCA = 18;
constexpr int SLOT_HOJAS = 260, SLOT_CERCA = 263, SLOT_BORRADOR = 269;

template <std::size_t N>
void nombre_variante(const tile_variable& v, int variante, char (&nombre)[N]) {
    char texto[15];
    std::snprintf(texto, sizeof texto, v.patron, variante);
    copia_texto(nombre, texto);
}

// The cell painted last in the stroke going on, -1 before its first and after a change of
// brush: a drag joins only the cells of one brush.
int ultima_celda = -1;
// The cell the dot painted last, in any stroke: Shift+click draws the line from there.
int ultimo_punto = -1;

// The tool whose brush is chosen, drawn pressed; -1 before the first choice.
int activa = -1;

bool rejilla_visible = false;

// A tool was chosen: the drag's line starts afresh, and it shows pressed in place of the last.
void elige(int slot) {
    ultima_celda = -1;
    deja_seleccion();
    if (activa == slot) return;
    if (activa >= 0) {
        arreglo[activa].reposo = 2;
        arreglo[activa].pulsado(2);
    }
    activa = slot;
    arreglo[slot].reposo = 1; // behaviour: herramienta-pulsada
    arreglo[slot].pulsado(1);
}

// One click of cycling tool i: the variant its counter names becomes the brush and shows on
// the tool; the counter goes on to the next.
void cicla(int i) {
    const tile_variable& v = VARIABLES[i];
    std::int16_t& conta = contadores[i];
    cboton& boton = arreglo[v.slot];
    if (conta > v.variantes || conta < 1) conta = 1;
    char nombre[15];
    nombre_variante(v, conta, nombre);
    copia_texto(icono, nombre);
    tag = static_cast<std::int16_t>(conta + v.base);
    copia_texto(boton.icon, nombre);
    boton.actualizar();
    elige(v.slot);
    ++conta; // behaviour: contadores
}

// The variant before the one the tool shows (the last before the first) becomes the brush.
void cicla_atras(int i) {
    const tile_variable& v = VARIABLES[i];
    std::int16_t& conta = contadores[i];
    const int mostrada = conta < 2 ? 1 : conta - 1;
    conta = static_cast<std::int16_t>(mostrada == 1 ? v.variantes : mostrada - 1);
    cicla(i);
}

char herramienta_variable(int i) {
    // The right button steps back; a right-click is a gesture of the new kind.
    if (botones_raton == 2) {
        enciende_linea_estado();
        cicla_atras(i); // behaviour: piezas-atras
    } else {
        cicla(i);
    }
    return ACCION_SIGUE;
}

int variable_de_codigo(std::int16_t codigo) {
    for (std::size_t i = 0; i < std::size(VARIABLES); ++i)
        if (codigo > VARIABLES[i].base && codigo <= VARIABLES[i].base + VARIABLES[i].variantes)
            return static_cast<int>(i);
    return -1;
}

// The cells of the straight line from slot `desde` to slot `hasta`, both ends left out: a
// drag is sampled at every pass of the event loop, and a quick one jumps over cells.
void pinta_entre(int desde, int hasta) {
    recorre_recta(desde, hasta, [hasta, desde](int k) {
        if (k != desde && k != hasta) pinta_celda(arreglo[k]);
    });
}

} // namespace

bool icono_de_codigo(std::int16_t codigo, char (&nombre)[20]) {
    const char* fijo = codigo == 0              ? "ninguno"
                       : codigo == CODIGO_HOJAS ? "hojas.icc"
                       : codigo == CODIGO_CERCA ? "cerca.icc"
                                                : nullptr;
    if (fijo != nullptr) {
        copia_texto(nombre, fijo);
        return true;
    }
    const int i = variable_de_codigo(codigo);
    if (i < 0) return false;
    nombre_variante(VARIABLES[i], codigo - VARIABLES[i].base, nombre);
    return true;
}

void nombre_de_codigo(std::int16_t codigo, char (&nombre)[20]) {
    const int i = variable_de_codigo(codigo);
    if (i >= 0)
        std::snprintf(nombre, sizeof nombre, "%s %d", VARIABLES[i].nombre,
                      codigo - VARIABLES[i].base);
    else if (codigo == 0)
        copia_texto(nombre, "Vacia");
    else if (codigo == CODIGO_HOJAS)
        copia_texto(nombre, "Hojas");
    else if (codigo == CODIGO_CERCA)
        copia_texto(nombre, "Cerca");
    else
        std::snprintf(nombre, sizeof nombre, "Codigo %d", codigo);
}

bool es_criatura(std::int16_t codigo) {
    return codigo > QUOR.base && codigo <= QUOR.base + QUOR.variantes;
}

void dibuja_celda(cboton& celda) {
    celda.actualizar();
    if (rejilla_visible) {
        // Over the cell's top and left edge, so each cell draws its own share of the lines.
        borrar_raton();
        setcolor(8);
        line(celda.coord.x1, celda.coord.y1, celda.coord.x2 - 1, celda.coord.y1);
        line(celda.coord.x1, celda.coord.y1, celda.coord.x1, celda.coord.y2 - 1);
        sacar_raton();
    }
    borde_seleccion(celda.index - 2);
}

void cambia_rejilla() {
    rejilla_visible = !rejilla_visible; // behaviour: teclas-editor
    for (int k = 0; k < CELDAS; ++k)
        dibuja_celda(arreglo[k]);
}

void pon_codigo(cboton& celda, std::int16_t codigo) {
    char nombre[20];
    // behaviour: codigos-desconocidos
    if (!icono_de_codigo(codigo, nombre)) copia_texto(nombre, ICONO_DESCONOCIDO);
    celda.inttag2 = codigo;
    copia_texto(celda.icon, nombre);
    dibuja_celda(celda);
}

void pinta_celda(cboton& celda) {
    copia_texto(celda.icon, icono);
    celda.inttag2 = tag;
    dibuja_celda(celda);
    anota_pintada(celda.index - 2);
}

void quita_otras_criaturas(int slot) {
    for (int k = 0; k < CELDAS; ++k)
        if (k != slot && es_criatura(arreglo[k].inttag2)) pon_codigo(arreglo[k], 0);
}

void toma_pieza(std::int16_t codigo) {
    enciende_linea_estado();
    if (codigo == 0)
        borrador(&arreglo[SLOT_BORRADOR]);
    else if (codigo == CODIGO_HOJAS)
        hojas(&arreglo[SLOT_HOJAS]);
    else if (codigo == CODIGO_CERCA)
        cerca(&arreglo[SLOT_CERCA]);
    else if (const int i = variable_de_codigo(codigo); i >= 0) {
        // As if the tool had been clicked through to this piece.
        contadores[i] = static_cast<std::int16_t>(codigo - VARIABLES[i].base);
        cicla(i);
    }
}

void pasa_pieza(int pasos) {
    enciende_linea_estado();
    for (std::size_t i = 0; i < std::size(VARIABLES); ++i) {
        if (VARIABLES[i].slot != activa) continue;
        // Towards the user (negative) is the next piece, as a list scrolls on.
        for (; pasos < 0; ++pasos)
            cicla(static_cast<int>(i));
        for (; pasos > 0; --pasos)
            cicla_atras(static_cast<int>(i));
    }
}

void herramienta_numero(int n) {
    enciende_linea_estado();
    static constexpr int SLOTS[] = {260, 261, 262, 263, 264, 265, 266, 269};
    if (n < 1 || n > static_cast<int>(std::size(SLOTS))) return;
    cboton& b = arreglo[SLOTS[n - 1]];
    // As a left click of the tool, whatever button the last mouse read saw.
    const std::uint8_t leidos = botones_raton;
    botones_raton = 1;
    b.hacer();
    botones_raton = leidos;
}

char click(cboton* me) {
    const int slot = me->index - 2;
    // The right button picks the cell's tile up; both buttons are a shape's cancel.
    if (botones_raton == 2) {
        toma_pieza(me->inttag2); // behaviour: recoger
        return ACCION_SIGUE;
    }
    if (botones_raton == 3) return ACCION_SIGUE;
    const bool nuevo = sigue_trazo();
    if (seleccion_en_celda(slot, nuevo)) return ACCION_SIGUE;
    if (nuevo) ultima_celda = (mayusculas() & dos::mayusculas::SHIFT) != 0 ? ultimo_punto : -1;
    if (forma_en_celda(slot, nuevo)) {
        junta_pintadas(); // a fill
        return ACCION_SIGUE;
    }
    if (es_criatura(tag)) { // behaviour: una-criatura
        // The grid holds one creature: wherever the other one is, it goes, so the creature
        // moves and follows a drag, landing on the last cell only.
        quita_otras_criaturas(slot);
    } else if (ultima_celda >= 0) {
        pinta_entre(ultima_celda, slot); // behaviour: arrastre-linea
    }
    ultima_celda = slot;
    ultimo_punto = slot;
    pinta_celda(*me);
    junta_pintadas();
    return ACCION_SIGUE;
}

char hojas(cboton* /*me*/) {
    copia_texto(icono, "hojas.icc");
    tag = CODIGO_HOJAS;
    elige(SLOT_HOJAS);
    return ACCION_SIGUE;
}

char cerca(cboton* /*me*/) {
    copia_texto(icono, "cerca.icc");
    tag = CODIGO_CERCA;
    elige(SLOT_CERCA);
    return ACCION_SIGUE;
}

// Erased cells are the very empty cell that was never painted, on screen and in the history.
char borrador(cboton* /*me*/) {
    copia_texto(icono, "ninguno");
    tag = 0;
    elige(SLOT_BORRADOR);
    return ACCION_SIGUE;
}

char metal(cboton* /*me*/) {
    return herramienta_variable(0);
}

char tabique(cboton* /*me*/) {
    return herramienta_variable(1);
}

char agua(cboton* /*me*/) {
    return herramienta_variable(2);
}

char quor(cboton* /*me*/) {
    return herramienta_variable(3);
}

char cosas(cboton* /*me*/) {
    return herramienta_variable(4);
}
