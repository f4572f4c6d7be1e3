// The stage record, the stage file, saving, new stage and the file-picked action.
#pragma once

#include "toolkit/boton.h"

#include <cstdint>

constexpr int FILAS = 13;
constexpr int COLUMNAS = 20;
constexpr int CELDAS = FILAS * COLUMNAS;
constexpr int BYTES_ETAPA = 2 * CELDAS; // the stage file: row by row, little-endian codes

// Row r, column c belongs to the grid cell in slot 13 c + r.
struct etapa {
    std::int16_t matriz[FILAS][COLUMNAS];
};

// The stage file's bytes: row r, column c at offset 40 r + 2 c, low byte first.
void bytes_de_etapa(const etapa& e, unsigned char (&bytes)[BYTES_ETAPA]);

// The grid's codes as a stage record: cell k holds row k mod 13, column k div 13.
void etapa_de_rejilla(etapa& e);

// Saves the grid to nom_arch_open; "z". When the stage has no name or one DOS cannot hold,
// asks for one in the panel (Esc there saves nothing and keeps the old name).
char guarda(cboton* me);
char nuevo(cboton* me);  // clears the grid and the record, reads the new name; "d"
char abrir(cboton* me);  // file picked in the file dialog: nom_arch_open = tag\caption; "s"
