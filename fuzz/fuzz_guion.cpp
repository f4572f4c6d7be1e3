// The headless script's reader: whatever the text, it either reads every line or names the
// first bad one in one line; a comment line put in front changes nothing but that line's
// number.
#include "comun.h"
#include "platform/backends/headless/sin_ventana.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo) {
    const std::string texto(reinterpret_cast<const char*>(datos), largo);
    const std::string error = maquina::sin_ventana::revisa_guion(texto);
    const std::string con_comentario = maquina::sin_ventana::revisa_guion("# fuzz\n" + texto);
    if (error.empty()) {
        fuzz::exige(con_comentario.empty(), "a comment line in front makes a good script bad");
        return 0;
    }
    const std::string inicio = "QUORREL_SCRIPT line ";
    fuzz::exige(error.rfind(inicio, 0) == 0, "an error that does not name its line");
    fuzz::exige(error.find('\n') == std::string::npos, "an error of more than one line");
    const std::size_t fin = error.find(':', inicio.size());
    fuzz::exige(fin != std::string::npos, "an error without its reason");
    const long linea = std::stol(error.substr(inicio.size(), fin - inicio.size()));
    fuzz::exige(con_comentario == inicio + std::to_string(linea + 1) + error.substr(fin),
                "a comment line in front changes more than the line number");
    return 0;
}
