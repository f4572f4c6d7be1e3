// The console font's bytes in the page: the build unpacks Debian's font into the files the
// page carries, since the browser's build has no zlib.
#include "platform/video/consola_psf.h"

#include <cstdio>

namespace maquina {

std::string lee_fuente_consola(std::vector<std::uint8_t>& bytes, std::string& ruta) {
    ruta = "/usr/share/consolefonts/default8x16.psf";
    std::FILE* f = std::fopen(ruta.c_str(), "rb");
    if (f == nullptr) return ruta + ": cannot open the console font";
    std::uint8_t trozo[8192];
    std::size_t leidos;
    while ((leidos = std::fread(trozo, 1, sizeof trozo, f)) > 0)
        bytes.insert(bytes.end(), trozo, trozo + leidos);
    const bool fallo = std::ferror(f) != 0;
    std::fclose(f);
    if (fallo) return ruta + ": cannot read the console font";
    return {};
}

} // namespace maquina
