// The stage record and its file: saving the grid safely, starting a new stage, and the
// action that takes the file picked in the file dialog as the current stage.
#include "editor/etapa.h"

#include "editor/cambios.h"
#include "editor/deshacer.h"
#include "editor/editor.h"
#include "editor/globales.h"
#include "editor/herramientas.h"
#include "editor/rescate.h"
#include "platform/disk/disco.h"
#include "platform/core/texto.h"
#include "toolkit/lectura.h"
#include "toolkit/ventana.h"

#include <cstdint>
#include <cstring>
#include <iterator>

void bytes_de_etapa(const etapa& e, unsigned char (&bytes)[BYTES_ETAPA]) {
    for (int r = 0; r < FILAS; ++r) {
        for (int c = 0; c < COLUMNAS; ++c) {
            const auto valor = static_cast<std::uint16_t>(e.matriz[r][c]);
            bytes[40 * r + 2 * c] = static_cast<unsigned char>(valor & 0xFFu);
            bytes[40 * r + 2 * c + 1] = static_cast<unsigned char>(valor >> 8);
        }
    }
}

void etapa_de_bytes(const unsigned char* bytes, std::size_t largo, etapa& e) {
    if (largo > BYTES_ETAPA) largo = BYTES_ETAPA;
    for (std::size_t i = 0; i < largo; ++i) {
        std::int16_t& entrada = e.matriz[i / 2 / COLUMNAS][i / 2 % COLUMNAS];
        const auto valor = static_cast<std::uint16_t>(entrada);
        const std::uint16_t nuevo_valor =
            i % 2 == 0 ? static_cast<std::uint16_t>((valor & 0xFF00u) | bytes[i])
                       : static_cast<std::uint16_t>((valor & 0x00FFu) | (bytes[i] << 8));
        entrada = static_cast<std::int16_t>(nuevo_valor);
    }
}

namespace {

struct motivo {
    dos::escritura resultado;
    const char* linea2;
};

// Why the failure box says the save failed, one reason per outcome; the last one stands for
// any other. Lines are kept short enough for the 295-pixel box.
constexpr motivo MOTIVOS[] = {
    {dos::escritura::nombre_invalido, "DOS no admite ese nombre."},
    {dos::escritura::sin_unidad, "la unidad no existe."},
    {dos::escritura::es_carpeta, "hay carpeta con ese nombre"},
    {dos::escritura::solo_lectura, "archivo o disco protegido"},
    {dos::escritura::sin_espacio, "el disco esta lleno."},
    {dos::escritura::fallo, "fallo al escribir."},
};

// The program's own box: Esc there, pressed by reflex, means ACEPTAR and never leaves.
void avisa(const char* linea1, const char* linea2) {
    // behaviour: esc-acepta
    message_esc_acepta(170, 190, 295, 120, linea1, linea2, "Quorrel Editor", 0);
    limpia_dialogo();
}

void avisa_fallo(dos::escritura resultado) {
    const motivo* elegido = &MOTIVOS[std::size(MOTIVOS) - 1];
    for (const motivo& m : MOTIVOS)
        if (m.resultado == resultado) elegido = &m;
    avisa("No se pudo guardar:", elegido->linea2);
}

// The name field in the panel; false on Esc. Only a name the open tool lists is taken (or no
// name at all): a stage saved under any other could never be opened again from the editor.
bool pide_nombre(char (&nombre)[sizeof nom_arch_open]) {
    for (;;) {
        std::int16_t salida = 0; // how the field was left: of no interest here
        const char* texto = leer_y_quitar(300, 435, 13, 0, &salida, "");
        if (std::strcmp(texto, "#escape") == 0) return false;
        // behaviour: nombres-etapa
        if (texto[0] == '\0' || dos::patron_incluye(PATRON_ETAPAS, texto)) {
            copia_texto(nombre, texto);
            return true;
        }
        avisa("Una etapa se llama ETAPA?.*", "por ejemplo, ETAPA1.001");
    }
}

} // namespace

void etapa_de_rejilla(etapa& e) {
    for (int k = 0; k < CELDAS; ++k)
        e.matriz[k % FILAS][k / FILAS] = arreglo[k].inttag2;
}

char guarda(cboton* /*me*/) {
    etapa_de_rejilla(mietapa);
    unsigned char bytes[BYTES_ETAPA];
    bytes_de_etapa(mietapa, bytes);
    // A stage without a name DOS can hold is named here and now, keeping the painting.
    char nombre[sizeof nom_arch_open];
    copia_texto(nombre, nom_arch_open);
    for (;;) {
        if (nombre[0] == '\0') {
            avisa("Sin nombre no se guarda:", "escriba su nombre."); // behaviour: pide-nombre
        } else {
            // Written beside the old file and renamed over it, so a failed save keeps the
            // old stage.
            // behaviour: guardado-seguro
            const dos::escritura resultado = dos::reemplaza_archivo(nombre, bytes, sizeof bytes);
            if (resultado != dos::escritura::nombre_invalido) copia_texto(nom_arch_open, nombre);
            if (resultado == dos::escritura::bien) {
                marca_guardado();
                return ACCION_SIGUE;
            }
            avisa_fallo(resultado); // behaviour: aviso-fallo
            if (resultado != dos::escritura::nombre_invalido) return ACCION_SIGUE;
        }
        if (!pide_nombre(nombre)) return ACCION_SIGUE; // behaviour: pide-nombre
    }
}

char nuevo(cboton* /*me*/) {
    etapa vieja;
    etapa_de_rejilla(vieja);
    const bool sin_guardar = hay_cambios();
    abre_paso(); // behaviour: sin-preguntas
    for (int k = 0; k < CELDAS; ++k) {
        if (std::strcmp(arreglo[k].icon, "ninguno") != 0) pon_codigo(arreglo[k], 0);
    }
    // Esc in the name field takes the new stage back: the grid as it was, no step, no name.
    char nombre[sizeof nom_arch_open];
    if (!pide_nombre(nombre)) {
        anula_paso(); // behaviour: esc-nuevo
        return ACCION_DETALLE;
    }
    cierra_paso();
    if (sin_guardar) rescata_reemplazada(vieja); // behaviour: reemplazada-guardada
    for (auto& fila : mietapa.matriz) {
        for (std::int16_t& entrada : fila)
            entrada = 0;
    }
    copia_texto(nom_arch_open, nombre);
    marca_guardado();
    return ACCION_DETALLE;
}

char abrir(cboton* me) {
    copia_texto(nom_arch_open, me->tag);
    const std::size_t largo = std::strlen(nom_arch_open);
    bool cabe = true;
    if (largo == 0 || nom_arch_open[largo - 1] != '\\') cabe = agrega_texto(nom_arch_open, "\\");
    if (cabe) cabe = agrega_texto(nom_arch_open, me->caption_);
    // A cut path would name some other file; no name at all is the safe reading.
    if (!cabe) nom_arch_open[0] = '\0'; // behaviour: sin-cortes
    return ACCION_SALE;
}
