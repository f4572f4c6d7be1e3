// The current drive and folder as one full path.
#pragma once

#include "platform/disco.h"
#include "platform/texto.h"

#include <cstddef>

// Writes the current drive's current folder into `path` and returns it: C:\ at the root of
// drive C, otherwise the folder without a final backslash (C:\JUEGOS).
template <std::size_t N> char* current_directory(char (&path)[N]) {
    static_assert(N >= 4, "a path needs room for X:\\");
    char carpeta[dos::LARGO_CARPETA] = "";
    dos::getcurdir(0, carpeta);
    copia_texto(path, "X:\\");
    path[0] = static_cast<char>('A' + dos::getdisk());
    agrega_texto(path, carpeta);
    return path;
}
