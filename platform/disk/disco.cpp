// DOS paths and names over host folders: changing and reading the current folder, opening
// and deleting files, and the safe whole-file write. Searches are in disco_busqueda.cpp.
#include "platform/disk/disco.h"

#include "platform/disk/disco_interno.h"
#include "platform/core/texto.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <csignal>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace dos::interno {

namespace {

// Besides letters and digits DOS holds these in names; 0xA5 is N with tilde in code page 437.
bool permitido(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == 0xA5) return true;
    return c != '\0' && std::strchr("!#$%&'()-@^_`{}~", c) != nullptr;
}

unsigned char mayuscula(unsigned char c) {
    if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 'a' + 'A');
    if (c == 0xA4) return 0xA5; // n with tilde
    return c;
}

bool separador(char c) {
    return c == '\\' || c == '/';
}

// DOS pads a name and its extension with blanks, so blanks at their ends mean nothing:
// "ETAPA1 " is ETAPA1 (a text field leaves a blank where a character was erased).
std::string sin_blancos_finales(const std::string& parte) {
    const std::size_t punto = parte.find('.');
    std::string nombre = parte.substr(0, punto);
    std::string ext = punto == std::string::npos ? "" : parte.substr(punto);
    while (!nombre.empty() && nombre.back() == ' ')
        nombre.pop_back();
    while (ext.size() > 1 && ext.back() == ' ')
        ext.pop_back();
    return nombre + ext;
}

bool dentro(const std::string& raiz, const char* real) {
    if (raiz == "/") return true;
    const std::size_t n = raiz.size();
    return std::strncmp(real, raiz.c_str(), n) == 0 && (real[n] == '\0' || real[n] == '/');
}

} // namespace

bool nombre_dos(const std::string& parte, std::string& dos) {
    std::string nombre, ext;
    bool punto = false;
    for (const char c0 : parte) {
        if (c0 == '.') {
            if (punto) return false;
            punto = true;
            continue;
        }
        const unsigned char c = mayuscula(static_cast<unsigned char>(c0));
        if (!permitido(c)) return false;
        (punto ? ext : nombre) += static_cast<char>(c);
    }
    if (nombre.empty() || nombre.size() > 8 || ext.size() > 3) return false;
    dos = ext.empty() ? nombre : nombre + "." + ext;
    return true;
}

bool dos_de_host(const std::string& host, std::string& dos) {
    // "name." would read back as "NAME", another file's name: such host names do not fit.
    if (host.empty() || host.front() == '.' || host.back() == '.') return false;
    std::string cp437;
    for (std::size_t i = 0; i < host.size(); ++i) {
        const auto c = static_cast<unsigned char>(host[i]);
        if (c < 0x80) {
            cp437 += static_cast<char>(c);
        } else if (c == 0xC3 && i + 1 < host.size() &&
                   (static_cast<unsigned char>(host[i + 1]) == 0x91 ||
                    static_cast<unsigned char>(host[i + 1]) == 0xB1)) {
            cp437 += '\xA5'; // UTF-8 N or n with tilde
            ++i;
        } else {
            return false;
        }
    }
    return nombre_dos(cp437, dos);
}

std::string host_de_dos(const std::string& dos) {
    std::string host;
    for (const char c : dos) {
        if (c == '\xA5') {
            host += "\xC3\x91";
        } else {
            host += c;
        }
    }
    return host;
}

analisis analiza_ruta(const char* texto, ruta_dos& ruta) {
    ruta = ruta_dos{};
    if (texto == nullptr || *texto == '\0') return analisis::invalida;
    std::string_view s(texto);
    // A longer text is refused, never cut into the name of another file.
    if (s.size() > LARGO_RUTA) return analisis::invalida;
    ruta.unidad = unidad_actual();
    if (s.size() >= 2 && s[1] == ':') {
        const unsigned char letra = mayuscula(static_cast<unsigned char>(s[0]));
        if (letra < 'A' || letra > 'Z') return analisis::invalida;
        ruta.unidad = letra - 'A';
        s.remove_prefix(2);
    }
    const unidad* u = unidad_de(ruta.unidad);
    if (u == nullptr) return analisis::sin_unidad;
    if (!s.empty() && separador(s.front())) {
        s.remove_prefix(1);
    } else {
        ruta.partes = u->carpeta;
    }
    while (!s.empty()) {
        std::size_t fin = 0;
        while (fin < s.size() && !separador(s[fin]))
            ++fin;
        const std::string parte(s.substr(0, fin));
        s.remove_prefix(fin);
        // A separator that ends the text is accepted after a folder.
        ruta.solo_carpeta = s.size() == 1;
        if (!s.empty()) s.remove_prefix(1);
        if (parte.empty()) return analisis::invalida; // two separators in a row
        if (parte == "." || parte == "..") {
            if (parte == "..") {
                if (ruta.partes.empty()) return analisis::invalida; // DOS refuses ".." at a root
                ruta.partes.pop_back();
            }
            ruta.solo_carpeta = true;
            continue;
        }
        std::string nombre;
        if (!nombre_dos(sin_blancos_finales(parte), nombre)) return analisis::invalida;
        ruta.partes.push_back(nombre);
    }
    std::size_t largo = 3; // "X:\"
    for (const std::string& p : ruta.partes)
        largo += p.size() + 1;
    if (!ruta.partes.empty()) --largo;
    return largo <= LARGO_RUTA ? analisis::bien : analisis::invalida;
}

