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
// seconds on FAT) would leave the stamps as they were. The machine's own changes to the folder
// are made in the kept listing too, so they do not cost a new reading; but another program's
// change in the same tick right after one of them would leave no trace in the stamps, so once
// the margin after the machine's last change has passed the folder is read once more.
struct listado {
    std::string carpeta; // empty: nothing kept
    struct stat st {};
    std::vector<entrada_host> entradas;
    bool repetidos = false; // some DOS name stands for more than one host name
    timespec propio{};      // the machine's last change of it since it was read (0: none)
};
listado guardado;

constexpr time_t SEGUNDOS_DE_MARGEN = 2;

bool mismo_instante(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool antes_de(const timespec& cambio, const timespec& lectura) {
    return cambio.tv_sec + SEGUNDOS_DE_MARGEN < lectura.tv_sec;
}

bool por_nombre(const entrada_host& a, const std::string& dos) {
    return a.dos < dos;
}

// Reads the folder into the kept listing's entries.
void lee_carpeta(const std::string& carpeta_host) {
    std::vector<entrada_host>& todas = guardado.entradas;
    todas.clear();
    guardado.repetidos = false;
    DIR* d = ::opendir(carpeta_host.c_str());
    if (d == nullptr) return;
    while (const dirent* e = ::readdir(d)) {
        entrada_host h{{}, e->d_name};
        if (dos_de_host(h.host, h.dos)) todas.push_back(std::move(h));
    }
    ::closedir(d);
    // By DOS name, and of names that differ only by case the first host name in byte order.
    std::sort(todas.begin(), todas.end(), [](const entrada_host& a, const entrada_host& b) {
        return a.dos != b.dos ? a.dos < b.dos : a.host < b.host;
    });
    const std::size_t leidas = todas.size();
    todas.erase(
        std::unique(todas.begin(), todas.end(),
                    [](const entrada_host& a, const entrada_host& b) { return a.dos == b.dos; }),
        todas.end());
    guardado.repetidos = todas.size() != leidas;
}

// The host entry `nombre` of the kept listing's folder is now as the folder shows it, there or
// gone; false when the listing cannot tell what the folder shows without reading it again.
bool anota(const std::string& nombre) {
    entrada_host h{{}, nombre};
    if (!dos_de_host(h.host, h.dos)) return true; // a name DOS does not see: nothing to list
    struct stat st {};
    const bool esta = ::lstat(une(guardado.carpeta, nombre).c_str(), &st) == 0;
    std::vector<entrada_host>& todas = guardado.entradas;
    const auto e = std::lower_bound(todas.begin(), todas.end(), h.dos, por_nombre);
    const bool listada = e != todas.end() && e->dos == h.dos;
    if (esta) {
        if (!listada) {
            todas.insert(e, std::move(h));
        } else if (e->host != h.host) {
            guardado.repetidos = true;
            if (h.host < e->host) e->host = h.host;
        }
        return true;
    }
    if (!listada || e->host != h.host) return true; // it was not the one listed
    // Another host name of the same DOS name would now be the one listed.
    if (guardado.repetidos) return false;
    todas.erase(e);
    return true;
}

} // namespace

bool sin_cambios(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_nlink == b.st_nlink &&
           a.st_size == b.st_size && mismo_instante(a.st_mtim, b.st_mtim) &&
           mismo_instante(a.st_ctim, b.st_ctim);
}

bool quieto(const struct stat& st, const timespec& lectura) {
    return antes_de(st.st_mtim, lectura) && antes_de(st.st_ctim, lectura);
}

timespec ahora_mismo() {
    timespec t{};
    ::clock_gettime(CLOCK_REALTIME, &t);
    return t;
}

bool vigente(const std::string& carpeta_host, const struct stat& ahora) {
    if (guardado.carpeta != carpeta_host || !sin_cambios(guardado.st, ahora)) return false;
    return guardado.propio.tv_sec == 0 || !antes_de(guardado.propio, ahora_mismo());
}

const std::vector<entrada_host>& listado_de(const std::string& carpeta_host, bool hay,
                                            const struct stat& ahora) {
    if (hay && vigente(carpeta_host, ahora)) return guardado.entradas;
    const timespec leido = ahora_mismo();
    lee_carpeta(carpeta_host);
    struct stat despues {};
    const bool quieta = hay && ::stat(carpeta_host.c_str(), &despues) == 0 &&
                        sin_cambios(ahora, despues) && quieto(ahora, leido);
    guardado.carpeta = quieta ? carpeta_host : std::string();
    guardado.st = ahora;
    guardado.propio = {};
    return guardado.entradas;
}

cambio empieza_cambio(const std::string& ruta_host) {
    const std::size_t barra = ruta_host.rfind('/');
    cambio c{barra == 0 ? "/" : ruta_host.substr(0, barra), ruta_host.substr(barra + 1), false};
    struct stat ahora {};
    c.al_dia = ::stat(c.carpeta.c_str(), &ahora) == 0 && vigente(c.carpeta, ahora);
    return c;
}

void acaba_cambio(const cambio& c) {
    if (guardado.carpeta != c.carpeta) return; // another folder's listing: untouched
    struct stat despues {};
    if (c.al_dia && ::stat(c.carpeta.c_str(), &despues) == 0 && anota(c.nombre)) {
        guardado.st = despues;
        guardado.propio = ahora_mismo();
    } else {
        guardado.carpeta.clear();
    }
}

std::vector<entrada_host> lista_carpeta(const std::string& carpeta_host) {
    struct stat ahora {};
    const bool hay = ::stat(carpeta_host.c_str(), &ahora) == 0;
    return listado_de(carpeta_host, hay, ahora);
}

} // namespace dos::interno

void dos::olvida_listado() {
    interno::guardado.carpeta.clear();
}
