// The console font's bytes from Debian's console-data, gzip-compressed or not, through zlib.
#include "platform/video/consola_psf.h"

#include <zlib.h>

namespace maquina {

std::string lee_fuente_consola(std::vector<std::uint8_t>& bytes, std::string& ruta) {
    ruta = "/usr/share/consolefonts/default8x16.psf.gz";
    gzFile f = gzopen(ruta.c_str(), "rb");
    if (f == nullptr) return ruta + ": cannot open the console font (package console-data)";
    std::uint8_t trozo[8192];
    int leidos;
    while ((leidos = gzread(f, trozo, sizeof trozo)) > 0)
        bytes.insert(bytes.end(), trozo, trozo + leidos);
    gzclose(f);
    if (leidos < 0) return ruta + ": cannot read the console font";
    return {};
}

} // namespace maquina
