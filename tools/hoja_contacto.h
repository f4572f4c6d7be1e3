// Contact sheets: many pictures in one enlarged PNG, each with its name under it, so a whole
// set can be looked at at once.
#pragma once

#include "toolkit/iconos.h"

#include <string>
#include <vector>

namespace iconos {

struct pieza_hoja {
    std::string nombre;
    reg icono;
};

struct opciones_hoja {
    int escala = 4;
    int columnas = 8;
    int fondo = -1; // a colour 0-15 under the pictures, or -1 for a checkered background
};

// Writes the sheet as an RGB PNG. Names are drawn with the 8 x 16 console font.
std::string hoja_contacto(const std::string& ruta, const std::vector<pieza_hoja>& piezas,
                          const opciones_hoja& opciones);

} // namespace iconos
