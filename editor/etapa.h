// The stage record, the stage file, saving, new stage and the file-picked action.
#pragma once

#include "toolkit/boton.h"

#include <cstddef>
#include <cstdint>

constexpr int FILAS = 13;
constexpr int COLUMNAS = 20;
constexpr int CELDAS = FILAS * COLUMNAS;
constexpr int BYTES_ETAPA = 2 * CELDAS; // the stage file: row by row, little-endian codes

// Row r, column c belongs to the grid cell in slot 13 c + r.
struct etapa {
    std::int16_t matriz[FILAS][COLUMNAS];
};

// The grid on the screen: the cell of row r, column c is a black square of LADO_CELDA at
// (ORIGEN_REJILLA + 32 c, ORIGEN_REJILLA + 32 r) with its picture over it. The last column
// runs two pixels past the screen's right edge; the grid's area is the screen above y 416.
constexpr int LADO_CELDA = 32;
constexpr int ORIGEN_REJILLA = 2;
constexpr int ALTO_AREA_REJILLA = 416;
constexpr int x_de_columna(int c) {
    return ORIGEN_REJILLA + LADO_CELDA * c;
}
constexpr int y_de_fila(int r) {
    return ORIGEN_REJILLA + LADO_CELDA * r;
}

// The stage file's bytes: row r, column c at offset 40 r + 2 c, low byte first.
void bytes_de_etapa(const etapa& e, unsigned char (&bytes)[BYTES_ETAPA]);
// The other way: the first `largo` bytes (at most 520) into `e`, from its start. Entries
// past them keep what they held; of an entry cut in half only the low byte changes.
void etapa_de_bytes(const unsigned char* bytes, std::size_t largo, etapa& e);

// The grid's codes as a stage record: cell k holds row k mod 13, column k div 13.
void etapa_de_rejilla(etapa& e);

// The names of stages: those the open tool lists.
constexpr const char* PATRON_ETAPAS = "etapa?.*";

// Saves the grid to nom_arch_open; "z". When the stage has no name or one DOS cannot hold,
// asks for one in the panel (Esc there saves nothing and keeps the old name).
char guarda(cboton* me);
// Clears the grid and the record and reads the new name; Esc there takes it all back. "d"
char nuevo(cboton* me);
char abrir(cboton* me); // file picked in the file dialog: nom_arch_open = tag\caption; "s"
