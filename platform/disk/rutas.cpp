// Path resolution: where a DOS path leads on the host, following links only while they stay
// inside the drive.
#include "platform/disk/disco.h"

#include "platform/disk/disco_interno.h"
#include "platform/core/texto.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace dos::interno {

bool dentro(const std::string& raiz, const char* real) {
    if (raiz == "/") return true;
    const std::size_t n = raiz.size();
    return std::strncmp(real, raiz.c_str(), n) == 0 && (real[n] == '\0' || real[n] == '/');
}

bool examina(const unidad& u, const std::string& ruta_host, struct stat& st) {
    if (::lstat(ruta_host.c_str(), &st) != 0) return false;
    if (!S_ISLNK(st.st_mode)) return true;
    char real[PATH_MAX];
    if (::realpath(ruta_host.c_str(), real) == nullptr || !dentro(u.raiz, real)) return false;
    return ::stat(real, &st) == 0;
}

bool busca_en_carpeta(const std::string& carpeta_host, const struct stat& ahora,
                      const std::string& nombre, std::string& ruta_host) {
    // A kept listing that still holds answers at once. Otherwise, of the host names that read
    // as `nombre` the upper-case one comes first in byte order: when it is there, the folder
    // need not be read.
    if (!vigente(carpeta_host, ahora)) {
        struct stat st {};
        ruta_host = une(carpeta_host, host_de_dos(nombre));
        if (::lstat(ruta_host.c_str(), &st) == 0) return true;
    }
    const std::vector<entrada_host>& todas = listado_de(carpeta_host, true, ahora);
    const auto e =
        std::lower_bound(todas.begin(), todas.end(), nombre,
                         [](const entrada_host& a, const std::string& n) { return a.dos < n; });
    if (e == todas.end() || e->dos != nombre) return false;
    ruta_host = une(carpeta_host, e->host);
    return true;
}

bool resuelve_carpeta(const unidad& u, const std::vector<std::string>& partes, std::string& host,
                      struct stat& st) {
    host = u.raiz;
    if (::stat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    for (const std::string& p : partes) {
        std::string siguiente;
        if (!busca_en_carpeta(host, st, p, siguiente) || !examina(u, siguiente, st) ||
            !S_ISDIR(st.st_mode))
            return false;
        host = siguiente;
    }
    return true;
}

destino localiza(const char* ruta) {
    destino d;
    ruta_dos r;
    switch (analiza_ruta(ruta, r)) {
    case analisis::invalida:
        return d;
    case analisis::sin_unidad:
        d.que = lugar::sin_unidad;
        return d;
    case analisis::bien:
        break;
    }
    const unidad& u = *unidad_de(r.unidad);
    if (r.partes.empty()) {
        d.que = resuelve_carpeta(u, r.partes, d.host, d.st) ? lugar::carpeta : lugar::sin_carpeta;
        return d;
    }
    const std::vector<std::string> padre(r.partes.begin(), r.partes.end() - 1);
    std::string carpeta_host;
    struct stat de_la_carpeta {};
    if (!resuelve_carpeta(u, padre, carpeta_host, de_la_carpeta)) {
        d.que = lugar::sin_carpeta;
        return d;
    }
    if (!busca_en_carpeta(carpeta_host, de_la_carpeta, r.partes.back(), d.host)) {
        d.que = r.solo_carpeta ? lugar::invalida : lugar::nuevo; // no file is named "X\"
        d.host = une(carpeta_host, host_de_dos(r.partes.back()));
        return d;
    }
    if (!examina(u, d.host, d.st)) {
        d.que = lugar::inalcanzable; // a dangling link, or one that leads out of the drive
    } else if (S_ISDIR(d.st.st_mode)) {
        d.que = lugar::carpeta;
    } else if (r.solo_carpeta) {
        d.que = lugar::invalida; // a file named as a folder
    } else {
        d.que = S_ISREG(d.st.st_mode) ? lugar::archivo : lugar::inalcanzable;
    }
    return d;
}

bool solo_lectura(const struct stat& st) {
    return (st.st_mode & S_IWUSR) == 0;
}

} // namespace dos::interno
