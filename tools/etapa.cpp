// etapa: stages on the command line. Draws a stage as the editor shows it (png), lays many
// out on a contact sheet (hoja), writes a stage or a block of it as text and back (texto,
// desde-texto), mirrors a stage (espejo), joins its walls and water (junta) and checks stage
// files (revisa). Usage errors: one line, status 2. Problems: one line each, naming the file,
// status 1, and nothing written.
#include "editor/bloques.h"
#include "editor/piezas.h"
#include "editor/texto_etapa.h"
#include "tools/etapas.h"

#include "platform/disk/unidades.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <new>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* USO_PNG = "usage: etapa png STAGE OUT.png [-e N] [-d FOLDER]";
constexpr const char* USO_HOJA =
    "usage: etapa hoja OUT.png STAGE... [-e N] [-c COLUMNS] [-d FOLDER]";
constexpr const char* USO_TEXTO = "usage: etapa texto STAGE [-b ROW,COLUMN,WIDTH,HEIGHT]";
constexpr const char* USO_DESDE = "usage: etapa desde-texto IN.txt OUT [-s STAGE] [-p ROW,COLUMN]";
constexpr const char* USO_ESPEJO = "usage: etapa espejo STAGE OUT -x|-y";
constexpr const char* USO_JUNTA = "usage: etapa junta STAGE OUT";
constexpr const char* USO_REVISA = "usage: etapa revisa STAGE...";
constexpr const char* USO = "usage: etapa png|hoja|texto|desde-texto|espejo|junta|revisa "
                            "ARGUMENTS (etapa COMMAND for its own)";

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

// The command's words: options with their values (a flag's is empty), and the rest in order.
struct argumentos {
    std::vector<std::string> libres;
    std::map<std::string, std::string> opciones;
};

