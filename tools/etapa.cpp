// etapa: stages on the command line. Draws a stage as the editor shows it (png), lays many
// out on a contact sheet (hoja), writes a stage as text and back (texto, desde-texto) and
// checks stage files (revisa). Usage errors: one line, status 2. Problems: one line each,
// naming the file, status 1, and nothing written.
#include "tools/etapas.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* USO_PNG = "usage: etapa png STAGE OUT.png [-e N] [-d FOLDER]";
constexpr const char* USO_HOJA =
    "usage: etapa hoja OUT.png STAGE... [-e N] [-c COLUMNS] [-d FOLDER]";
constexpr const char* USO_TEXTO = "usage: etapa texto STAGE";
constexpr const char* USO_DESDE = "usage: etapa desde-texto IN.txt OUT";
constexpr const char* USO_REVISA = "usage: etapa revisa STAGE...";
constexpr const char* USO =
    "usage: etapa png|hoja|texto|desde-texto|revisa ARGUMENTS (etapa COMMAND for its own)";

struct uso_malo {
    std::string linea;
};

int falla(const std::vector<std::string>& problemas) {
    for (const std::string& p : problemas)
        std::fprintf(stderr, "%s\n", p.c_str());
    return 1;
}

int falla(const std::string& problema) {
    return falla(std::vector<std::string>{problema});
}

// The command's words: options with their values, and the rest in order.
struct argumentos {
    std::vector<std::string> libres;
    std::map<std::string, std::string> opciones;
};

argumentos separa(const std::vector<std::string>& args, const std::string& permitidas,
                  const char* uso) {
    argumentos a;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& w = args[i];
        if (w.size() == 2 && w[0] == '-' && w[1] != '-') {
            if (permitidas.find(w[1]) == std::string::npos || i + 1 == args.size() ||
                a.opciones.count(w))
                throw uso_malo{uso};
            a.opciones[w] = args[++i];
        } else {
            a.libres.push_back(w);
        }
    }
    return a;
}

int numero(const argumentos& a, const std::string& opcion, int minimo, int maximo, int por_defecto,
           const char* que) {
    const auto it = a.opciones.find(opcion);
    if (it == a.opciones.end()) return por_defecto;
    char* fin = nullptr;
    const long v = std::strtol(it->second.c_str(), &fin, 10);
    if (it->second.empty() || *fin != '\0' || v < minimo || v > maximo)
        throw uso_malo{"etapa: " + std::string(que) + " " + opcion + " '" + it->second +
                       "': a whole number from " + std::to_string(minimo) + " to " +
                       std::to_string(maximo)};
    return static_cast<int>(v);
}

// Where the pictures come from: FOLDER when given (-d), else each stage's own folder when it
// holds any tile picture, else the installed template. Each folder is read once.
struct origen_dibujos {
    std::string dada;
    std::map<std::string, etapas::dibujos> cargados; // by folder
};

origen_dibujos origen_de(const argumentos& a) {
    origen_dibujos o;
    if (const auto it = a.opciones.find("-d"); it != a.opciones.end()) o.dada = it->second;
    return o;
}

std::string comprueba(const origen_dibujos& o) {
    if (!o.dada.empty() && !fs::is_directory(o.dada)) return o.dada + ": not a folder";
    return {};
}

const etapas::dibujos& dibujos_para(origen_dibujos& o, const std::string& ruta_etapa) {
    std::string carpeta = o.dada;
    if (carpeta.empty()) {
        carpeta = fs::path(ruta_etapa).parent_path().string();
        if (carpeta.empty()) carpeta = ".";
    }
    auto [it, nuevo] = o.cargados.try_emplace(carpeta);
    if (nuevo && etapas::carga_dibujos(carpeta, it->second) == 0 && o.dada.empty() &&
        fs::is_directory(QUORREL_PLANTILLA))
        etapas::carga_dibujos(QUORREL_PLANTILLA, it->second);
    return it->second;
}

