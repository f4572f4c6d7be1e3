// The readers of the text forms, a stage's (etapa desde-texto) and a block's (etapa and the
// editor's clipboard): whatever the text, each reads or names a line and column within it; what
// is read, written as text and read again is the same, and its text the same text.
#include "comun.h"
#include "editor/texto_etapa.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// A refusal names the file and a line the text has (or the one after its last).
void mira_rechazo(const std::string& error, const std::string& texto) {
    fuzz::exige(error.rfind("fuzz.txt:", 0) == 0, "a refusal that does not name the file");
    fuzz::exige(error.find('\n') == std::string::npos, "a refusal of more than one line");
    const std::size_t lineas =
        static_cast<std::size_t>(std::count(texto.begin(), texto.end(), '\n')) + 1;
    const std::size_t linea = std::strtoul(error.c_str() + std::strlen("fuzz.txt:"), nullptr, 10);
    fuzz::exige(linea >= 1 && linea <= lineas + 1, "a refusal names a line the text does not have");
}

void etapa_leida(const std::string& texto) {
    etapa e{};
    const std::string error = etapa_de_texto("fuzz.txt", texto, e);
    if (!error.empty()) return mira_rechazo(error, texto);
    const std::string escrito = texto_de_etapa(e);
    etapa otra{};
    fuzz::exige(etapa_de_texto("fuzz.txt", escrito, otra).empty(),
                "a stage written as text is refused");
    fuzz::exige(std::memcmp(&e, &otra, sizeof e) == 0, "a stage written as text reads as another");
    fuzz::exige(texto_de_etapa(otra) == escrito, "the same stage is written as another text");
}

void bloque_leido(const std::string& texto) {
    bloque b;
    const std::string error = bloque_de_texto("fuzz.txt", texto, b);
    if (!error.empty()) return mira_rechazo(error, texto);
    fuzz::exige(parece_bloque(texto), "a block read from a text whose first line is no block's");
    fuzz::exige(b.ancho >= 1 && b.ancho <= COLUMNAS && b.alto >= 1 && b.alto <= FILAS,
                "a block bigger than the grid");
    const std::string escrito = texto_de_bloque(b);
    bloque otro;
    fuzz::exige(bloque_de_texto("fuzz.txt", escrito, otro).empty(),
                "a block written as text is refused");
    fuzz::exige(otro.ancho == b.ancho && otro.alto == b.alto &&
                    std::memcmp(otro.celdas, b.celdas, sizeof b.celdas) == 0,
                "a block written as text reads as another");
    fuzz::exige(texto_de_bloque(otro) == escrito, "the same block is written as another text");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo) {
    const std::string texto(reinterpret_cast<const char*>(datos), largo);
    etapa_leida(texto);
    bloque_leido(texto);
    return 0;
}
