// Bounded copy and append into fixed-size text arrays: the one way texts are filled, so no
// array is ever written past its end. Both return false when the text did not fit whole
// (the array then holds as much as fits, always terminated).
#pragma once

#include <cstddef>
#include <cstring>

namespace detalle_texto {
inline bool copia(char* destino, std::size_t tam, std::size_t desde, const char* origen) {
    std::size_t i = desde;
    for (; *origen != '\0'; ++origen) {
        if (i + 1 >= tam) {
            destino[i] = '\0';
            return false;
        }
        destino[i++] = *origen;
    }
    destino[i] = '\0';
    return true;
}
} // namespace detalle_texto

template <std::size_t N> bool copia_texto(char (&destino)[N], const char* origen) {
    return detalle_texto::copia(destino, N, 0, origen);
}

template <std::size_t N> bool agrega_texto(char (&destino)[N], const char* origen) {
    return detalle_texto::copia(destino, N, std::strlen(destino), origen);
}
