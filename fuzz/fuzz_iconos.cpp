// The picture tools' readers, one fuzz target each (LECTOR: 0 the text source, 1 the .icc
// icon, 2 the .fcc font, 3 the PNG), the input being the file. What a reader takes, written
// back and read again, is the same picture; the binary files are written back byte for byte.
#include "comun.h"
#include "tools/libiconos.h"

#include <cstring>

namespace {

bool igual(const reg& a, const reg& b) {
    return std::memcmp(a.matriz, b.matriz, sizeof a.matriz) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo) {
    const std::filesystem::path& carpeta = fuzz::carpeta_propia();
    const std::vector<std::uint8_t> archivo(datos, datos + largo);
    const auto entrada = [&](const char* nombre) {
        const std::string ruta = (carpeta / nombre).string();
        fuzz::escribe(ruta, archivo.data(), archivo.size());
        return ruta;
    };
    const std::string otra_txt = (carpeta / "otra.txt").string(),
                      otra_icc = (carpeta / "otra.icc").string();
    const std::string otra_fcc = (carpeta / "otra.fcc").string(),
                      otra_png = (carpeta / "otra.png").string();
    reg icono{}, otra{};
    switch (LECTOR) {
    case 0:
        if (!iconos::lee_fuente(entrada("fuente.txt"), icono).empty()) return 0;
        fuzz::exige(iconos::escribe_fuente(otra_txt, icono).empty(),
                    "a source read cannot be written");
        fuzz::exige(iconos::lee_fuente(otra_txt, otra).empty() && igual(icono, otra),
                    "a source written back reads as another picture");
        break;
    case 1:
        if (!iconos::lee_icc(entrada("icono.icc"), icono).empty()) return 0;
        fuzz::exige(iconos::escribe_icc(otra_icc, icono).empty(), "an icon read cannot be written");
        fuzz::exige(fuzz::lee(otra_icc) == archivo,
                    "an icon written back differs from the file read");
        break;
    case 2: {
        std::vector<reg> glifos;
        if (!iconos::lee_fcc(entrada("fuente.fcc"), glifos).empty()) return 0;
        fuzz::exige(iconos::escribe_fcc(otra_fcc, glifos).empty(), "a font read cannot be written");
        fuzz::exige(fuzz::lee(otra_fcc) == archivo,
                    "a font written back differs from the file read");
        break;
    }
    default:
        if (!iconos::lee_png(entrada("imagen.png"), icono).empty()) return 0;
        fuzz::exige(iconos::escribe_png(otra_png, icono).empty(), "a PNG read cannot be written");
        fuzz::exige(iconos::lee_png(otra_png, otra).empty() && igual(icono, otra),
                    "a PNG written back reads as another picture");
        break;
    }
    return 0;
}
