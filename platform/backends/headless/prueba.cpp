// Test hooks: a fresh headless machine on a script, and a look at what it shows.
#include "platform/backends/headless/sin_ventana.h"

#include "platform/backends/headless/archivo_png.h"
#include "platform/core/maquina.h"
#include "platform/disk/unidades.h"

#include <cstdio>

// Gives tests a fresh machine running a given script, and lets them read its pointer counter,
// picture and text cells straight from the machine's state. The script is stored before the
// machine starts because the backend takes it when it is opened.
void prueba::arranca(const std::string& guion) {
    maquina::sin_ventana::prepara_guion(guion);
    maquina::arranca_con(maquina::backend_sin_ventana());
    maquina::reinicia_unidades();
}

bool prueba::puntero_visible() {
    return maquina::m().contador_raton == 0;
}

// The counter goes below zero as hides pile up: -2 means 2 hides outstanding.
int prueba::ocultaciones() {
    return -maquina::m().contador_raton;
}

std::vector<std::uint32_t> prueba::imagen(int& ancho, int& alto) {
    std::vector<std::uint32_t> rgb;
    maquina::imagen_actual(rgb, ancho, alto);
    return rgb;
}

void prueba::foto(const std::string& ruta_png) {
    png::imagen img;
    maquina::imagen_actual(img.pixeles, img.ancho, img.alto);
    const std::string error = png::escribe(ruta_png, img);
    // A failed write is only printed; the caller gets no sign of it.
    if (!error.empty()) std::fprintf(stderr, "%s\n", error.c_str());
}

namespace {

// Null outside the text screen, which caracter and atributo turn into 0, the same as a cell that
// really holds 0.
const maquina::celda* celda_en(int columna, int fila) {
    if (columna < 0 || fila < 0 || columna >= maquina::COLUMNAS_TEXTO ||
        fila >= maquina::FILAS_TEXTO)
        return nullptr;
    return &maquina::m().texto[static_cast<std::size_t>(fila) * maquina::COLUMNAS_TEXTO + columna];
}

} // namespace

unsigned char prueba::caracter(int columna, int fila) {
    const maquina::celda* c = celda_en(columna, fila);
    return c ? c->caracter : 0;
}

unsigned char prueba::atributo(int columna, int fila) {
    const maquina::celda* c = celda_en(columna, fila);
    return c ? c->atributo : 0;
}
