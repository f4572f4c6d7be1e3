// The stage folder: drive C: from QUORREL_C, the stage on the command line or the user's own
// folder under $XDG_DATA_HOME; and host files (a stage dropped on the screen) as DOS paths.
// The drop itself reaches the machine's input from the backend.
#include "platform/disk/carpeta_de_etapas.h"

#include "platform/core/maquina.h"
#include "platform/core/salida.h"
#include "platform/core/texto.h"
#include "platform/disk/disco_interno.h"
#include "platform/disk/unidades.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

[[noreturn]] void no_se_puede(const std::string& linea) {
    std::fprintf(stderr, "%s\n", linea.c_str());
    salida::termina(salida::AJUSTE_MALO);
}

// $XDG_DATA_HOME/quorrel-editor/etapas; a relative XDG_DATA_HOME is to be ignored, as the
// desktop's base directory rules say.
std::string carpeta_propia() {
    const char* datos = std::getenv("XDG_DATA_HOME");
    const char* casa = std::getenv("HOME");
    std::string base;
    if (datos != nullptr && datos[0] == '/')
        base = datos;
    else if (casa != nullptr && casa[0] == '/')
        base = std::string(casa) + "/.local/share";
    else
        no_se_puede("no stage folder of your own: HOME is not set (set QUORREL_C)");
    return base + "/quorrel-editor/etapas";
}

// Made on first use, with the sample stages of the template folder; an existing folder is left
// as it is, so a sample deleted there stays deleted.
void prepara_carpeta_propia(const std::string& carpeta) {
    std::error_code ec;
    if (fs::is_directory(carpeta, ec)) return;
    fs::create_directories(carpeta, ec);
    if (ec) no_se_puede("the stage folder " + carpeta + " cannot be made: " + ec.message());
    const std::string& plantilla = maquina::carpeta_plantilla();
    if (plantilla.empty()) return;
    for (const fs::directory_entry& e : fs::directory_iterator(plantilla, ec)) {
        std::string dos;
        if (e.is_regular_file(ec) && dos::interno::dos_de_host(e.path().filename().string(), dos) &&
            dos.compare(0, 5, "ETAPA") == 0 && dos.size() > 7 && dos[6] == '.')
            fs::copy_file(e.path(), fs::path(carpeta) / e.path().filename(), ec);
    }
}

} // namespace

namespace maquina {

bool ruta_dos_de_host(const std::string& host, char (&ruta)[dos::LARGO_COMPLETA]) {
    ruta[0] = '\0';
    char real[PATH_MAX];
    struct stat st {};
    if (::realpath(host.c_str(), real) == nullptr || ::stat(real, &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    const std::string raiz = carpeta_c();
    if (!dos::interno::dentro(raiz, real)) return false;
    std::string dos = "C:";
    const std::string resto(real + (raiz == "/" ? 0 : raiz.size()));
    for (std::size_t i = 1; i <= resto.size();) {
        const std::size_t fin = std::min(resto.find('/', i), resto.size());
        std::string nombre;
        if (!dos::interno::dos_de_host(resto.substr(i, fin - i), nombre)) return false;
        dos += "\\" + nombre;
        i = fin + 1;
    }
    // Of host names that differ only by case DOS reaches one: the path must lead to this file.
    char completa[dos::LARGO_COMPLETA];
    std::string vuelta;
    char real_vuelta[PATH_MAX];
    if (!dos::ruta_completa(dos.c_str(), completa, vuelta) ||
        ::realpath(vuelta.c_str(), real_vuelta) == nullptr || std::string(real_vuelta) != real)
        return false;
    return copia_texto(ruta, completa);
}

soltado toma_soltado(char (&ruta)[dos::LARGO_COMPLETA]) {
    ruta[0] = '\0';
    std::string& host = m().in.soltado;
    if (host.empty()) return soltado::nada;
    const bool en_c = ruta_dos_de_host(host, ruta);
    host.clear();
    return en_c ? soltado::en_c : soltado::fuera;
}

carpeta_elegida elige_carpeta_de_etapas(const char* etapa, char (&etapa_dos)[dos::LARGO_COMPLETA]) {
    etapa_dos[0] = '\0';
    const char* c = std::getenv("QUORREL_C");
    const bool ajuste = c != nullptr && *c != '\0';
    if (etapa == nullptr) {
        if (ajuste) {
            carpeta_c(); // the drive settings are read, and checked, now
            return carpeta_elegida::ajuste;
        }
        const std::string propia = carpeta_propia();
        prepara_carpeta_propia(propia);
        pon_carpeta_c(propia);
        return carpeta_elegida::propia;
    }
    char real[PATH_MAX];
    struct stat st {};
    if (::realpath(etapa, real) == nullptr || ::stat(real, &st) != 0 || !S_ISREG(st.st_mode) ||
        ::access(real, R_OK) != 0)
        no_se_puede(std::string(etapa) + ": no stage file to open");
    if (!ajuste) pon_carpeta_c(fs::path(real).parent_path().string());
    if (!dos::interno::dentro(carpeta_c(), real)) // behaviour: etapa-en-orden
        no_se_puede(std::string(etapa) + ": not in drive C:, QUORREL_C " + carpeta_c());
    if (!ruta_dos_de_host(real, etapa_dos))
        no_se_puede(std::string(etapa) + ": DOS cannot name it (names of 8.3 characters)");
    return ajuste ? carpeta_elegida::ajuste : carpeta_elegida::de_la_etapa;
}

} // namespace maquina
