// The tile tools that choose the brush, painting a grid cell with it, and the table of tile
// codes that the stage file stores.
#include "editor/herramientas.h"

#include "editor/deshacer.h"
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

// One click of a cycling tool: the next variant becomes the brush and shows on the tool.
char cicla(cboton* me, std::int16_t& conta, const tile_variable& v, bool es_quor) {
    if (!es_quor) haymalo = 0;
    if (conta > v.variantes || conta < 1) conta = 1;
    char nombre[15];
    nombre_variante(v, conta, nombre);
    copia_texto(icono, nombre);
    tag = static_cast<std::int16_t>(conta + v.base);
    if (es_quor) haymalo = 1;
    copia_texto(me->icon, nombre);
    me->actualizar();
    ++conta; // behaviour: contadores
    return ACCION_SIGUE;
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

char click(cboton* me) {
    sigue_trazo();
    if (malo >= 0 && malo < BOTONES_EDITOR && haymalo != 0) { // behaviour: un-malo
        copia_texto(arreglo[malo].icon, "");
        arreglo[malo].actualizar();
        arreglo[malo].inttag2 = 0;
    }
    if (haymalo != 0) malo = static_cast<std::int16_t>(me->index - 2);
    copia_texto(me->icon, icono);
    me->inttag2 = tag;
    me->actualizar();
    return ACCION_SIGUE;
}

char hojas(cboton* /*me*/) {
    haymalo = 0;
    copia_texto(icono, "hojas.icc");
    tag = CODIGO_HOJAS;
    return ACCION_SIGUE;
}

char cerca(cboton* /*me*/) {
    haymalo = 0;
    copia_texto(icono, "cerca.icc");
    tag = CODIGO_CERCA;
    return ACCION_SIGUE;
}

char borrador(cboton* /*me*/) {
    copia_texto(icono, ""); // behaviour: un-malo
    tag = 0;
    return ACCION_SIGUE;
}

char metal(cboton* me) {
    static std::int16_t conta = 0;
    return cicla(me, conta, METAL, false);
}

char tabique(cboton* me) {
    static std::int16_t conta = 0;
    return cicla(me, conta, TABIQUE, false);
}

char agua(cboton* me) {
    static std::int16_t conta = 0;
    return cicla(me, conta, AGUA, false);
}

char quor(cboton* me) {
    static std::int16_t conta = 0;
    return cicla(me, conta, QUOR, true);
}

char cosas(cboton* me) {
    static std::int16_t conta = 0;
    return cicla(me, conta, COSAS, false);
}
