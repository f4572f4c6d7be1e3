// Listings: a host folder read as a DOS folder, and the one listing kept so that a screen
// asking again and again for a missing name reads the folder once.
#include "platform/disk/disco.h"

#include "platform/disk/disco_interno.h"
#include "platform/core/texto.h"

#include <algorithm>
#include <dirent.h>
#include <ctime>

namespace dos::interno {

namespace {

// The last folder read, kept so that a screen that asks again and again for a name the folder
// lacks (a missing picture in every grid cell) reads it once. It is trusted only while the
// folder is the same one with the same change stamps, and only when it was read well after
// the folder's last change: a change within the same tick of the file system's clock (two
// seconds on FAT) would leave the stamps as they were.
struct listado {
    std::string carpeta; // empty: nothing kept
    struct stat st {};
    std::vector<entrada_host> entradas;
};
listado guardado;

constexpr time_t SEGUNDOS_DE_MARGEN = 2;

bool mismo_instante(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool sin_cambios(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_nlink == b.st_nlink &&
           a.st_size == b.st_size && mismo_instante(a.st_mtim, b.st_mtim) &&
           mismo_instante(a.st_ctim, b.st_ctim);
}

bool antes_de(const timespec& cambio, const timespec& lectura) {
    return cambio.tv_sec + SEGUNDOS_DE_MARGEN < lectura.tv_sec;
}

std::vector<entrada_host> lee_carpeta(const std::string& carpeta_host) {
    std::vector<entrada_host> todas;
    DIR* d = ::opendir(carpeta_host.c_str());
    if (d == nullptr) return todas;
    while (const dirent* e = ::readdir(d)) {
        entrada_host h{{}, e->d_name};
        if (dos_de_host(h.host, h.dos)) todas.push_back(std::move(h));
    }
    ::closedir(d);
    // By DOS name, and of names that differ only by case the first host name in byte order.
    std::sort(todas.begin(), todas.end(), [](const entrada_host& a, const entrada_host& b) {
        return a.dos != b.dos ? a.dos < b.dos : a.host < b.host;
    });
    todas.erase(
        std::unique(todas.begin(), todas.end(),
                    [](const entrada_host& a, const entrada_host& b) { return a.dos == b.dos; }),
        todas.end());
    return todas;
}

} // namespace

bool vigente(const std::string& carpeta_host, const struct stat& ahora) {
    return guardado.carpeta == carpeta_host && sin_cambios(guardado.st, ahora);
}

const std::vector<entrada_host>& listado_de(const std::string& carpeta_host, bool hay,
                                            const struct stat& ahora) {
    if (hay && vigente(carpeta_host, ahora)) return guardado.entradas;
    timespec leido{};
    ::clock_gettime(CLOCK_REALTIME, &leido);
    guardado.entradas = lee_carpeta(carpeta_host);
    struct stat despues {};
    const bool quieta = hay && ::stat(carpeta_host.c_str(), &despues) == 0 &&
                        sin_cambios(ahora, despues) && antes_de(ahora.st_mtim, leido) &&
                        antes_de(ahora.st_ctim, leido);
    guardado.carpeta = quieta ? carpeta_host : std::string();
    guardado.st = ahora;
    return guardado.entradas;
}

void olvida_listado() {
    guardado.carpeta.clear();
}

std::vector<entrada_host> lista_carpeta(const std::string& carpeta_host) {
    struct stat ahora {};
    const bool hay = ::stat(carpeta_host.c_str(), &ahora) == 0;
    return listado_de(carpeta_host, hay, ahora);
}

} // namespace dos::interno