argumentos separa(const std::vector<std::string>& args, const std::string& permitidas,
                  const char* uso, const std::string& banderas = "") {
    argumentos a;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& w = args[i];
        if (w.size() == 2 && w[0] == '-' && w[1] != '-') {
            const bool bandera = banderas.find(w[1]) != std::string::npos;
            if ((!bandera && permitidas.find(w[1]) == std::string::npos) ||
                (!bandera && i + 1 == args.size()) || a.opciones.count(w))
                throw uso_malo{uso};
            a.opciones[w] = bandera ? "" : args[++i];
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
// holds any tile picture, else the installed template. Each folder is read once. Pictures a
// folder of the user's lacks show black, as in the editor started there; one that neither the
// user's folders nor the template provide is an error.
struct fuente_dibujos {
    etapas::dibujos d;
    std::string carpeta;   // where they were looked for last
    bool exigidos = false; // every picture a stage uses must be there
    bool sin_d = false;    // no -d given: a missing picture's line says how to give them
};

struct origen_dibujos {
    std::string dada;
    std::map<std::string, fuente_dibujos> cargados; // by folder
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

const fuente_dibujos& dibujos_para(origen_dibujos& o, const std::string& ruta_etapa) {
    std::string carpeta = o.dada;
    if (carpeta.empty()) {
        carpeta = fs::path(ruta_etapa).parent_path().string();
        if (carpeta.empty()) carpeta = ".";
    }
    auto [it, nuevo] = o.cargados.try_emplace(carpeta);
    fuente_dibujos& f = it->second;
    if (!nuevo) return f;
    f.carpeta = carpeta;
    if (etapas::carga_dibujos(carpeta, f.d) > 0) return f;
    f.exigidos = true;
    f.sin_d = o.dada.empty();
    // The template folder beside the program (or the build's), when there is one.
    if (f.sin_d && !maquina::carpeta_plantilla().empty()) {
        f.carpeta = maquina::carpeta_plantilla();
        etapas::carga_dibujos(f.carpeta, f.d);
    }
    return f;
}

// The inputs and every picture file read: an output must be none of them.
std::vector<std::string> leidos(const origen_dibujos& o, std::vector<std::string> entradas) {
    for (const auto& [carpeta, f] : o.cargados)
        entradas.insert(entradas.end(), f.d.archivos.begin(), f.d.archivos.end());
    return entradas;
}

// The pictures of one stage: a line for each that it uses and must have but nothing provides,
// once for each folder.
// behaviour: etapa-dibujos
void revisa_dibujos(const fuente_dibujos& f, const etapa& e, const std::string& ruta_etapa,
                    std::set<std::string>& faltan, std::vector<std::string>& problemas) {
    if (!f.exigidos) return;
    for (const auto& fila : e.matriz)
        for (const std::int16_t codigo : fila) {
            const int celda = etapas::celda_de_codigo(codigo);
            if (codigo == 0 || f.d.hallado[celda]) continue;
            const std::string archivo = f.carpeta + "/" + etapas::nombre_dibujo(celda);
            if (faltan.insert(archivo).second)
                problemas.push_back(archivo + ": no such picture (needed by " + ruta_etapa +
                                    (f.sin_d ? "; give a folder of pictures with -d)" : ")"));
        }
}

int a_png(const std::vector<std::string>& args) {
    const argumentos a = separa(args, "ed", USO_PNG);
    if (a.libres.size() != 2) throw uso_malo{USO_PNG};
    const int escala = numero(a, "-e", 1, 16, 1, "scale");
    const std::string &entrada = a.libres[0], &salida = a.libres[1];
    origen_dibujos origen = origen_de(a);
    if (std::string error = comprueba(origen); !error.empty()) return falla(error);
    const std::vector<std::string> entradas = {entrada};
    if (std::string error = etapas::comprueba_salida(salida, entradas); !error.empty())
        return falla(error);
    etapa e{};
    if (std::string error = etapas::lee_etapa(entrada, e); !error.empty()) return falla(error);
    etapas::prepara_maquina();
    const fuente_dibujos& f = dibujos_para(origen, entrada);
    std::set<std::string> faltan;
    std::vector<std::string> problemas;
    revisa_dibujos(f, e, entrada, faltan, problemas);
    if (!problemas.empty()) return falla(problemas);
    if (std::string error = etapas::comprueba_salida(salida, leidos(origen, entradas));
        !error.empty())
        return falla(error);
    if (std::string error = etapas::escribe_png(salida, etapas::dibuja_etapa(e, f.d, escala));
        !error.empty())
        return falla(error);
    return 0;
}

int hoja(const std::vector<std::string>& args) {
    const argumentos a = separa(args, "ecd", USO_HOJA);
    if (a.libres.size() < 2) throw uso_malo{USO_HOJA};
    const int escala = numero(a, "-e", 1, 4, 0, "scale");
    const int columnas = numero(a, "-c", 1, 64, 8, "column count");
    const std::string& salida = a.libres[0];
    origen_dibujos origen = origen_de(a);
    if (std::string error = comprueba(origen); !error.empty()) return falla(error);
    const std::vector<std::string> entradas(a.libres.begin() + 1, a.libres.end());
    if (std::string error = etapas::comprueba_salida(salida, entradas); !error.empty())
        return falla(error);
    std::vector<etapas::pieza_hoja> piezas;
    std::vector<std::string> problemas;
    for (const std::string& ruta : entradas) {
        etapas::pieza_hoja p{etapas::nombre_dos(ruta), {}};
        if (std::string error = etapas::lee_etapa(ruta, p.e); !error.empty())
            problemas.push_back(error);
        piezas.push_back(p);
    }
    if (!problemas.empty()) return falla(problemas);
    etapas::prepara_maquina();
    const etapas::hoja_dispuesta h = etapas::dispone_hoja(piezas, escala, columnas);
    // behaviour: etapa-hoja
    if (h.pixeles() > etapas::MAXIMO_PIXELES_HOJA)
        return falla(salida + ": a sheet of " + std::to_string(h.columnas * h.ancho_celda) + " x " +
                     std::to_string(static_cast<std::uint64_t>(h.filas) * h.alto_celda) +
                     " pixels is more than the " + std::to_string(etapas::MAXIMO_PIXELES_HOJA) +
                     " a sheet may have; give fewer stages, or a smaller scale");
    // Stages of one folder share its pictures, read once.
    std::vector<const etapas::dibujos*> de_cada;
    std::set<std::string> faltan;
    for (std::size_t i = 0; i < entradas.size(); ++i) {
        const fuente_dibujos& f = dibujos_para(origen, entradas[i]);
        revisa_dibujos(f, piezas[i].e, entradas[i], faltan, problemas);
        de_cada.push_back(&f.d);
    }
    if (!problemas.empty()) return falla(problemas);
    if (std::string error = etapas::comprueba_salida(salida, leidos(origen, entradas));
        !error.empty())
        return falla(error);
    std::vector<std::uint8_t> archivo;
    if (std::string error = etapas::codifica_hoja(h, piezas, de_cada, archivo); !error.empty())
        return falla(salida + ": " + error);
    if (std::string error =
            etapas::escribe_archivo(salida, archivo.data(), archivo.size(), dos::alcance::entero);
        !error.empty())
        return falla(error);
    return 0;
}

// The whole numbers, separated by commas, of an option that names cells (from 1).
std::vector<int> numeros(const std::string& valor) {
    std::vector<int> v;
    std::size_t i = 0;
    for (;;) {
        const std::size_t fin = std::min(valor.find(',', i), valor.size());
        const std::string n = valor.substr(i, fin - i);
        if (n.empty() || n.size() > 2 || n.find_first_not_of("0123456789") != std::string::npos)
            return {};
        v.push_back(std::atoi(n.c_str()));
        if (fin == valor.size()) return v;
        i = fin + 1;
    }
}

// -b ROW,COLUMN,WIDTH,HEIGHT: a rectangle of cells inside the grid.
zona zona_de(const std::string& valor) {
    const std::vector<int> v = numeros(valor);
    zona z;
    if (v.size() == 4) z = {v[0] - 1, v[1] - 1, v[2], v[3]};
    if (v.size() != 4 || !zona_valida(z))
        throw uso_malo{"etapa: block -b '" + valor +
                       "': ROW,COLUMN,WIDTH,HEIGHT of cells inside the " + std::to_string(FILAS) +
                       " x " + std::to_string(COLUMNAS) + " grid, rows and columns from 1"};
    return z;
}

// -p ROW,COLUMN: a cell of the grid, from 1.
lugar lugar_de(const std::string& valor) {
    const std::vector<int> v = numeros(valor);
    if (v.size() != 2 || v[0] < 1 || v[0] > FILAS || v[1] < 1 || v[1] > COLUMNAS)
        throw uso_malo{"etapa: place -p '" + valor + "': ROW,COLUMN of a cell, ROW from 1 to " +
                       std::to_string(FILAS) + " and COLUMN from 1 to " + std::to_string(COLUMNAS)};
    return {v[0] - 1, v[1] - 1};
}

std::string escribe_etapa(const std::string& salida, const etapa& e) {
    unsigned char bytes[BYTES_ETAPA];
    bytes_de_etapa(e, bytes);
    return etapas::escribe_archivo(salida, bytes, sizeof bytes);
}

int texto(const std::vector<std::string>& args) {
    const argumentos a = separa(args, "b", USO_TEXTO);
    if (a.libres.size() != 1) throw uso_malo{USO_TEXTO};
    const auto b = a.opciones.find("-b");
    const zona z = b == a.opciones.end() ? zona{} : zona_de(b->second);
    etapa e{};
    if (std::string error = etapas::lee_etapa(a.libres[0], e); !error.empty()) return falla(error);
    const std::string t =
        b == a.opciones.end() ? texto_de_etapa(e) : texto_de_bloque(copia_bloque(e, z));
    std::fwrite(t.data(), 1, t.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : falla(a.libres[0] + ": cannot write the text");
}

// A stage's text gives the stage; a block's is pasted, as the editor pastes it, over STAGE (an
// empty stage without -s) with its top-left cell at ROW,COLUMN (1,1 without -p). With -s or
// -p the text must be a block's.
int desde_texto(const std::vector<std::string>& args) {
    const argumentos a = separa(args, "sp", USO_DESDE);
    if (a.libres.size() != 2) throw uso_malo{USO_DESDE};
    const std::string &entrada = a.libres[0], &salida = a.libres[1];
    const auto s = a.opciones.find("-s"), p = a.opciones.find("-p");
    const lugar donde = p == a.opciones.end() ? lugar{0, 0} : lugar_de(p->second);
    std::vector<std::string> entradas = {entrada};
    if (s != a.opciones.end()) entradas.push_back(s->second);
    if (std::string error = etapas::comprueba_salida(salida, entradas); !error.empty())
        return falla(error);
    std::string t;
    std::size_t largo = 0;
    if (std::string error = etapas::lee_entrada(entrada, etapas::MAXIMO_TEXTO, t, largo);
        !error.empty())
        return falla(error);
    if (largo > etapas::MAXIMO_TEXTO)
        return falla(entrada + ": more than the " + std::to_string(etapas::MAXIMO_TEXTO) +
                     " bytes a stage's or a block's text may have");
    etapa e{};
    if (s != a.opciones.end() || p != a.opciones.end() || parece_bloque(t)) {
        bloque b;
        if (std::string error = bloque_de_texto(entrada, t, b); !error.empty()) return falla(error);
        if (s != a.opciones.end())
            if (std::string error = etapas::lee_etapa(s->second, e); !error.empty())
                return falla(error);
        pega_bloque(e, b, donde.fila, donde.columna);
    } else if (std::string error = etapa_de_texto(entrada, t, e); !error.empty()) {
        return falla(error);
    }
    if (std::string error = escribe_etapa(salida, e); !error.empty()) return falla(error);
    return 0;
}

// The stage's cells through a change of its own: mirrored, joined.
template <typename cambio>
int cambia_etapa(const std::vector<std::string>& libres, const cambio& cambia) {
    const std::string &entrada = libres[0], &salida = libres[1];
    if (std::string error = etapas::comprueba_salida(salida, {entrada}); !error.empty())
        return falla(error);
    etapa e{};
    if (std::string error = etapas::lee_etapa(entrada, e); !error.empty()) return falla(error);
    cambia(e);
    if (std::string error = escribe_etapa(salida, e); !error.empty()) return falla(error);
    return 0;
}

int espejo(const std::vector<std::string>& args) {
    const argumentos a = separa(args, "", USO_ESPEJO, "xy");
    if (a.libres.size() != 2 || a.opciones.size() != 1) throw uso_malo{USO_ESPEJO};
    const eje como = a.opciones.count("-x") ? eje::izquierda_derecha : eje::arriba_abajo;
    return cambia_etapa(a.libres, [como](etapa& e) { espeja(e, zona{}, como); });
}

int junta(const std::vector<std::string>& args) {
    const argumentos a = separa(args, "", USO_JUNTA);
    if (a.libres.size() != 2) throw uso_malo{USO_JUNTA};
    return cambia_etapa(a.libres, [](etapa& e) { junta_etapa(e); });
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
        if (orden == "espejo") return espejo(args);
        if (orden == "junta") return junta(args);
        if (orden == "revisa") return revisa(args);
        throw uso_malo{USO};
    } catch (const uso_malo& u) {
        std::fprintf(stderr, "%s\n", u.linea.c_str());
        return 2;
    } catch (const std::bad_alloc&) {
        return falla("etapa " + orden + ": out of memory; nothing is written");
    }
}
