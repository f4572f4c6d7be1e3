// Screen-area dumps: a rectangle's pixels stream to a file one 16-bit word at a time and are
// painted back from it; no copy of the area is kept in memory.
#include "toolkit/pedazo.h"

#include "platform/disco.h"
#include "platform/graficos.h"
#include "platform/texto.h"
#include "toolkit/raton.h"

#include <cctype>
#include <cstdio>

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

void salvapedazo(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom,
                 const char* file) {
    // Saving again under a name keeps only the new dump.
    if (std::FILE* viejo = saca_guardado(file)) {
        std::fclose(viejo);
    }
    std::FILE* f = dos::fopen(file, "wb");
    bool bien = false;
    if (f != nullptr) {
        bien = escribe_pixeles(f, left, top, right, bottom);
        bien = std::fclose(f) == 0 && bien;
    }
    if (!bien) {
        // The screen has not changed meanwhile, so the area can be read again whole.
        guarda_aparte(left, top, right, bottom, file);
    }
}

void restaurapedazo(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom,
                    const char* file) {
    std::FILE* f = saca_guardado(file);
    if (f == nullptr) {
        f = dos::fopen(file, "rb");
    }
    if (f == nullptr) {
        return; // nothing to paint: the screen stays as it is
    }
    borrar_raton();
    // A short dump paints what it holds and leaves the rest of the area as it is.
    bool quedan = true;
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
}
