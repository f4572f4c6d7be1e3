// A stage file as the open tool reads it (the dialog's one entry, ETAPA0.001, picked): every
// cell takes the code its two bytes hold, one without a picture too, and the stage saved
// again is exactly those codes.
#include "comun.h"
#include "editor/abrir_etapa.h"
#include "editor/editor.h"
#include "editor/etapa.h"
#include "editor/globales.h"
#include "platform/core/texto.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo) {
    const std::filesystem::path& c = fuzz::carpeta_propia();
    fuzz::escribe(c / "ETAPA0.001", datos, largo);
    fuzz::arranca(c, "click 70 75\n");
    dispone_rejilla();
    for (int k = 0; k < CELDAS; ++k) {
        copia_texto(arreglo[k].icon, "ninguno");
        arreglo[k].inttag2 = 0;
    }
    std::memset(&mietapa, 0, sizeof mietapa);
    toma_camino();
    abrir_etapa(nullptr);

    etapa esperada{};
    for (int k = 0; k < CELDAS; ++k) {
        const std::size_t pos = 2 * static_cast<std::size_t>(k);
        const unsigned bajo = pos < largo ? datos[pos] : 0,
                       alto = pos + 1 < largo ? datos[pos + 1] : 0;
        const auto codigo = static_cast<std::int16_t>(bajo | (alto << 8));
        esperada.matriz[k / COLUMNAS][k % COLUMNAS] = codigo;
    }
    for (int k = 0; k < CELDAS; ++k)
        fuzz::exige(arreglo[k].inttag2 == esperada.matriz[k % FILAS][k / FILAS],
                    "a cell does not hold the code read for it");

    guarda(nullptr);
    unsigned char bytes[BYTES_ETAPA];
    bytes_de_etapa(esperada, bytes);
    fuzz::exige(fuzz::lee(c / "ETAPA0.001") ==
                    std::vector<std::uint8_t>(bytes, bytes + BYTES_ETAPA),
                "the stage saved again is not the codes it was opened with");
    return 0;
}
