// The safe whole-file write: a new file beside the old, flushed, linked in and renamed over
// it; on any failure the old file stays exactly as it was.
#include "platform/disk/disco.h"

#include "platform/disk/disco_interno.h"
#include "platform/core/texto.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace dos {

namespace {

using namespace interno;

escritura por_errno(int e) {
    switch (e) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG: // behaviour: limite-archivo
        return escritura::sin_espacio;
    case EACCES:
    case EPERM:
    case EROFS:
        return escritura::solo_lectura;
    default:
        return escritura::fallo;
    }
}

// Writes all of `datos` to `fd`, and flushes it to the disk when the write is to go that far.
escritura escribe_todo(int fd, const unsigned char* datos, std::size_t largo, alcance hasta) {
    while (largo > 0) {
        const ssize_t n = ::write(fd, datos, largo);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return por_errno(errno);
        if (n == 0) return escritura::sin_espacio;
        datos += n;
        largo -= static_cast<std::size_t>(n);
    }
    if (hasta == alcance::entero) return escritura::bien;
    return ::fsync(fd) == 0 ? escritura::bien : por_errno(errno);
}

constexpr const char* PREFIJO_TEMPORAL = ".quorrel-";
constexpr time_t SEGUNDOS_SOBRANTE = 60;

// The start of this process's temporary names: the prefix, the host and the process, so a
// later save can tell a leftover of a process of this host that has ended.
std::string prefijo_propio() {
    char host[256] = "";
    ::gethostname(host, sizeof host - 1);
    return PREFIJO_TEMPORAL + std::string(host) + "-" + std::to_string(::getpid()) + "-";
}

