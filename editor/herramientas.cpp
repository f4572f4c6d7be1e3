// The tile tools that choose the brush, painting a grid cell with it, and the table of tile
// codes that the stage file stores.
#include "editor/herramientas.h"

#include "editor/deshacer.h"
#include "editor/etapa.h"
#include "editor/globales.h"
#include "platform/core/texto.h"

#include <cstdio>

namespace {

// A tile with variants: codes base + 1 .. base + variantes, pictures named by the pattern.
struct tile_variable {
    std::int16_t variantes;
    std::int16_t base;
    const char* patron;
};
constexpr tile_variable METAL = {8, 1, "metal%i.icc"};
constexpr tile_variable TABIQUE = {8, 9, "tabique%i.icc"};
constexpr tile_variable AGUA = {2, 18, "agua%i.icc"};
constexpr tile_variable QUOR = {12, 20, "quor%i-1.icc"};
constexpr tile_variable COSAS = {4, 32, "cosa1-%i.icc"};
constexpr tile_variable VARIABLES[] = {METAL, TABIQUE, AGUA, QUOR, COSAS};

constexpr std::int16_t CODIGO_HOJAS = 1;
constexpr std::int16_t CODIGO_CERCA = 18;

template <std::size_t N>
void nombre_variante(const tile_variable& v, int variante, char (&nombre)[N]) {
    char texto[15];
    std::snprintf(texto, sizeof texto, v.patron, variante);
    copia_texto(nombre, texto);
}

// The cell painted last in the stroke going on, -1 before its first and after a change of
// brush: a drag joins only the cells of one brush.
int ultima_celda = -1;

// One click of a cycling tool: the next variant becomes the brush and shows on the tool.
char cicla(cboton* me, std::int16_t& conta, const tile_variable& v) {
    ultima_celda = -1;
    if (conta > v.variantes || conta < 1) conta = 1;
    char nombre[15];
    nombre_variante(v, conta, nombre);
    copia_texto(icono, nombre);
    tag = static_cast<std::int16_t>(conta + v.base);
    copia_texto(me->icon, nombre);
    me->actualizar();
    ++conta; // behaviour: contadores
    return ACCION_SIGUE;
}

bool es_criatura(std::int16_t codigo) {
    return codigo > QUOR.base && codigo <= QUOR.base + QUOR.variantes;
}

void pinta(cboton& celda) {
    copia_texto(celda.icon, icono);
    celda.inttag2 = tag;
    celda.actualizar();
}

// The cells of the straight line from slot `desde` to slot `hasta`, both ends left out: a
// drag is sampled at every pass of the event loop, and a quick one jumps over cells.
void pinta_entre(int desde, int hasta) {
    int c = desde / FILAS, r = desde % FILAS;
    const int c_fin = hasta / FILAS, r_fin = hasta % FILAS;
    const int dc = c_fin > c ? c_fin - c : c - c_fin, paso_c = c_fin > c ? 1 : -1;
    const int dr = r_fin > r ? r_fin - r : r - r_fin, paso_r = r_fin > r ? 1 : -1;
    int error = dc - dr;
    for (;;) {
        const int doble = 2 * error;
        if (doble > -dr) {
            error -= dr;
            c += paso_c;
        }
        if (doble < dc) {
            error += dc;
            r += paso_r;
        }
        if (c == c_fin && r == r_fin) return;
        pinta(arreglo[FILAS * c + r]);
    }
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
    for (const tile_variable& v : VARIABLES) {
        if (codigo > v.base && codigo <= v.base + v.variantes) {
            nombre_variante(v, codigo - v.base, nombre);
            return true;
        }
    }
    return false;
}

void pon_codigo(cboton& celda, std::int16_t codigo) {
    char nombre[20];
    // behaviour: codigos-desconocidos
    if (!icono_de_codigo(codigo, nombre)) copia_texto(nombre, ICONO_DESCONOCIDO);
    celda.inttag2 = codigo;
    copia_texto(celda.icon, nombre);
    celda.actualizar();
}

char click(cboton* me) {
    if (sigue_trazo()) ultima_celda = -1;
    const int slot = me->index - 2;
    if (es_criatura(tag)) { // behaviour: una-criatura
        // The grid holds one creature: wherever the other one is, it goes, so the creature
        // moves and follows a drag, landing on the last cell only.
        for (int k = 0; k < CELDAS; ++k)
            if (k != slot && es_criatura(arreglo[k].inttag2)) pon_codigo(arreglo[k], 0);
    } else if (ultima_celda >= 0) {
        pinta_entre(ultima_celda, slot); // behaviour: arrastre-linea
    }
    ultima_celda = slot;
    pinta(*me);
    return ACCION_SIGUE;
}

char hojas(cboton* /*me*/) {
    ultima_celda = -1;
    copia_texto(icono, "hojas.icc");
    tag = CODIGO_HOJAS;
    return ACCION_SIGUE;
}

char cerca(cboton* /*me*/) {
    ultima_celda = -1;
    copia_texto(icono, "cerca.icc");
    tag = CODIGO_CERCA;
    return ACCION_SIGUE;
}

// Erased cells are the very empty cell that was never painted, on screen and in the history.
char borrador(cboton* /*me*/) {
    ultima_celda = -1;
    copia_texto(icono, "ninguno");
    tag = 0;
    return ACCION_SIGUE;
}

char metal(cboton* me) {
    static std::int16_t conta = 0;
    return cicla(me, conta, METAL);
}

char tabique(cboton* me) {
    static std::int16_t conta = 0;
    return cicla(me, conta, TABIQUE);
}

char agua(cboton* me) {
    static std::int16_t conta = 0;
    return cicla(me, conta, AGUA);
}

char quor(cboton* me) {
    static std::int16_t conta = 0;
    return cicla(me, conta, QUOR);
}

char cosas(cboton* me) {
    static std::int16_t conta = 0;
    return cicla(me, conta, COSAS);
}
