// The screen object: graphics mode for its lifetime, then text mode and the closing text.
#pragma once

#include <cstdint>

class pantalla {
  public:
    std::int16_t mod;
    std::int16_t controlador;
    char credito[100];

    pantalla();  // credito empty, then bgiauto
    ~pantalla(); // closegraph, restorecrtmode, modotexto, the closing text, one key
    pantalla(const pantalla&) = delete;
    pantalla& operator=(const pantalla&) = delete;
    void bgiauto();
    void modotexto();
};
