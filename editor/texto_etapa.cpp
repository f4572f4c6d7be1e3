// The text forms of a stage and of a block: writing them, and reading them back with a
// refusal that names the line and column of the first fault.
#include "editor/texto_etapa.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace {

std::string posicion(const std::string& ruta, std::size_t linea, std::size_t columna) {
    return ruta + ":" + std::to_string(linea) + ":" + std::to_string(columna) + ": ";
}

// A token or a whole number that a 16-bit code holds.
bool codigo_de_token(const std::string& t, std::int16_t& codigo) {
    // Tokens are tried first and must match exactly, case included. A number is accepted for any
    // code too, so "ce" and "18" both give 18.
    for (std::int16_t c = 0; c <= ULTIMO_CODIGO; ++c)
        if (t == TOKENS[c]) {
            codigo = c;
            return true;
        }
    const std::size_t digitos = t[0] == '-' ? 1 : 0;
    // A lone "-" has no digits and is refused. At most five digits, leading zeros counted, keep
    // the value within 99999, which strtol can hold in any long; the 16-bit range is tested
    // afterwards, so "40000" passes here and fails there.
    if (t.size() == digitos || t.size() > digitos + 5) return false;
    for (std::size_t i = digitos; i < t.size(); ++i)
        if (t[i] < '0' || t[i] > '9') return false;
    const long v = std::strtol(t.c_str(), nullptr, 10);
    if (v < INT16_MIN || v > INT16_MAX) return false;
    codigo = static_cast<std::int16_t>(v);
    return true;
}

std::vector<std::string> lineas_de(const std::string& texto) {
    std::vector<std::string> lineas;
    std::istringstream entrada(texto);
    for (std::string l; std::getline(entrada, l);) {
        // Without this the last word of a DOS line would keep its carriage return and match no
        // token.
        if (!l.empty() && l.back() == '\r') l.pop_back();
        lineas.push_back(l);
    }
    return lineas;
}

// The words of a line, separated by runs of spaces, each with the column it starts at.
struct palabra {
    std::string texto;
    std::size_t columna;
};
// Only the space separates: a tab stays inside its word, which then fails as a cell. "ho  ce"
// gives "ho" at column 1 and "ce" at column 5. No word is ever empty, and a blank line gives none.
std::vector<palabra> palabras_de(const std::string& l) {
    std::vector<palabra> palabras;
    for (std::size_t i = 0;;) {
        i = l.find_first_not_of(' ', i);
        if (i == std::string::npos) return palabras;
        // For the last word find returns npos, which min turns into the line's length.
        const std::size_t fin = std::min(l.find(' ', i), l.size());
        palabras.push_back({l.substr(i, fin - i), i + 1});
        i = fin;
    }
}

// Rows 1 to `alto` of `lineas` (line 0 is the form's first line), `ancho` cells each, into
// `celdas`. Blank lines after them are only the text's last line end, or more of them.
std::string lee_filas(const std::string& ruta, std::vector<std::string>& lineas, int ancho,
                      int alto, std::int16_t (&celdas)[FILAS][COLUMNAS]) {
    const auto filas = static_cast<std::size_t>(alto);
    // Only lines beyond the expected rows are dropped. A blank line standing where a row should be
    // stays, and is refused below for having 0 cells.
    while (lineas.size() > 1 + filas && lineas.back().find_first_not_of(' ') == std::string::npos)
        lineas.pop_back();
    for (std::size_t r = 0; r < filas; ++r) {
        const std::size_t numero = r + 2;
        if (lineas.size() < numero)
            return posicion(ruta, numero, 1) + "missing row " + std::to_string(r + 1) + " of " +
                   std::to_string(alto);
        const std::string& l = lineas[numero - 1];
        int leidas = 0;
        for (const palabra& p : palabras_de(l)) {
            // Tested before the cell is stored, so a long row never writes past `ancho`; the
            // column reported is that of the first word too many.
            if (leidas == ancho)
                return posicion(ruta, numero, p.columna) + "more than " + std::to_string(ancho) +
                       " cells in the row";
            std::int16_t codigo = 0;
            if (!codigo_de_token(p.texto, codigo))
                return posicion(ruta, numero, p.columna) + "'" + p.texto +
                       "' is neither a tile token nor a code from -32768 to 32767";
            celdas[r][leidas++] = codigo;
        }
        // A short row is reported one column past its end, where the next cell was expected.
        if (leidas < ancho)
            return posicion(ruta, numero, l.size() + 1) + "only " + std::to_string(leidas) +
                   " cells in the row, a row has " + std::to_string(ancho);
    }
    if (lineas.size() > 1 + filas) return posicion(ruta, 2 + filas, 1) + "text after the last row";
    return {};
}

