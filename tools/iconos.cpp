// iconos: the picture tool. Builds icons and the icon font from their text sources, converts
// between .txt, .icc and PNG, and makes contact sheets.
#include "tools/hoja_contacto.h"
#include "tools/libiconos.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Each command turns its arguments into paths and options, reads the pictures into memory and
// writes a single output file. main picks the command by its first word and passes on the rest.
// The reading, writing and sheet drawing belong to the iconos library functions, whose error texts
// all end in falla, which prints them and supplies the exit status. Inputs are read before the
// output is written, so an input that fails leaves the output alone.
const char uso[] =
    "usage:\n"
    "  iconos convierte IN OUT [-e SCALE]   .txt, .icc or .png to .txt, .icc or .png\n"
    "  iconos letras FOLDER OUT.fcc         glyph sources FOLDER/01.txt..39.txt to a font\n"
    "  iconos hoja OUT.png [-e SCALE] [-f COLOUR] [-c COLUMNS] FILE...\n"
    "                                       contact sheet of .txt, .icc, .png or .fcc files\n"
    "SCALE enlarges (default 1 for convierte, 4 for hoja); COLOUR 0-15 puts the pictures on\n"
    "that colour instead of a checkered background.\n";

// The length is tested first, since a text shorter than the ending would make the subtraction
// wrap. Case matters: ".PNG" does not match ".png".
bool termina_en(const std::string& texto, const char* fin) {
    const std::size_t n = std::strlen(fin);
    return texto.size() >= n && texto.compare(texto.size() - n, n, fin) == 0;
}

// The file name without folder and extension.
std::string nombre_base(const std::string& ruta) {
    std::string nombre = ruta.substr(ruta.find_last_of('/') + 1);
    // Only the last extension goes: "a/01.b.txt" gives "01.b". A name without a dot is kept whole,
    // because npos means up to the end.
    return nombre.substr(0, nombre.find_last_of('.'));
}

// The whole text must be a number within the limits, so "12x" and an empty text are refused.
// Digits too many for a long are clamped by strtol and then fail the range. The value is stored
// only on success, so a default survives a refusal.
bool numero(const char* texto, int minimo, int maximo, int& valor) {
    char* fin = nullptr;
    const long v = std::strtol(texto, &fin, 10);
    if (fin == texto || *fin != '\0' || v < minimo || v > maximo) return false;
    valor = static_cast<int>(v);
    return true;
}

// Returns the exit status so that callers can report and leave in one statement; the usage text
// takes this route too.
int falla(const std::string& error) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
}

int convierte(const std::vector<std::string>& args) {
    int escala = 1;
    std::vector<std::string> rutas;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // An "-e" in last place has no value, so it is taken as a path and usually ends in the
        // usage text through the count below.
        if (args[i] == "-e" && i + 1 < args.size()) {
            if (!numero(args[++i].c_str(), 1, 64, escala)) return falla("bad scale: " + args[i]);
        } else {
            rutas.push_back(args[i]);
        }
    }
    if (rutas.size() != 2) return falla(uso);
    const std::string& salida = rutas[1];
    // Giving a scale of 1 explicitly is accepted for every format, as it changes nothing.
    if (escala != 1 && !termina_en(salida, ".png")) return falla("a scale is for PNG output only");
    reg icono{};
    if (std::string error = iconos::lee_imagen(rutas[0], icono); !error.empty())
        return falla(error);
    // The output's ending alone chooses the format; an unknown one reaches the last branch, and
    // nothing is written.
    std::string error;
    if (termina_en(salida, ".icc"))
        error = iconos::escribe_icc(salida, icono);
    else if (termina_en(salida, ".png"))
        error = iconos::escribe_png(salida, icono, escala);
    else if (termina_en(salida, ".txt"))
        error = iconos::escribe_fuente(salida, icono);
    else
        error = salida + ": output must be .txt, .icc or .png";
    return error.empty() ? 0 : falla(error);
}

int letras(const std::vector<std::string>& args) {
    if (args.size() != 2) return falla(uso);
    std::vector<reg> glifos;
    // All glyphs are read before the font is written, so one bad source stops the command with no
    // font touched.
    if (std::string error = iconos::lee_letras(args[0], glifos); !error.empty())
        return falla(error);
    if (std::string error = iconos::escribe_fcc(args[1], glifos); !error.empty())
        return falla(error);
    return 0;
}

int hoja(const std::vector<std::string>& args) {
    iconos::opciones_hoja opciones;
    std::vector<std::string> entradas;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // An option needs a following argument; without one it is treated as a file name.
        const bool con_valor = i + 1 < args.size();
        if (args[i] == "-e" && con_valor) {
            if (!numero(args[++i].c_str(), 1, 16, opciones.escala))
                return falla("bad scale: " + args[i]);
        } else if (args[i] == "-f" && con_valor) {
            if (!numero(args[++i].c_str(), 0, 15, opciones.fondo))
                return falla("bad colour: " + args[i]);
        } else if (args[i] == "-c" && con_valor) {
            if (!numero(args[++i].c_str(), 1, 64, opciones.columnas))
                return falla("bad column count: " + args[i]);
        } else {
            entradas.push_back(args[i]);
        }
    }
    // The first path is the output, so at least one more is needed for the sheet to have a
    // picture.
    if (entradas.size() < 2) return falla(uso);
    std::vector<iconos::pieza_hoja> piezas;
    for (std::size_t i = 1; i < entradas.size(); ++i) {
        const std::string& ruta = entradas[i];
        if (termina_en(ruta, ".fcc")) {
            std::vector<reg> glifos;
            if (std::string error = iconos::lee_fcc(ruta, glifos); !error.empty())
                return falla(error);
            // A font adds one piece per glyph, numbered from 1 as caracter_glifo expects: index 0
            // is labelled 01, followed by its character.
            for (std::size_t g = 0; g < glifos.size(); ++g) {
                char nombre[32];
                std::snprintf(nombre, sizeof nombre, "%02zu %c", g + 1,
                              static_cast<char>(iconos::caracter_glifo(static_cast<int>(g) + 1)));
                piezas.push_back({nombre, glifos[g]});
            }
        } else {
            // Pieces keep the order of the command line, which is also their order on the sheet.
            iconos::pieza_hoja pieza{nombre_base(ruta), reg{}};
            if (std::string error = iconos::lee_imagen(ruta, pieza.icono); !error.empty())
                return falla(error);
            piezas.push_back(pieza);
        }
    }
    if (std::string error = iconos::hoja_contacto(entradas[0], piezas, opciones); !error.empty())
        return falla(error);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return falla(uso);
    const std::string orden = argv[1];
    // With only a command given both ends coincide and the list is empty, which each command
    // answers with the usage text.
    const std::vector<std::string> args(argv + 2, argv + argc);
    if (orden == "convierte") return convierte(args);
    if (orden == "letras") return letras(args);
    if (orden == "hoja") return hoja(args);
    return falla(uso);
}