// A temporary name left by a process of this host that no longer runs.
bool de_proceso_acabado(const char* nombre) {
    char host[256] = "";
    ::gethostname(host, sizeof host - 1);
    const std::string suyo = PREFIJO_TEMPORAL + std::string(host) + "-";
    if (std::strncmp(nombre, suyo.c_str(), suyo.size()) != 0) return false;
    char* fin = nullptr;
    const long pid = std::strtol(nombre + suyo.size(), &fin, 10);
    return pid > 0 && *fin == '-' && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// A save killed before its rename leaves its temporary file; the next save in that folder
// removes those of ended processes of this host at once, and any older than a minute (a
// younger one of another host may be its save under way).
void borra_sobrantes(const std::string& carpeta) { // behaviour: temporales
    DIR* d = ::opendir(carpeta.c_str());
    if (d == nullptr) return;
    const time_t limite = ::time(nullptr) - SEGUNDOS_SOBRANTE;
    while (const dirent* e = ::readdir(d)) {
        if (std::strncmp(e->d_name, PREFIJO_TEMPORAL, std::strlen(PREFIJO_TEMPORAL)) != 0) continue;
        struct stat st {};
        const std::string ruta = une(carpeta, e->d_name);
        if (::lstat(ruta.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            (st.st_mtime < limite || de_proceso_acabado(e->d_name)))
            ::unlink(ruta.c_str());
    }
    ::closedir(d);
}

// The new contents in a file of the folder, written and flushed, under a dot-name that the
// searches never list. Where the file system allows, the file is made without a name and
// linked in only once it is whole, so a kill while writing leaves nothing at all.
// behaviour: temporales
escritura escribe_temporal(const std::string& carpeta, mode_t modo, const unsigned char* datos,
                           std::size_t largo, alcance hasta, std::string& temporal) {
    const int sin_nombre = ::open(carpeta.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, modo);
    if (sin_nombre >= 0) {
        escritura r = ::fchmod(sin_nombre, modo) == 0 ? escritura::bien : por_errno(errno);
        if (r == escritura::bien) r = escribe_todo(sin_nombre, datos, largo, hasta);
        const std::string propio = "/proc/self/fd/" + std::to_string(sin_nombre);
        bool enlazado = false;
        for (unsigned intento = 0; r == escritura::bien && !enlazado && intento < 100; ++intento) {
            temporal = une(carpeta, prefijo_propio() + std::to_string(::random() % 1000000));
            enlazado = ::linkat(AT_FDCWD, propio.c_str(), AT_FDCWD, temporal.c_str(),
                                AT_SYMLINK_FOLLOW) == 0;
            if (!enlazado && errno != EEXIST) break; // no /proc: the named way below
        }
        if (::close(sin_nombre) != 0 && r == escritura::bien && enlazado) r = por_errno(errno);
        if (r != escritura::bien || enlazado) {
            if (r != escritura::bien && enlazado) ::unlink(temporal.c_str());
            return r;
        }
    }
    temporal = une(carpeta, prefijo_propio() + "XXXXXX");
    const int fd = ::mkstemp(temporal.data());
    if (fd < 0) return por_errno(errno);
    escritura r = ::fchmod(fd, modo) == 0 ? escritura::bien : por_errno(errno);
    if (r == escritura::bien) r = escribe_todo(fd, datos, largo, hasta);
    if (::close(fd) != 0 && r == escritura::bien) r = por_errno(errno);
    if (r != escritura::bien) ::unlink(temporal.c_str());
    return r;
}

mode_t modo_nuevo() {
    const mode_t mascara = ::umask(0);
    ::umask(mascara);
    return 0666 & ~mascara;
}

// The bytes go to a new file beside `objetivo`, flushed, then renamed over it, and the
// folder is flushed (the flushes only for a write that goes to the disk); on failure the new
// file is removed and `objetivo` is untouched.
escritura escribe_en_su_sitio(const std::string& objetivo, mode_t modo, const void* datos,
                              std::size_t largo, alcance hasta) {
    const cambio c = empieza_cambio(objetivo);
    const std::string& carpeta = c.carpeta;
    borra_sobrantes(carpeta);
    std::string temporal;
    escritura r = escribe_temporal(carpeta, modo, static_cast<const unsigned char*>(datos), largo,
                                   hasta, temporal);
    if (r == escritura::bien && ::rename(temporal.c_str(), objetivo.c_str()) != 0) {
        r = por_errno(errno);
        ::unlink(temporal.c_str());
    }
    acaba_cambio(c);
    if (r != escritura::bien || hasta == alcance::entero) return r;
    // The new name must reach the disk too; a folder that cannot be flushed (some file
    // systems refuse it) still holds the file, so the write counts as done.
    const int carpeta_fd = ::open(carpeta.c_str(), O_RDONLY | O_DIRECTORY);
    if (carpeta_fd >= 0) {
        ::fsync(carpeta_fd);
        ::close(carpeta_fd);
    }
    return escritura::bien;
}

} // namespace

const char* motivo(escritura resultado) {
    switch (resultado) {
    case escritura::bien:
        return "written";
    case escritura::nombre_invalido:
        return "not a file name DOS can hold";
    case escritura::sin_unidad:
        return "the drive or folder is missing";
    case escritura::es_carpeta:
        return "a folder has that name";
    case escritura::solo_lectura:
        return "the file or folder is read-only";
    case escritura::sin_espacio:
        return "the disk is full";
    case escritura::fallo:
        break;
    }
    return "the write failed";
}

escritura reemplaza_archivo(const char* ruta, const void* datos, std::size_t largo) {
    if (datos == nullptr && largo > 0) return escritura::fallo;
    const destino d = localiza(ruta);
    std::string objetivo = d.host;
    mode_t modo = 0;
    switch (d.que) {
    case lugar::invalida:
        return escritura::nombre_invalido;
    case lugar::sin_unidad:
    case lugar::sin_carpeta:
        return escritura::sin_unidad;
    case lugar::carpeta:
        return escritura::es_carpeta;
    case lugar::inalcanzable:
        return escritura::fallo;
    case lugar::archivo: {
        if (solo_lectura(d.st)) return escritura::solo_lectura;
        // A link inside the drive stays a link: the file it leads to is the one replaced.
        char real[PATH_MAX];
        if (::realpath(d.host.c_str(), real) == nullptr) return escritura::fallo;
        objetivo = real;
        modo = d.st.st_mode & 07777;
        break;
    }
    case lugar::nuevo:
        modo = modo_nuevo();
        break;
    }

    return escribe_en_su_sitio(objetivo, modo, datos, largo, alcance::disco);
}

escritura reemplaza_archivo_host(const char* ruta_host, const void* datos, std::size_t largo,
                                 alcance hasta) {
    if (ruta_host == nullptr || *ruta_host == '\0') return escritura::nombre_invalido;
    if (datos == nullptr && largo > 0) return escritura::fallo;
    std::string objetivo = ruta_host;
    mode_t modo = modo_nuevo();
    struct stat st;
    if (::stat(ruta_host, &st) == 0) {
        if (S_ISDIR(st.st_mode)) return escritura::es_carpeta;
        if (solo_lectura(st)) return escritura::solo_lectura;
        char real[PATH_MAX];
        if (::realpath(ruta_host, real) == nullptr) return escritura::fallo;
        objetivo = real;
        modo = st.st_mode & 07777;
    } else if (errno != ENOENT) {
        return por_errno(errno);
    } else {
        // A new file: its folder is found once, so the new file and the name are beside it.
        const std::size_t barra = objetivo.rfind('/');
        const std::string carpeta =
            barra == std::string::npos ? "." : objetivo.substr(0, barra + 1);
        char real[PATH_MAX];
        if (::realpath(carpeta.c_str(), real) == nullptr) return escritura::sin_unidad;
        objetivo = une(real, barra == std::string::npos ? objetivo : objetivo.substr(barra + 1));
    }
    return escribe_en_su_sitio(objetivo, modo, datos, largo, hasta);
}

} // namespace dos
