// Small files read once per change: a picture drawn many times (every empty cell of the grid, a
// row of bricks) comes from memory while its file is as it was when read.
#include "platform/disk/disco.h"

#include "platform/disk/disco_interno.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace dos {

namespace {

using namespace interno;

// A file's first bytes as read, kept while its stamps stay those it had then (trusted as the
// kept listing is: only when read well after the file's last change).
struct leido {
    std::string host;
    std::size_t pedidos = 0; // how many bytes were asked for
    struct stat st {};
    std::vector<unsigned char> bytes;
};

constexpr std::size_t MAX_LEIDOS = 64; // more than the program's pictures
std::vector<leido> leidos;             // the least recently used first

} // namespace

long lee_principio(const char* ruta, void* datos, std::size_t largo) {
    const destino d = localiza(ruta);
    if (d.que != lugar::archivo) return -1;
    const auto e = std::find_if(leidos.begin(), leidos.end(), [&](const leido& l) {
        return l.host == d.host && l.pedidos == largo;
    });
    if (e != leidos.end() && sin_cambios(e->st, d.st)) {
        std::memcpy(datos, e->bytes.data(), e->bytes.size());
        const long n = static_cast<long>(e->bytes.size());
        std::rotate(e, e + 1, leidos.end()); // the most recently used goes last
        return n;
    }
    if (e != leidos.end()) leidos.erase(e);
    const timespec antes = ahora_mismo();
    std::FILE* f = std::fopen(d.host.c_str(), "rb");
    if (f == nullptr) return -1;
    leido nuevo{d.host, largo, {}, std::vector<unsigned char>(largo)};
    nuevo.bytes.resize(std::fread(nuevo.bytes.data(), 1, largo, f));
    const bool mismo = ::fstat(fileno(f), &nuevo.st) == 0 && sin_cambios(nuevo.st, d.st);
    std::fclose(f);
    std::memcpy(datos, nuevo.bytes.data(), nuevo.bytes.size());
    const long n = static_cast<long>(nuevo.bytes.size());
    if (mismo && quieto(nuevo.st, antes)) {
        if (leidos.size() == MAX_LEIDOS) leidos.erase(leidos.begin());
        leidos.push_back(std::move(nuevo));
    }
    return n;
}

} // namespace dos
