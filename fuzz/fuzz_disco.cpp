// DOS paths and 8.3 patterns through the disk services. The input is lines of an operation
// letter and a DOS path or pattern: c chdir, w write a file, r read one, u unlink, s the safe
// whole-file write, f list a search, d select the drive of the path's first character. Drive C:
// is a folder with a link that leads out of it and a sibling folder beside it; whatever the
// paths, nothing outside drive C: changes, what the program creates there has an upper-case
// 8.3 name, and every name a search lists fits 8.3.
#include "comun.h"
#include "platform/disk/disco.h"
#include "platform/disk/disco_interno.h"

#include <cctype>
#include <map>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Every entry under `raiz` by its path, links not followed, a file with its bytes.
std::map<std::string, std::string> contenido(const fs::path& raiz) {
    std::map<std::string, std::string> todo;
    for (auto it = fs::recursive_directory_iterator(raiz); it != fs::recursive_directory_iterator();
         ++it) {
        std::string bytes;
        if (it->symlink_status().type() == fs::file_type::regular) {
            const std::vector<std::uint8_t> b = fuzz::lee(it->path());
            bytes.assign(b.begin(), b.end());
        }
        todo[fs::relative(it->path(), raiz).string()] = bytes;
    }
    return todo;
}

bool ocho_tres(const std::string& nombre) {
    const std::size_t punto = nombre.find('.');
    const std::string base = nombre.substr(0, punto);
    const std::string extension = punto == std::string::npos ? "" : nombre.substr(punto + 1);
    if (base.empty() || base.size() > 8 || extension.size() > 3) return false;
    if (extension.find('.') != std::string::npos) return false;
    for (const char ch : nombre)
        if (std::islower(static_cast<unsigned char>(ch)) || ch == '/' || ch == '\\') return false;
    return true;
}

// A new host name is its DOS name with code page 437 letters in UTF-8 (an upper-case N with
// tilde takes two bytes), so the name is judged in its DOS form.
bool nombre_nuevo(const std::string& host) {
    std::string dos;
    return dos::interno::dos_de_host(host, dos) && dos::interno::host_de_dos(dos) == host &&
           ocho_tres(dos);
}

// Drive C: with a folder, a mixed-case and a long name, a folder link and a file link that
// lead out of it, beside a folder and a file of the world outside.
void prepara(const fs::path& raiz) {
    const fs::path c = raiz / "c";
    fs::remove_all(raiz);
    fs::create_directories(c / "sub");
    fs::create_directories(raiz / "fuera");
    std::ofstream(raiz / "fuera" / "SECRETO.TXT") << "fuera";
    std::ofstream(raiz / "VECINO.TXT") << "vecino";
    std::ofstream(c / "ETAPA1.001") << "etapa";
    std::ofstream(c / "sub" / "Mixto.Txt") << "mixto";
    std::ofstream(c / "nombre_largo.texto") << "largo";
    fs::create_directory_symlink("../fuera", c / "ENLACE");
    fs::create_symlink("../VECINO.TXT", c / "VECINO.TXT");
}

void opera(char operacion, const std::string& ruta) {
    switch (operacion) {
    case 'c':
        dos::chdir(ruta.c_str());
        break;
    case 'w':
        if (std::FILE* f = dos::fopen(ruta.c_str(), "wb")) {
            std::fputs("w", f);
            std::fclose(f);
        }
        break;
    case 'r':
        if (std::FILE* f = dos::fopen(ruta.c_str(), "rb")) std::fclose(f);
        break;
    case 'u':
        dos::unlink(ruta.c_str());
        break;
    case 's':
        dos::reemplaza_archivo(ruta.c_str(), "s", 1);
        break;
    case 'd':
        if (!ruta.empty()) dos::_chdrive(static_cast<unsigned char>(ruta[0]) % 27);
        break;
    case 'f': {
        dos::find_t hallado;
        int vistos = 0;
        for (unsigned r = dos::_dos_findfirst(ruta.c_str(), dos::A_CARPETA, &hallado);
             r == 0 && vistos < 300; r = dos::_dos_findnext(&hallado), ++vistos) {
            const std::string nombre = hallado.name;
            fuzz::exige(nombre == "." || nombre == ".." || ocho_tres(nombre),
                        "a search lists a name that does not fit 8.3");
        }
        break;
    }
    default:
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo) {
    const fs::path raiz = fuzz::carpeta_propia() / "raiz";
    prepara(raiz);
    const std::map<std::string, std::string> antes = contenido(raiz);
    fuzz::arranca(raiz / "c");

    std::istringstream lineas(std::string(reinterpret_cast<const char*>(datos), largo));
    int operaciones = 0;
    for (std::string linea; std::getline(lineas, linea) && operaciones < 64; ++operaciones) {
        if (linea.empty()) continue;
        opera(linea[0], linea.substr(1));
        char carpeta[dos::LARGO_CARPETA];
        if (dos::getcurdir(3, carpeta) == 0)
            fuzz::exige(std::string(carpeta).size() <= 76,
                        "the current folder outgrows its buffer");
    }

    const std::map<std::string, std::string> despues = contenido(raiz);
    const auto en_c = [](const std::string& ruta) { return ruta.rfind("c/", 0) == 0; };
    for (const auto& [ruta, bytes] : antes)
        if (!en_c(ruta)) {
            const auto visto = despues.find(ruta);
            fuzz::exige(visto != despues.end() && visto->second == bytes,
                        "something outside drive C: changed");
        }
    for (const auto& [ruta, bytes] : despues) {
        if (antes.count(ruta) != 0) continue;
        fuzz::exige(en_c(ruta), "something was made outside drive C:");
        fuzz::exige(nombre_nuevo(fs::path(ruta).filename().string()),
                    "a file made on drive C: has no upper-case 8.3 name");
    }
    return 0;
}
