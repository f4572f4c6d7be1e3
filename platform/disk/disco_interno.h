// Inside the disk services: the drive table, DOS paths taken apart, and host folders read as
// DOS folders. Only the files of platform/disk/ include this.
#pragma once

#include <string>
#include <ctime>
#include <sys/stat.h>
#include <vector>

namespace dos::interno {

constexpr int UNIDAD_A = 0;
constexpr int UNIDAD_C = 2;
constexpr std::size_t LARGO_RUTA = 79; // the longest full path DOS holds, X:\ included

struct unidad {
    std::string raiz;                 // the host folder, as realpath gives it
    std::vector<std::string> carpeta; // the current folder, as DOS names from the root
};

// The drive numbered `numero` (0 = A, 2 = C), or null when there is no such drive.
unidad* unidad_de(int numero);
int unidad_actual();
void pon_unidad_actual(int numero);

// A DOS path taken apart: the drive, and the names from that drive's root with "." and ".."
// already applied.
struct ruta_dos {
    int unidad = UNIDAD_C;
    std::vector<std::string> partes;
    bool solo_carpeta = false; // it ended in a separator, "." or "..": it can only name a folder
};

enum class analisis { bien, invalida, sin_unidad };
analisis analiza_ruta(const char* texto, ruta_dos& ruta);

// One name part in DOS form (8.3, upper case, code page 437), or false when DOS cannot hold it.
bool nombre_dos(const std::string& parte, std::string& dos);
// The DOS form of a host name, or false when the name is hidden or does not fit 8.3.
bool dos_de_host(const std::string& host, std::string& dos);
// The host name a new entry gets: the DOS name, with code page 437 letters in UTF-8.
std::string host_de_dos(const std::string& dos);

// A host folder's entries that a DOS program can name, one per DOS name (of host names that
// differ only by case, the first in byte order), in ascending order of the DOS names.
struct entrada_host {
    std::string dos;
    std::string host;
};
std::vector<entrada_host> lista_carpeta(const std::string& carpeta_host);
// Whether an entry's stamps are still those of `a` (the same entry, changed at the same times).
bool sin_cambios(const struct stat& a, const struct stat& b);
// Whether what was read at `lectura` of an entry now stamped `st` is sure to be told from any
// later change by the stamps alone: its last change came more than a tick of the file system's
// clock (two seconds on FAT) before.
bool quieto(const struct stat& st, const timespec& lectura);
timespec ahora_mismo();

// Every change the machine makes in a host folder (a file made, written over or deleted) is
// bracketed by these two, so that the listing kept for lookups follows the change when it was
// true just before, and is dropped otherwise. The change is about the entry `ruta_host`;
// afterwards it is there or gone, as the folder shows.
struct cambio {
    std::string carpeta, nombre; // the host folder and the entry's host name in it
    bool al_dia = false;         // the kept listing was this folder's, and true, just before
};
cambio empieza_cambio(const std::string& ruta_host);
void acaba_cambio(const cambio& c);
// The kept listing answers for the folder as `ahora` shows it now.
bool vigente(const std::string& carpeta_host, const struct stat& ahora);
// The folder's listing; `hay` tells whether `ahora` holds what stat gave for it just before.
const std::vector<entrada_host>& listado_de(const std::string& carpeta_host, bool hay,
                                            const struct stat& ahora);

// The host path of `nombre` inside the host folder `carpeta`.
std::string une(const std::string& carpeta, const std::string& nombre);

// The real host path `real` is the folder `raiz` or lies below it.
bool dentro(const std::string& raiz, const char* real);

// What `ruta_host` is, following links that stay inside the drive. False when it is missing
// or is a link that leads outside the drive's folder.
bool examina(const unidad& u, const std::string& ruta_host, struct stat& st);

// The host path of the folder that `partes` name from the drive's root, and what stat gives
// for it; false when a part is missing or not a folder.
bool resuelve_carpeta(const unidad& u, const std::vector<std::string>& partes, std::string& host,
                      struct stat& st);

// The host entry named `nombre` in the host folder, if there is one; `carpeta` is what stat
// gave for that folder just before.
bool busca_en_carpeta(const std::string& carpeta_host, const struct stat& carpeta,
                      const std::string& nombre, std::string& ruta_host);

// Where a DOS path leads on the host.
enum class lugar { archivo, carpeta, nuevo, invalida, sin_unidad, sin_carpeta, inalcanzable };

struct destino {
    lugar que = lugar::invalida;
    std::string host; // the entry's host path (for a new one, the path it gets)
    struct stat st {};
};

destino localiza(const char* ruta);

// DOS keeps a read-only attribute; here it is the owner's write bit, checked by us because
// the superuser's writes would pass the kernel.
bool solo_lectura(const struct stat& st);

} // namespace dos::interno
