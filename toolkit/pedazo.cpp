// Screen-area dumps: a rectangle's pixels stream to a file as 16-bit words, a row at a time, and
// are painted back from it; no copy of the area is kept in memory. Only files this run created
// are ever written, read back or deleted, and those still there when the program ends go.
#include "toolkit/pedazo.h"

#include "platform/disk/disco.h"
#include "platform/video/graficos.h"
#include "platform/core/texto.h"
#include "toolkit/raton.h"
#include "platform/core/salida.h"

#include <algorithm>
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

// Rows go to and from the file in pieces of at most this many pixels.
constexpr int TROZO = ANCHO_PANTALLA;

// Writes the rectangle's words, a row (or a piece of a wider one) at a time; false when any
// byte did not go out.
bool escribe_pixeles(std::FILE* f, int left, int top, int right, int bottom) {
    std::int16_t colores[TROZO];
    unsigned char bytes[2 * TROZO];
    bool bien = true;
    for (int y = top; y <= bottom && bien; ++y) {
        for (int x = left; x <= right && bien; x += TROZO) {
            const int n = std::min(TROZO, right - x + 1);
            lee_pixeles(x, y, colores, n);
            for (int i = 0; i < n; ++i) {
                bytes[2 * i] = static_cast<unsigned char>(colores[i] & 0xFF);
                bytes[2 * i + 1] = static_cast<unsigned char>((colores[i] >> 8) & 0xFF);
            }
            bien = std::fwrite(bytes, 2, static_cast<std::size_t>(n), f) ==
                   static_cast<std::size_t>(n);
        }
    }
    return bien && std::fflush(f) == 0;
}

// Paints the rectangle from the file's words the same way; a short dump paints what it holds
// whole and leaves the rest of the area as it is (behaviour: pedazo-aparte). False when it was
// short.
bool lee_pixeles_de(std::FILE* f, int left, int top, int right, int bottom) {
    std::int16_t colores[TROZO];
    unsigned char bytes[2 * TROZO];
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; x += TROZO) {
            const int n = std::min(TROZO, right - x + 1);
            const int leidos =
                static_cast<int>(std::fread(bytes, 2, static_cast<std::size_t>(n), f));
            // A pixel is its colour number: the word's low four bits, as putpixel takes it.
            for (int i = 0; i < leidos; ++i)
                colores[i] = static_cast<std::int16_t>(bytes[2 * i] & 15);
            pon_pixeles(x, y, colores, leidos);
            if (leidos < n) return false;
        }
    }
    return true;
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
    const bool entero = lee_pixeles_de(f, left, top, right, bottom);
    sacar_raton();
    std::fclose(f);
    if (!entero) ++pedazos_perdidos;
}

void borra_pedazo(const char* file) {
    if (creado* c = busca_creado(file)) olvida(*c);
}
