// The etapa tool's text reader: whatever the text, it reads a stage or names a line and column
// within the text; a stage read, written as text and read again is the same stage, and its text
// the same text.
#include "comun.h"
#include "tools/etapas.h"

#include <algorithm>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo) {
    const std::string texto(reinterpret_cast<const char*>(datos), largo);
    etapa e{};
    const std::string error = etapas::etapa_de_texto("fuzz.txt", texto, e);
    if (!error.empty()) {
        fuzz::exige(error.rfind("fuzz.txt:", 0) == 0, "a refusal that does not name the file");
        fuzz::exige(error.find('\n') == std::string::npos, "a refusal of more than one line");
        const std::size_t lineas =
            static_cast<std::size_t>(std::count(texto.begin(), texto.end(), '\n')) + 1;
        const std::size_t linea =
            std::strtoul(error.c_str() + std::strlen("fuzz.txt:"), nullptr, 10);
        fuzz::exige(linea >= 1 && linea <= lineas + 1,
                    "a refusal names a line the text does not have");
        return 0;
    }
    const std::string escrito = etapas::texto_de_etapa(e);
    etapa otra{};
    fuzz::exige(etapas::etapa_de_texto("fuzz.txt", escrito, otra).empty(),
                "a stage written as text is refused");
    fuzz::exige(std::memcmp(&e, &otra, sizeof e) == 0, "a stage written as text reads as another");
    fuzz::exige(etapas::texto_de_etapa(otra) == escrito,
                "the same stage is written as another text");
    return 0;
}
