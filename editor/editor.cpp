// The editor's layout after graphics mode (working folder, panel, title, tool bar, grid), its
// main loop and the quit tool.
#include "editor/editor.h"

#include "editor/abrir_etapa.h"
#include "editor/cambios.h"
#include "editor/deshacer.h"
#include "editor/etapa.h"
#include "editor/globales.h"
#include "editor/herramientas.h"
#include "platform/bios/dos.h"
#include "platform/video/graficos.h"
#include "platform/core/texto.h"
#include "toolkit/directorio.h"
#include "toolkit/menu.h"
#include "toolkit/pedazo.h"

#include <cstdio>
#include <cstring>

namespace {

struct herramienta {
    int slot;
    std::int16_t x;
    const char* icono;
    accion funcion;
};

// Slots 267 and 268 stay unplaced: the gap between x 292 and 380.
constexpr herramienta BARRA[] = {
    {260, 20, "hojas.icc", hojas},       {261, 60, "metal1.icc", metal},
    {262, 100, "tabique1.icc", tabique}, {263, 140, "cerca.icc", cerca},
    {264, 180, "agua1.icc", agua},       {265, 220, "quor1-1.icc", quor},
    {266, 260, "cosa1-1.icc", cosas},    {269, 380, "borra.icc", borrador},
    {270, 420, "floppy2.icc", guarda},   {271, 460, "files3.icc", abrir_etapa},
    {272, 500, "pim.icc", nuevo},        {273, 540, "wayout2.icc", salir},
};

constexpr std::int16_t Y_BARRA = 440;
constexpr int ULTIMO_SLOT_MENU = 273;

// Ctrl+Z and Ctrl+Y; a stroke ends on the first pass on which no mouse button is held.
constexpr tecla_menu TECLAS_EDITOR[] = {{dos::tecla::CTRL_Z, deshace}, // behaviour: deshacer
                                        {dos::tecla::CTRL_Y, rehace}};
constexpr propias_menu PROPIAS_EDITOR = {TECLAS_EDITOR, cierra_paso};

} // namespace

void toma_camino() {
    current_directory(camino); // a full path holds at most 79 characters
    const std::size_t largo = std::strlen(camino);
    if (largo > 0 && camino[largo - 1] == '\\') return;
    // A folder of 79 characters leaves no room for the final backslash: the file dialog then
    // starts at the drive's root rather than at a cut-off path that may name another folder.
    if (!agrega_texto(camino, "\\")) { // behaviour: camino-largo
        std::fprintf(stderr,
                     "quoredit: the working folder %s is too long for the file dialog, "
                     "which starts at %.3s instead\n",
                     camino, camino);
        camino[3] = '\0';
    }
}

void dispone_panel() {
    panel.inicializar(0, 420, 640, 80);
    panel.caption("");
    panel.pulsado(0);
}

void pone_titulo() {
    outtextxy(10, 422, "Quorrel Editor 1.0");
}

void dispone_herramientas() {
    for (const herramienta& h : BARRA) {
        cboton& b = arreglo[h.slot];
        b.iconpos(1);
        b.backcolor(7);
        b.inicializar(h.x, Y_BARRA, LADO_CELDA, LADO_CELDA, "", h.icono, h.funcion);
    }
}

void dispone_rejilla() {
    for (int k = 0; k < CELDAS; ++k) {
        cboton& b = arreglo[k];
        b.iconpos(1);
        b.backcolor(0);
        b.forecolor(0);
        b.pulsado(2);
        // behaviour: ultima-columna
        b.inicializar(static_cast<std::int16_t>(x_de_columna(k / FILAS)),
                      static_cast<std::int16_t>(y_de_fila(k % FILAS)), LADO_CELDA, LADO_CELDA, "",
                      "ninguno", click);
        b.inttag = 1;
    }
}

void dispone_pantalla() {
    toma_camino();
    dispone_panel();
    pone_titulo();
    copia_texto(icono, "ninguno");
    dispone_herramientas();
    dispone_rejilla();
    marca_guardado(); // the empty grid is where the painting starts
}

void limpia_dialogo() {
    static int vistos = 0;
    if (pedazos_perdidos == vistos) return; // behaviour: dialogo-perdido
    vistos = pedazos_perdidos;
    panel.actualizar();
    pone_titulo();
    for (const herramienta& h : BARRA)
        arreglo[h.slot].actualizar();
    for (int k = 0; k < CELDAS; ++k)
        arreglo[k].actualizar();
}

void bucle_principal() {
    char resp;
    do {
        resp = menu(arreglo, 0, ULTIMO_SLOT_MENU, 7, 1, 15, PROPIAS_EDITOR);
        limpia_dialogo();
        refresca_titulo(); // every click comes back here: painting, saving, naming, opening
    } while (resp != ACCION_SALE);
}

char salir(cboton* /*me*/) {
    return ACCION_SALE; // behaviour: sin-preguntas
}