int a_png(const std::vector<std::string>& args) {
    const argumentos a = separa(args, "ed", USO_PNG);
    if (a.libres.size() != 2) throw uso_malo{USO_PNG};
    const int escala = numero(a, "-e", 1, 16, 1, "scale");
    origen_dibujos origen = origen_de(a);
    if (std::string error = comprueba(origen); !error.empty()) return falla(error);
    etapa e{};
    if (std::string error = etapas::lee_etapa(a.libres[0], e); !error.empty()) return falla(error);
    etapas::prepara_maquina();
    const etapas::dibujos& d = dibujos_para(origen, a.libres[0]);
    if (std::string error = etapas::escribe_png(a.libres[1], etapas::dibuja_etapa(e, d, escala));
        !error.empty())
        return falla(error);
    return 0;
}

int hoja(const std::vector<std::string>& args) {
    const argumentos a = separa(args, "ecd", USO_HOJA);
    if (a.libres.size() < 2) throw uso_malo{USO_HOJA};
    const int escala = numero(a, "-e", 1, 4, 0, "scale");
    const int columnas = numero(a, "-c", 1, 64, 8, "column count");
    origen_dibujos origen = origen_de(a);
    if (std::string error = comprueba(origen); !error.empty()) return falla(error);
    std::vector<etapas::pieza_hoja> piezas;
    std::vector<std::string> problemas;
    for (std::size_t i = 1; i < a.libres.size(); ++i) {
        etapas::pieza_hoja p{etapas::nombre_dos(a.libres[i]), {}};
        if (std::string error = etapas::lee_etapa(a.libres[i], p.e); !error.empty())
            problemas.push_back(error);
        piezas.push_back(p);
    }
    if (!problemas.empty()) return falla(problemas);
    etapas::prepara_maquina();
    // Stages of one folder share its pictures, read once.
    std::vector<const etapas::dibujos*> de_cada;
    for (std::size_t i = 1; i < a.libres.size(); ++i)
        de_cada.push_back(&dibujos_para(origen, a.libres[i]));
    const png::imagen h = etapas::hoja(piezas, de_cada, escala, columnas);
    if (std::string error = etapas::escribe_png(a.libres[0], h); !error.empty())
        return falla(error);
    return 0;
}

int texto(const std::vector<std::string>& args) {
    const argumentos a = separa(args, "", USO_TEXTO);
    if (a.libres.size() != 1) throw uso_malo{USO_TEXTO};
    etapa e{};
    if (std::string error = etapas::lee_etapa(a.libres[0], e); !error.empty()) return falla(error);
    const std::string t = etapas::texto_de_etapa(e);
    std::fwrite(t.data(), 1, t.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : falla(a.libres[0] + ": cannot write the text");
}

int desde_texto(const std::vector<std::string>& args) {
    const argumentos a = separa(args, "", USO_DESDE);
    if (a.libres.size() != 2) throw uso_malo{USO_DESDE};
    const std::string& entrada = a.libres[0];
    std::ifstream f(entrada, std::ios::binary);
    if (!f) return falla(entrada + ": cannot open");
    const std::string t((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    etapa e{};
    if (std::string error = etapas::etapa_de_texto(entrada, t, e); !error.empty())
        return falla(error);
    unsigned char bytes[BYTES_ETAPA];
    bytes_de_etapa(e, bytes);
    if (std::string error = etapas::escribe_archivo(a.libres[1], bytes, sizeof bytes);
        !error.empty())
        return falla(error);
    return 0;
}

int revisa(const std::vector<std::string>& args) {
    const argumentos a = separa(args, "", USO_REVISA);
    if (a.libres.empty()) throw uso_malo{USO_REVISA};
    std::vector<std::string> problemas;
    for (const std::string& ruta : a.libres) {
        const std::vector<std::string> de_esta = etapas::revisa(ruta);
        problemas.insert(problemas.end(), de_esta.begin(), de_esta.end());
    }
    return problemas.empty() ? 0 : falla(problemas);
}

} // namespace

int main(int argc, char** argv) {
    const std::string orden = argc > 1 ? argv[1] : "";
    const std::vector<std::string> args(argv + std::min(argc, 2), argv + argc);
    try {
        if (orden == "png") return a_png(args);
        if (orden == "hoja") return hoja(args);
        if (orden == "texto") return texto(args);
        if (orden == "desde-texto") return desde_texto(args);
        if (orden == "revisa") return revisa(args);
        throw uso_malo{USO};
    } catch (const uso_malo& u) {
        std::fprintf(stderr, "%s\n", u.linea.c_str());
        return 2;
    }
}