std::string une(const std::string& carpeta, const std::string& nombre) {
    return carpeta == "/" ? "/" + nombre : carpeta + "/" + nombre;
}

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

// The kept listing answers for the folder as `ahora` shows it now.
bool vigente(const std::string& carpeta_host, const struct stat& ahora) {
    return guardado.carpeta == carpeta_host && sin_cambios(guardado.st, ahora);
}

// The folder's listing; `hay` tells whether `ahora` holds what stat gave for it just before.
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

} // namespace

void olvida_listado() {
    guardado.carpeta.clear();
}

std::vector<entrada_host> lista_carpeta(const std::string& carpeta_host) {
    struct stat ahora {};
    const bool hay = ::stat(carpeta_host.c_str(), &ahora) == 0;
    return listado_de(carpeta_host, hay, ahora);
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

} // namespace dos::interno

namespace dos {

namespace {

using namespace interno;

// Where a DOS path leads on the host.
enum class lugar { archivo, carpeta, nuevo, invalida, sin_unidad, sin_carpeta, inalcanzable };

struct destino {
    lugar que = lugar::invalida;
    std::string host; // the entry's host path (for a new one, the path it gets)
    struct stat st {};
};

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

// DOS keeps a read-only attribute; here it is the owner's write bit, checked by us because
// the superuser's writes would pass the kernel.
bool solo_lectura(const struct stat& st) {
    return (st.st_mode & S_IWUSR) == 0;
}

struct modo_host {
    std::string texto; // the host's mode
    bool escribe = false;
    bool crea = false;
    bool nuevo = false; // only a name not yet taken
};

bool lee_modo(const char* modo, modo_host& m) {
    if (modo == nullptr || std::strchr("rwa", modo[0]) == nullptr || modo[0] == '\0') return false;
    bool mas = false, b = false, t = false, x = false;
    for (const char* c = modo + 1; *c != '\0'; ++c) {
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

escritura por_errno(int e) {
    switch (e) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return escritura::sin_espacio;
    case EACCES:
    case EPERM:
    case EROFS:
        return escritura::solo_lectura;
    default:
        return escritura::fallo;
    }
}

// Writes all of `datos` to `fd` and flushes it to the disk.
escritura escribe_todo(int fd, const unsigned char* datos, std::size_t largo) {
    while (largo > 0) {
        const ssize_t n = ::write(fd, datos, largo);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return por_errno(errno);
        if (n == 0) return escritura::sin_espacio;
        datos += n;
        largo -= static_cast<std::size_t>(n);
    }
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
void borra_sobrantes(const std::string& carpeta) {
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
escritura escribe_temporal(const std::string& carpeta, mode_t modo, const unsigned char* datos,
                           std::size_t largo, std::string& temporal) {
    const int sin_nombre = ::open(carpeta.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, modo);
    if (sin_nombre >= 0) {
        escritura r = ::fchmod(sin_nombre, modo) == 0 ? escritura::bien : por_errno(errno);
        if (r == escritura::bien) r = escribe_todo(sin_nombre, datos, largo);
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
    if (r == escritura::bien) r = escribe_todo(fd, datos, largo);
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
// folder is flushed; on failure the new file is removed and `objetivo` is untouched.
escritura escribe_en_su_sitio(const std::string& objetivo, mode_t modo, const void* datos,
                              std::size_t largo) {
    const std::size_t barra = objetivo.rfind('/');
    const std::string carpeta = barra == 0 ? "/" : objetivo.substr(0, barra);
    olvida_listado();
    borra_sobrantes(carpeta);
    std::string temporal;
    escritura r =
        escribe_temporal(carpeta, modo, static_cast<const unsigned char*>(datos), largo, temporal);
    if (r != escritura::bien) return r;
    if (::rename(temporal.c_str(), objetivo.c_str()) != 0) {
        r = por_errno(errno);
        ::unlink(temporal.c_str());
        return r;
    }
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

int chdir(const char* ruta) {
    ruta_dos r;
    if (analiza_ruta(ruta, r) != analisis::bien) return -1;
    unidad& u = *unidad_de(r.unidad);
    std::string host;
    struct stat st {};
    if (!resuelve_carpeta(u, r.partes, host, st)) return -1;
    u.carpeta = r.partes;
    return 0;
}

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
    if (m.nuevo && d.que != lugar::nuevo) {
        errno = EEXIST;
        return nullptr;
    }
    if (d.que == lugar::archivo && m.escribe && solo_lectura(d.st)) {
        errno = EACCES;
        return nullptr;
    }
    if (d.que != lugar::archivo && !(d.que == lugar::nuevo && m.crea)) return nullptr;
    if (m.crea) olvida_listado();
    return std::fopen(d.host.c_str(), m.texto.c_str());
}

int unlink(const char* ruta) {
    const destino d = localiza(ruta);
    // DOS deletes neither folders nor read-only files.
    if (d.que != lugar::archivo || solo_lectura(d.st)) return -1;
    olvida_listado();
    return ::unlink(d.host.c_str()) == 0 ? 0 : -1;
}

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

    return escribe_en_su_sitio(objetivo, modo, datos, largo);
}

escritura reemplaza_archivo_host(const char* ruta_host, const void* datos, std::size_t largo) {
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
    return escribe_en_su_sitio(objetivo, modo, datos, largo);
}

} // namespace dos
