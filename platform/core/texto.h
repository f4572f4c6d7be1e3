// Bounded copy and append into fixed-size text arrays: the one way texts are filled, so no
// array is ever written past its end. Both return false when the text did not fit whole
// (the array then holds as much as fits, always terminated).
#pragma once

#include <cstddef>
#include <cstring>

namespace detalle_texto {
inline bool copia(char* destino, std::size_t tam, std::size_t desde, const char* origen) {
    const std::size_t largo = std::strlen(origen);
    const std::size_t cabe = desde + largo < tam ? largo : tam - 1 - desde;
    std::memmove(destino + desde, origen, cabe);
    destino[desde + cabe] = '\0';
    return cabe == largo;
}
} // namespace detalle_texto

template <std::size_t N> bool copia_texto(char (&destino)[N], const char* origen) {
    return detalle_texto::copia(destino, N, 0, origen);
}

template <std::size_t N> bool agrega_texto(char (&destino)[N], const char* origen) {
    return detalle_texto::copia(destino, N, std::strlen(destino), origen);
}
