// The text forms of a stage and of a block of its cells: a first line naming the form, then
// rows of tokens, one a cell. The etapa tool writes and reads both; a block's is the form the
// editor's clipboard holds.
#pragma once

#include "editor/bloques.h"
#include "editor/etapa.h"
#include "editor/herramientas.h"

#include <cstdint>
#include <string>

// One token per tile code: the tile's letter and its variant (10 to 12 as a to c). The
// pieces' table of data/ names the pieces by them too.
inline constexpr const char* TOKENS[ULTIMO_CODIGO + 1] = {
    "..",                                                                   // 0 empty
    "ho",                                                                   // 1 leaves
    "m1", "m2", "m3", "m4", "m5", "m6", "m7", "m8",                         // 2-9 metal
    "t1", "t2", "t3", "t4", "t5", "t6", "t7", "t8",                         // 10-17 brick wall
    "ce",                                                                   // 18 fence
    "a1", "a2",                                                             // 19-20 water
    "q1", "q2", "q3", "q4", "q5", "q6", "q7", "q8", "q9", "qa", "qb", "qc", // 21-32 creature
    "c1", "c2", "c3", "c4",                                                 // 33-36 things
};

// The stage: the first line, then 13 lines of 20 cells separated by one space; a code 0 to
// 36 is its token, any other its number.
constexpr const char* CABECERA_TEXTO = "quorrel-etapa 1";
std::string texto_de_etapa(const etapa& e);
// The other way: tokens or numbers, any run of blanks between cells, DOS line ends, blank
// lines at the end. A refusal names the text (`ruta`), the line and the column (from 1) of
// the first fault.
std::string etapa_de_texto(const std::string& ruta, const std::string& texto, etapa& e);

// A block: the first line, its width and its height ("quorrel-bloque 1 4 2"), then its rows
// of cells as a stage's; at most the grid's 20 x 13.
constexpr const char* CABECERA_BLOQUE = "quorrel-bloque 1";
std::string texto_de_bloque(const bloque& b);
// The other way, read as a stage's text is; any text that is not a block is refused.
std::string bloque_de_texto(const std::string& ruta, const std::string& texto, bloque& b);
// The text's first line claims a block (well made or not), not a stage.
bool parece_bloque(const std::string& texto);
