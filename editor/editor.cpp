// The editor's layout after graphics mode (working folder, panel, title, tool bar, grid), its
// main loop and the quit tool.
#include "editor/editor.h"

#include "editor/abrir_etapa.h"
#include "editor/caja_ayuda.h"
#include "editor/cambios.h"
#include "editor/deshacer.h"
#include "editor/etapa.h"
#include "editor/globales.h"
#include "editor/formas.h"
#include "editor/herramientas.h"
#include "editor/juntar.h"
#include "editor/linea_estado.h"
#include "editor/seleccion.h"
#include "platform/bios/dos.h"
#include "platform/disk/carpeta_de_etapas.h"
#include "platform/video/graficos.h"
#include "platform/core/texto.h"
#include "toolkit/directorio.h"
#include "toolkit/menu.h"
#include "toolkit/pedazo.h"
#include "toolkit/raton.h"
#include "toolkit/ventana.h"

#include <cstdio>
#include <cstring>

namespace {

struct herramienta {
    int slot;
    std::int16_t x;
    const char* icono;
    accion funcion;
};

// The shape and selection tools stand in the gap between x 292 and 380.
constexpr int SLOT_GUARDA = 270;
constexpr herramienta BARRA[] = {
    {260, 20, "hojas.icc", hojas},
    {261, 60, "metal1.icc", metal},
    {262, 100, "tabique1.icc", tabique},
    {263, 140, "cerca.icc", cerca},
    {264, 180, "agua1.icc", agua},
    {265, 220, "quor1-1.icc", quor},
    {266, 260, "cosa1-1.icc", cosas},
    {SLOT_FORMAS, 300, "punto.icc", formas},
    {SLOT_SELECCION, 340, "selec.icc", seleccion},
    {269, 380, "borra.icc", borrador},
    {SLOT_GUARDA, 420, "floppy2.icc", guarda},
    {271, 460, "files3.icc", abrir_etapa},
    {272, 500, "pim.icc", nuevo},
    {273, 540, "wayout2.icc", salir},
};

constexpr std::int16_t Y_BARRA = 440;
constexpr int ULTIMO_SLOT_MENU = 273;

// Ctrl+S saves as the diskette does, and the title follows.
void guarda_con_teclas() {
    enciende_linea_estado();
    guarda(&arreglo[SLOT_GUARDA]);
    refresca_titulo();
}

void ayuda_con_tecla() {
    enciende_linea_estado();
    muestra_ayuda();
}

void rejilla_con_tecla() {
    enciende_linea_estado();
    cambia_rejilla();
}

void juntar_con_tecla() {
    enciende_linea_estado();
    cambia_juntar();
}

template <int N> void herramienta_con_tecla() {
    herramienta_numero(N);
}
template <forma F> void forma_con_tecla() {
    elige_forma(F);
}

//   keys            what they do
//   --------------  ----------------------------------------------------------
//   Ctrl+Z, Ctrl+Y  undo, redo
//   1 to 8          leaves, metal, brick, fence, water, creature, things, eraser
//   B L R P F       dot, line, rectangle outline, filled rectangle, fill (Tiled's letters)
//   G               the grid's lines
//   J               joining walls and water while painting, on or off
//   Ctrl+A          select the whole grid
//   Ctrl+C, Ctrl+X  copy, cut the selection to the clipboard
//   Ctrl+V          paste the clipboard's block at the pointer
//   Delete          empty the selection
//   X, Y            mirror the selection (or the whole grid) left-right, top-bottom
//   Ctrl+S          save
//   F1              the help box
constexpr tecla_menu TECLAS_EDITOR[] = {
    {dos::tecla::CTRL_Z, deshace}, // behaviour: deshacer
    {dos::tecla::CTRL_Y, rehace},
    {'1', herramienta_con_tecla<1>}, // behaviour: teclas-editor
    {'2', herramienta_con_tecla<2>},
    {'3', herramienta_con_tecla<3>},
    {'4', herramienta_con_tecla<4>},
    {'5', herramienta_con_tecla<5>},
    {'6', herramienta_con_tecla<6>},
    {'7', herramienta_con_tecla<7>},
    {'8', herramienta_con_tecla<8>},
    {'b', forma_con_tecla<forma::punto>},
    {'B', forma_con_tecla<forma::punto>},
    {'l', forma_con_tecla<forma::recta>},
    {'L', forma_con_tecla<forma::recta>},
    {'r', forma_con_tecla<forma::marco>},
    {'R', forma_con_tecla<forma::marco>},
    {'p', forma_con_tecla<forma::bloque>},
    {'P', forma_con_tecla<forma::bloque>},
    {'f', forma_con_tecla<forma::relleno>},
    {'F', forma_con_tecla<forma::relleno>},
    {'g', rejilla_con_tecla},
    {'G', rejilla_con_tecla},
    {'j', juntar_con_tecla},
    {'J', juntar_con_tecla},
    {dos::tecla::CTRL_A, selecciona_todo},
    {dos::tecla::CTRL_C, copia_seleccion},
    {dos::tecla::CTRL_X, corta_seleccion},
    {dos::tecla::CTRL_V, pega_seleccion},
    {tecla_extendida(dos::tecla::SUPRIMIR), borra_seleccion},
    {'x', espeja_seleccion_x},
    {'X', espeja_seleccion_x},
    {'y', espeja_seleccion_y},
    {'Y', espeja_seleccion_y},
    {dos::tecla::CTRL_S, guarda_con_teclas},
    {tecla_extendida(dos::tecla::F1), ayuda_con_tecla},
};

// A stage dropped on the screen opens as if picked in the file dialog. A drop from outside the
// stage folder, which the program could never save back to, or of another kind of file, only
// says so.
void abre_soltada() {
    char ruta[dos::LARGO_COMPLETA];
    const maquina::soltado s = maquina::toma_soltado(ruta);
    if (s == maquina::soltado::nada) return;
    if (s == maquina::soltado::fuera) // behaviour: soltar-fuera
        message_esc_acepta(170, 190, 295, 120, "La etapa debe estar", "en la carpeta de etapas.",
                           "Quorrel Editor", 0);
    else if (!dos::patron_incluye(PATRON_ETAPAS, ruta))
        message_esc_acepta(170, 190, 295, 120, "Solo se abren etapas:", "archivos etapa?.*",
                           "Quorrel Editor", 0);
    else if (abre_etapa(ruta))
        refresca_titulo();
}

// Every pass: a stroke ends on the first pass on which no mouse button is held (a line or a
// rectangle is painted then, and a dropped stage opens), both buttons cancel a shape, the
// wheel steps the pieces, and the status line follows the pointer.
void tras_raton(std::uint8_t lbutton, std::uint8_t rbutton, std::int16_t x, std::int16_t y) {
    forma_tras_raton(lbutton != 0, rbutton != 0);
    seleccion_tras_raton(lbutton != 0, rbutton != 0, x, y);
    if (lbutton == 0 && rbutton == 0) {
        cierra_paso();
        abre_soltada();
    }
    if (rueda_raton != 0) pasa_pieza(rueda_raton); // behaviour: piezas-atras
    actualiza_linea_estado(x, y);
}

constexpr propias_menu PROPIAS_EDITOR = {TECLAS_EDITOR, tras_raton};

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
    // A shape is always chosen, the dot at first: its tool rests pressed.
    arreglo[SLOT_FORMAS].reposo = 1; // behaviour: formas
    arreglo[SLOT_FORMAS].pulsado(1);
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
    activa_rueda();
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
        dibuja_celda(arreglo[k]);
    redibuja_linea_estado();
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
