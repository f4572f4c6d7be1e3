// The DOS calls: changing and reading the current folder, opening and deleting files, and a
// path's full DOS form.
#include "platform/disk/disco.h"

#include "platform/disk/disco_interno.h"
#include "platform/core/texto.h"

#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace dos {

namespace {

using namespace interno;

struct modo_host {
    std::string texto; // the host's mode
    bool escribe = false;
    bool crea = false;
    bool nuevo = false; // only a name not yet taken
};

// Accepts r, w or a followed by +, b, t and x in any order, each at most once. The b and t are
// checked but left out of the host's mode, so "wb+" gives "w+".
bool lee_modo(const char* modo, modo_host& m) {
    // strchr also finds the terminating zero, so an empty mode needs its own test.
    if (modo == nullptr || std::strchr("rwa", modo[0]) == nullptr || modo[0] == '\0') return false;
    bool mas = false, b = false, t = false, x = false;
    for (const char* c = modo + 1; *c != '\0'; ++c) {
        // An unknown letter falls to t here, and the next line refuses it before anything is
        // marked.
        bool& visto = *c == '+' ? mas : *c == 'b' ? b : *c == 'x' ? x : t;
        if ((*c != '+' && *c != 'b' && *c != 't' && *c != 'x') || visto) return false;
        visto = true;
    }
    if (x && modo[0] != 'w') return false;
    m.texto = std::string(1, modo[0]) + (mas ? "+" : "") + (x ? "x" : "");
    m.nuevo = x;
    m.escribe = mas || modo[0] != 'r';
    m.crea = modo[0] != 'r';
    return true;
}

} // namespace

int chdir(const char* ruta) {
    ruta_dos r;
    if (analiza_ruta(ruta, r) != analisis::bien) return -1;
    unidad& u = *unidad_de(r.unidad);
    std::string host;
    struct stat st {};
    if (!resuelve_carpeta(u, r.partes, host, st)) return -1;
    // Stored only once the whole path has resolved, so a failed call leaves the drive's folder as
    // it was. The current drive does not change.
    u.carpeta = r.partes;
    return 0;
}

// Drive 0 is the current one and 1 is A. The text has no leading backslash, so a root gives an
// empty string.
int getcurdir(int drive, char (&carpeta)[LARGO_CARPETA]) {
    carpeta[0] = '\0';
    const unidad* u = unidad_de(drive == 0 ? unidad_actual() : drive - 1);
    if (drive < 0 || u == nullptr) return -1;
    for (std::size_t i = 0; i < u->carpeta.size(); ++i) {
        if (i > 0) agrega_texto(carpeta, "\\");
        agrega_texto(carpeta, u->carpeta[i].c_str());
    }
    return 0;
}

std::FILE* fopen(const char* ruta, const char* modo) {
    modo_host m;
    if (!lee_modo(modo, m)) return nullptr;
    const destino d = localiza(ruta);
    // The host's own x would miss a file whose name differs only by case; localiza compares DOS
    // names.
    if (m.nuevo && d.que != lugar::nuevo) {
        errno = EEXIST;
        return nullptr;
    }
    if (d.que == lugar::archivo && m.escribe && solo_lectura(d.st)) {
        errno = EACCES;
        return nullptr;
    }
    if (d.que != lugar::archivo && !(d.que == lugar::nuevo && m.crea)) return nullptr;
    if (!m.crea) return std::fopen(d.host.c_str(), m.texto.c_str());
    // Must come before the open: creating a file changes the folder's stamps, and the kept listing
    // could no longer be recognised as current.
    const cambio c = empieza_cambio(d.host);
    std::FILE* f = std::fopen(d.host.c_str(), m.texto.c_str());
    acaba_cambio(c);
    return f;
}

int unlink(const char* ruta) {
    const destino d = localiza(ruta);
    // DOS deletes neither folders nor read-only files.
    if (d.que != lugar::archivo || solo_lectura(d.st)) return -1;
    const cambio c = empieza_cambio(d.host);
    const int r = ::unlink(d.host.c_str()) == 0 ? 0 : -1;
    acaba_cambio(c);
    return r;
}

// With ETAPAS current on C, "..\a.txt" gives "C:\A.TXT". The file need not exist yet; on failure
// `host` is left untouched.
bool ruta_completa(const char* ruta, char (&completa)[LARGO_COMPLETA], std::string& host) {
    completa[0] = '\0';
    const destino d = localiza(ruta);
    if (d.que != lugar::archivo && d.que != lugar::nuevo) return false;
    ruta_dos r;
    analiza_ruta(ruta, r);
    std::string texto = std::string(1, static_cast<char>('A' + r.unidad)) + ":";
    for (const std::string& p : r.partes)
        texto += "\\" + p;
    copia_texto(completa, texto.c_str());
    host = d.host;
    return true;
}

} // namespace dos
