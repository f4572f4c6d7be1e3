// The program's own files (its pictures and its icon font) outside drive C:: the template
// folder installed beside the program, read-only, for a stage folder that has none of them.
#include "platform/disk/disco.h"
#include "platform/disk/disco_interno.h"
#include "platform/disk/unidades.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool con_plantilla = false;

// share/quorrel-editor/etapas beside the program's bin/; the build makes the same folders, so
// build/editor/quoredit finds build/share/quorrel-editor/etapas.
std::string busca_plantilla() {
    char programa[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", programa, sizeof programa - 1);
    if (n <= 0) return {};
    programa[n] = '\0';
    std::string carpeta(programa);
    carpeta.erase(carpeta.rfind('/') + 1);
    char real[PATH_MAX];
    struct stat st {};
    if (::realpath((carpeta + "../share/quorrel-editor/etapas").c_str(), real) == nullptr ||
        ::stat(real, &st) != 0 || !S_ISDIR(st.st_mode))
        return {};
    return real;
}

} // namespace

namespace maquina {

const std::string& carpeta_plantilla() {
    static const std::string carpeta = busca_plantilla();
    return carpeta;
}

void usa_plantilla() {
    con_plantilla = true;
}

} // namespace maquina

namespace dos {

std::FILE* abre_propio(const char* nombre) {
    if (std::FILE* f = fopen(nombre, "rb")) return f;
    const std::string& carpeta = maquina::carpeta_plantilla();
    // Only a bare name: the template is one folder, and no path may climb out of it.
    std::string dos;
    if (!con_plantilla || carpeta.empty() || std::strpbrk(nombre, "\\/:") != nullptr ||
        !interno::nombre_dos(nombre, dos))
        return nullptr;
    struct stat st {};
    std::string host;
    if (::stat(carpeta.c_str(), &st) != 0 || !interno::busca_en_carpeta(carpeta, st, dos, host) ||
        !interno::examina(interno::unidad{carpeta, {}}, host, st) || !S_ISREG(st.st_mode))
        return nullptr;
    return std::fopen(host.c_str(), "rb");
}

} // namespace dos
