// Screen-area dumps: a rectangle's pixels stream to a file one 16-bit word at a time and are
// painted back from it; no copy of the area is kept in memory. Only files this run created
// are ever written, read back or deleted, and those still there when the program ends go.
#include "toolkit/pedazo.h"

#include "platform/disk/disco.h"
#include "platform/video/graficos.h"
#include "platform/core/texto.h"
#include "toolkit/raton.h"
#include "platform/core/salida.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Dumps the current folder could not take (a drive that has gone or is read-only, a full
// disk): they are kept in anonymous host temporary files, held open under the dump's name
// until it is painted back. Such a file has no path and vanishes when closed, so the caller's
// unlink of the name finds nothing to delete and nothing is left behind.
constexpr int MAX_GUARDADOS = 16;
struct guardado {
    char nombre[80];
    std::FILE* archivo;
};
guardado guardados[MAX_GUARDADOS];

// DOS names match without regard to case.
bool mismo_nombre(const char* a, const char* b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        if (std::toupper(static_cast<unsigned char>(*a)) !=
            std::toupper(static_cast<unsigned char>(*b))) {
            return false;
        }
    }
    return *a == *b;
}

guardado* busca_guardado(const char* file) {
    char nombre[80];
    copia_texto(nombre, file); // the stored names are cut the same way
    for (guardado& g : guardados) {
        if (g.archivo != nullptr && mismo_nombre(g.nombre, nombre)) {
            return &g;
        }
    }
    return nullptr;
}

// Takes the held dump of that name out of the table; the caller closes it.
std::FILE* saca_guardado(const char* file) {
    guardado* g = busca_guardado(file);
    if (g == nullptr) {
        return nullptr;
    }
    std::FILE* f = g->archivo;
    g->archivo = nullptr;
    return f;
}

// The dump files this run has made and not yet deleted: the name the caller gave, and the
// file as it was when made (its full DOS path and host path, so that a drive that now means
// another folder never loses a file of its own).
struct creado {
    char nombre[80];
    char completa[dos::LARGO_COMPLETA];
    std::string host;
};
creado creados[MAX_GUARDADOS];

bool sigue_igual(const creado& c) {
    char completa[dos::LARGO_COMPLETA];
    std::string host;
    return dos::ruta_completa(c.completa, completa, host) && host == c.host;
}

// The latest dump of that name this run made, or null.
creado* busca_creado(const char* file) {
    char nombre[80];
    copia_texto(nombre, file);
    for (int k = MAX_GUARDADOS - 1; k >= 0; --k)
        if (creados[k].nombre[0] != '\0' && mismo_nombre(creados[k].nombre, nombre))
            return &creados[k];
    return nullptr;
}

void olvida(creado& c) {
    if (sigue_igual(c)) dos::unlink(c.completa);
    c.nombre[0] = '\0';
}

// Every way out ends through exit: the dumps of dialogs still open go with the program.
void borra_creados() {
    for (creado& c : creados)
        if (c.nombre[0] != '\0') olvida(c);
}

// Opens the dump file for `file`: the one this run made under that name, or a new one. A
// file of that name that is not the program's own is left alone: null.
std::FILE* abre_creado(const char* file) {
    char completa[dos::LARGO_COMPLETA];
    std::string host;
    if (!dos::ruta_completa(file, completa, host)) return nullptr;
    creado* c = busca_creado(file);
    if (c != nullptr && std::string(c->completa) == completa && c->host == host)
        return dos::fopen(completa, "wb");
    if (c != nullptr) olvida(*c);
    creado* libre = nullptr;
    for (creado& k : creados)
        if (k.nombre[0] == '\0') libre = &k;
    if (libre == nullptr) return nullptr;
    std::FILE* f = dos::fopen(completa, "wbx"); // behaviour: pedazos-propios
    if (f == nullptr) return nullptr;
    static bool al_salir = false;
    if (!al_salir) al_salir = salida::al_salir(borra_creados); // behaviour: pedazos-propios
    copia_texto(libre->nombre, file);
    copia_texto(libre->completa, completa);
    libre->host = host;
    return f;
}

// Writes the rectangle's words; false when any byte did not go out.
bool escribe_pixeles(std::FILE* f, int left, int top, int right, int bottom) {
    bool bien = true;
    for (int y = top; y <= bottom && bien; ++y) {
        for (int x = left; x <= right && bien; ++x) {
            const std::uint16_t valor = static_cast<std::uint16_t>(getpixel(x, y));
            bien = std::fputc(valor & 0xFF, f) != EOF && std::fputc(valor >> 8, f) != EOF;
        }
    }
    return bien && std::fflush(f) == 0;
}

void guarda_aparte(int left, int top, int right, int bottom, const char* file) {
    for (guardado& g : guardados) {
        if (g.archivo != nullptr) {
            continue;
        }
        std::FILE* f = std::tmpfile();
        if (f == nullptr) {
            return;
        }
        if (!escribe_pixeles(f, left, top, right, bottom)) {
            std::fclose(f);
            return;
        }
        std::rewind(f);
        copia_texto(g.nombre, file);
        g.archivo = f;
        return;
    }
}

} // namespace

int pedazos_perdidos = 0;

void salvapedazo(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom,
                 const char* file) {
    // Saving again under a name keeps only the new dump.
    if (std::FILE* viejo = saca_guardado(file)) {
        std::fclose(viejo);
    }
    std::FILE* f = abre_creado(file);
    bool bien = false;
    if (f != nullptr) {
        bien = escribe_pixeles(f, left, top, right, bottom);
        bien = std::fclose(f) == 0 && bien;
        // A part-written dump (a full disk, a file-size limit) is of no use: it goes.
        if (!bien) olvida(*busca_creado(file)); // behaviour: pedazos-propios
    }
    if (!bien) {
        // The screen has not changed meanwhile, so the area can be read again whole.
        guarda_aparte(left, top, right, bottom, file); // behaviour: pedazo-aparte
    }
}

void restaurapedazo(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom,
                    const char* file) {
    std::FILE* f = saca_guardado(file);
    const creado* c = busca_creado(file);
    if (f == nullptr && c != nullptr && sigue_igual(*c)) {
        f = dos::fopen(c->completa, "rb");
    }
    if (f == nullptr) {
        ++pedazos_perdidos; // nothing to paint: the screen stays as it is
        return;
    }
    borrar_raton();
    // A short dump paints what it holds and leaves the rest of the area as it is.
    bool quedan = true; // behaviour: pedazo-aparte
    for (int y = top; y <= bottom && quedan; ++y) {
        for (int x = left; x <= right && quedan; ++x) {
            const int bajo = std::fgetc(f);
            const int alto = bajo == EOF ? EOF : std::fgetc(f);
            quedan = alto != EOF;
            if (quedan) {
                putpixel(x, y, bajo | (alto << 8));
            }
        }
    }
    sacar_raton();
    std::fclose(f);
    if (!quedan) ++pedazos_perdidos;
}

void borra_pedazo(const char* file) {
    if (creado* c = busca_creado(file)) olvida(*c);
}
