// The drive table: C: is QUORREL_C (or the folder the program chose, else the one it started
// in), A: is QUORREL_A when it is set, and each drive keeps its own current folder. Also the
// drive selection.
#include "platform/disk/unidades.h"

#include "platform/disk/disco.h"
#include "platform/disk/disco_interno.h"
#include "platform/core/salida.h"

#include <array>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sys/stat.h>

namespace {

using dos::interno::unidad;

struct tabla {
    std::array<std::optional<unidad>, 26> unidades;
    int actual = dos::interno::UNIDAD_C;
};

// The host folder a setting names; a setting that names no folder ends the process, as a
// machine whose setup is wrong does not start.
std::string carpeta_de(const char* ajuste, const char* valor) {
    char real[PATH_MAX];
    struct stat st {};
    if (::realpath(valor, real) == nullptr || ::stat(real, &st) != 0 || !S_ISDIR(st.st_mode)) {
        std::fprintf(stderr, "%s names no folder: %s\n", ajuste, valor);
        salida::termina(salida::AJUSTE_MALO);
    }
    return real;
}

// Drive C: when QUORREL_C is unset; the start folder when empty.
std::string carpeta_puesta;

tabla lee_ajustes() {
    tabla t;
    const char* c = std::getenv("QUORREL_C");
    const char* a = std::getenv("QUORREL_A");
    // An empty setting counts as unset, as shells write an unset one.
    t.unidades[dos::interno::UNIDAD_C] =
        c != nullptr && *c != '\0' ? unidad{carpeta_de("QUORREL_C", c), {}}
        : carpeta_puesta.empty()
            ? unidad{carpeta_de("QUORREL_C", "."), {}}
            : unidad{carpeta_de("the stage folder", carpeta_puesta.c_str()), {}};
    if (a != nullptr && *a != '\0')
        t.unidades[dos::interno::UNIDAD_A] = unidad{carpeta_de("QUORREL_A", a), {}};
    return t;
}

tabla& t() {
    static tabla la_tabla = lee_ajustes();
    return la_tabla;
}

} // namespace

namespace maquina {

void reinicia_unidades() {
    t() = lee_ajustes();
}

std::string carpeta_c() {
    return t().unidades[dos::interno::UNIDAD_C]->raiz;
}

void pon_carpeta_c(const std::string& carpeta) {
    carpeta_puesta = carpeta;
    t() = lee_ajustes();
}

} // namespace maquina

namespace dos::interno {

unidad* unidad_de(int numero) {
    if (numero < 0 || numero >= 26) return nullptr;
    std::optional<unidad>& u = t().unidades[static_cast<std::size_t>(numero)];
    return u ? &*u : nullptr;
}

int unidad_actual() {
    return t().actual;
}

void pon_unidad_actual(int numero) {
    if (unidad_de(numero) != nullptr) t().actual = numero;
}

} // namespace dos::interno

namespace dos {

int getdisk() {
    return interno::unidad_actual();
}

void setdisk(int drive) {
    interno::pon_unidad_actual(drive);
}

int _chdrive(int drive) {
    if (interno::unidad_de(drive - 1) == nullptr) return -1;
    interno::pon_unidad_actual(drive - 1);
    return 0;
}

} // namespace dos