// Null outside 0 to 36.
const char* token_de_codigo(std::int16_t codigo) {
    return codigo >= 0 && codigo <= ULTIMO_CODIGO ? TOKENS[codigo] : nullptr;
}

std::string filas_de_texto(const std::int16_t (&celdas)[FILAS][COLUMNAS], int ancho, int alto) {
    std::string texto;
    for (int r = 0; r < alto; ++r) {
        for (int c = 0; c < ancho; ++c) {
            if (c > 0) texto += ' ';
            const char* t = token_de_codigo(celdas[r][c]);
            // A code without a token is written as its number, which codigo_de_token reads back to
            // the same code.
            texto += t != nullptr ? std::string(t) : std::to_string(celdas[r][c]);
        }
        texto += '\n';
    }
    return texto;
}

// A block's width or height: a whole number from 1 to `maximo`.
bool medida(const std::string& t, int maximo, int& valor) {
    // Two digits at most keep atoi in range. "04" is accepted as 4; "0" passes this test and is
    // refused by the range below. `valor` is written even then, so callers must heed the result.
    if (t.empty() || t.size() > 2 || t.find_first_not_of("0123456789") != std::string::npos)
        return false;
    valor = std::atoi(t.c_str());
    return valor >= 1 && valor <= maximo;
}

} // namespace

std::string texto_de_etapa(const etapa& e) {
    return std::string(CABECERA_TEXTO) + "\n" + filas_de_texto(e.matriz, COLUMNAS, FILAS);
}

std::string etapa_de_texto(const std::string& ruta, const std::string& texto, etapa& e) {
    std::vector<std::string> lineas = lineas_de(texto);
    // The whole line must match, so even a trailing space is refused, unlike a block's first line,
    // which is compared word by word.
    if (lineas.empty() || lineas[0] != CABECERA_TEXTO)
        return posicion(ruta, 1, 1) + "the first line must be '" + CABECERA_TEXTO + "'";
    // Read into a local copy, so a refusal at any row leaves the caller's `e` as it was.
    etapa leida{};
    if (std::string error = lee_filas(ruta, lineas, COLUMNAS, FILAS, leida.matriz); !error.empty())
        return error;
    e = leida;
    return {};
}

std::string texto_de_bloque(const bloque& b) {
    return std::string(CABECERA_BLOQUE) + " " + std::to_string(b.ancho) + " " +
           std::to_string(b.alto) + "\n" + filas_de_texto(b.celdas, b.ancho, b.alto);
}

// Only the first word is compared, not the number after it: "quorrel-bloque 7" counts as a block
// here and is then refused by bloque_de_texto with its position.
bool parece_bloque(const std::string& texto) {
    const std::string forma = CABECERA_BLOQUE;
    return texto.substr(0, texto.find_first_of(" \r\n")) == forma.substr(0, forma.find(' '));
}

std::string bloque_de_texto(const std::string& ruta, const std::string& texto, bloque& b) {
    std::vector<std::string> lineas = lineas_de(texto);
    const std::vector<palabra> cabecera =
        lineas.empty() ? std::vector<palabra>{} : palabras_de(lineas[0]);
    const std::string forma = std::string(CABECERA_BLOQUE) + " WIDTH HEIGHT";
    // The form's name and number are two words, joined again with one space, so extra spaces
    // between them do no harm; a space before the first does.
    if (cabecera.size() < 2 || cabecera[0].columna != 1 ||
        cabecera[0].texto + " " + cabecera[1].texto != CABECERA_BLOQUE)
        return posicion(ruta, 1, 1) + "the first line must be '" + forma + "'";
    bloque leido;
    if (cabecera.size() < 3 || !medida(cabecera[2].texto, COLUMNAS, leido.ancho))
        return posicion(ruta, 1, cabecera.size() < 3 ? lineas[0].size() + 1 : cabecera[2].columna) +
               "a block's width is a whole number from 1 to " + std::to_string(COLUMNAS);
    // The size test comes first, so a missing word is never read. "quorrel-bloque 1 4" is 18
    // characters long and has no height, so the refusal points to column 19.
    if (cabecera.size() < 4 || !medida(cabecera[3].texto, FILAS, leido.alto))
        return posicion(ruta, 1, cabecera.size() < 4 ? lineas[0].size() + 1 : cabecera[3].columna) +
               "a block's height is a whole number from 1 to " + std::to_string(FILAS);
    if (cabecera.size() > 4)
        return posicion(ruta, 1, cabecera[4].columna) + "text after the block's height";
    if (std::string error = lee_filas(ruta, lineas, leido.ancho, leido.alto, leido.celdas);
        !error.empty())
        return error;
    // Reached only when every row was read; until then `b` is untouched.
    b = leido;
    return {};
}
