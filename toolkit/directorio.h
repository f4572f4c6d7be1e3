// A drive's current folder as one full path.
#pragma once

#include "platform/disk/disco.h"
#include "platform/core/texto.h"

#include <cstddef>

// Writes the current folder of drive `unidad` (0 = the current drive, 1 = A, 3 = C) into
// `path` and returns it: C:\ at the root of drive C, otherwise the folder without a final
// backslash (C:\JUEGOS). The letter is upper case.
template <std::size_t N> char* directorio_de_unidad(int unidad, char (&path)[N]) {
    static_assert(N >= 4, "a path needs room for X:\\");
    char carpeta[dos::LARGO_CARPETA] = "";
    dos::getcurdir(unidad, carpeta);
    copia_texto(path, "X:\\");
    path[0] = static_cast<char>('A' + (unidad == 0 ? dos::getdisk() : unidad - 1));
    agrega_texto(path, carpeta);
    return path;
}

// The current drive's current folder.
template <std::size_t N> char* current_directory(char (&path)[N]) {
    return directorio_de_unidad(0, path);
}
