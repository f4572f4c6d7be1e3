// The editor's save seen from outside, by strace, in a whole run of the editor: the order its
// calls reach the disk in. A program of its own, since no leak check can run under a tracer.
#include "tests/archivo_etapa.h"

#include "tests/ayuda.h"
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using archivo_etapa::busca;
using archivo_etapa::etapa_con;
using archivo_etapa::lee_archivo;

// The order a save reaches the disk in, seen by strace in a whole run of the editor: the
// stage's bytes are written, that file is flushed, the name is put in place (a rename, or a
// link of an unnamed file), and then the folder that holds the name is flushed. Any other
// calls may come between; these four must come in this order, so that a crash at any moment
// leaves either the old stage or the new one whole.
TEST(EditorGuarda, TheSaveReachesTheDiskInOrder) {
    const ayuda::carpeta_temporal temporal("etapa_strace");
    const fs::path& carpeta = temporal.ruta();
    const fs::path guion = carpeta.string() + ".txt", traza = carpeta.string() + ".strace";
    std::ofstream(guion) << "click 516 456\ntype etapa9.001\nkey enter\n"
                            "click 76 456\nclick 18 18\n" // metal 1 at the top left
                            "click 436 456\nkey esc\nkey enter\n";
    // -y names each descriptor's file, so the calls can be told apart by what they touch.
    const std::string orden = "strace -f -qq -y -o '" + traza.string() +
                              "' -e trace=write,pwrite64,writev,fsync,fdatasync,rename,renameat,"
                              "renameat2,link,linkat,syncfs,sync "
                              "env QUORREL_VIDEO=headless QUORREL_SCRIPT='" +
                              guion.string() + "' QUORREL_C='" + carpeta.string() +
                              "' '" QUOREDIT_BIN "' >/dev/null 2>&1";
    const int estado = std::system(orden.c_str());
    ASSERT_TRUE(WIFEXITED(estado));
    ASSERT_EQ(WEXITSTATUS(estado), 0) << "strace or the editor failed: " << orden;
    const fs::path archivo = busca(carpeta, "ETAPA9.001");
    ASSERT_FALSE(archivo.empty());
    EXPECT_EQ(lee_archivo(archivo), etapa_con({{0, 2}}));

    // Each traced call: its name, the descriptor it acts on with the file strace names for
    // it, the last name in quotes (where a rename or a link puts its file) and its result.
    struct llamada {
        std::string nombre, fd, ruta, destino;
        long resultado = -1;
    };
    std::vector<llamada> llamadas;
    std::ifstream t(traza);
    for (std::string linea; std::getline(t, linea);) {
        const std::size_t i = linea.find_first_not_of("0123456789 "); // past the process id
        const std::size_t abre = linea.find('(', i);
        if (i == std::string::npos || abre == std::string::npos) continue;
        llamada l;
        l.nombre = linea.substr(i, abre - i);
        const std::size_t digitos = linea.find_first_not_of("0123456789", abre + 1);
        if (digitos != std::string::npos && digitos > abre + 1 && linea[digitos] == '<') {
            l.fd = linea.substr(abre + 1, digitos - abre - 1);
            l.ruta = linea.substr(digitos + 1, linea.find('>', digitos) - digitos - 1);
        }
        const std::size_t cierra = linea.rfind('"'),
                          comilla = cierra == std::string::npos || cierra == 0
                                        ? std::string::npos
                                        : linea.rfind('"', cierra - 1);
        if (comilla != std::string::npos)
            l.destino = linea.substr(comilla + 1, cierra - comilla - 1);
        const std::size_t igual = linea.rfind(" = "); // strace pads short calls before it
        if (igual != std::string::npos)
            l.resultado = std::strtol(linea.c_str() + igual + 3, nullptr, 10);
        llamadas.push_back(l);
    }
    std::remove(traza.c_str());
    std::remove(guion.c_str());
    const std::string carpeta_real = fs::canonical(carpeta).string();
    const auto pone_el_nombre = [&](const llamada& l) {
        const std::string nombre = archivo.filename().string();
        return (l.nombre.rfind("rename", 0) == 0 || l.nombre.rfind("link", 0) == 0) &&
               l.resultado == 0 &&
               (l.destino == nombre || l.destino == (fs::path(carpeta_real) / nombre).string());
    };

    // The subsequence, found in order.
    std::size_t k = 0;
    std::string fd_datos;
    for (; k < llamadas.size(); ++k) {
        const llamada& l = llamadas[k];
        if ((l.nombre == "write" || l.nombre == "pwrite64" || l.nombre == "writev") &&
            l.resultado == BYTES_ETAPA && fs::path(l.ruta).parent_path() == carpeta_real) {
            fd_datos = l.fd;
            break;
        }
    }
    ASSERT_LT(k, llamadas.size()) << "no write of the stage's 520 bytes into its folder";
    for (++k; k < llamadas.size(); ++k)
        if ((llamadas[k].nombre == "fsync" || llamadas[k].nombre == "fdatasync") &&
            llamadas[k].fd == fd_datos && llamadas[k].resultado == 0)
            break;
    ASSERT_LT(k, llamadas.size()) << "the written file is not flushed after its bytes";
    for (++k; k < llamadas.size(); ++k)
        if (pone_el_nombre(llamadas[k])) break;
    ASSERT_LT(k, llamadas.size()) << "the stage's name is not put in place after the flush";
    for (++k; k < llamadas.size(); ++k)
        if ((llamadas[k].nombre == "fsync" || llamadas[k].nombre == "fdatasync") &&
            llamadas[k].ruta == carpeta_real && llamadas[k].resultado == 0)
            break;
    EXPECT_LT(k, llamadas.size()) << "the folder is not flushed after the name is in place";
}

} // namespace
