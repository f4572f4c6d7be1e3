// Directory searches: _dos_findfirst and _dos_findnext with DOS wildcards on 8.3 names. A
// search reads its folder whole at the start, so no host folder stays open between calls.
#include "platform/disk/disco.h"

#include "platform/disk/disco_interno.h"
#include "platform/core/texto.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <ctime>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace dos {

namespace {

using namespace interno;

constexpr unsigned NO_HAY_RUTA = 3;
constexpr unsigned NO_HAY_MAS = 18;

// A name in the 11 characters of the old directory entry: the name padded to 8, then the
// extension padded to 3. A pattern in the same form has '?' where anything matches.
using once = std::array<char, 11>;

once once_de_nombre(const std::string& nombre) {
    once o;
    o.fill(' ');
    if (nombre == "." || nombre == "..") {
        std::memcpy(o.data(), nombre.data(), nombre.size());
        return o;
    }
    const std::size_t punto = nombre.find('.');
    const std::string base = nombre.substr(0, punto);
    std::memcpy(o.data(), base.data(), base.size());
    if (punto != std::string::npos) {
        std::memcpy(o.data() + 8, nombre.data() + punto + 1, nombre.size() - punto - 1);
    }
    return o;
}

// "*" fills the rest of its part with '?'; so "ETAPA?.*" holds ETAPA.001 (the '?' meets the
// padding) and not ETAPA12.001.
bool once_de_patron(const std::string& patron, once& o) {
    o.fill(' ');
    std::size_t desde = 0, i = 0;
    for (int parte = 0; parte < 2; ++parte) {
        const std::size_t ancho = parte == 0 ? 8 : 3;
        char* campo = o.data() + (parte == 0 ? 0 : 8);
        std::size_t n = 0;
        for (i = desde; i < patron.size() && patron[i] != '.'; ++i) {
            if (patron[i] == '*') {
                std::memset(campo + n, '?', ancho - n);
                n = ancho;
                while (i + 1 < patron.size() && patron[i + 1] != '.')
                    ++i;
                continue;
            }
            if (n == ancho) return false;
            std::string letra(1, patron[i]);
            if (patron[i] != '?' && !nombre_dos(letra, letra)) return false;
            campo[n++] = letra[0];
        }
        if (parte == 0 && n == 0) return false;
        if (i >= patron.size()) return true;
        desde = i + 1; // past the dot
    }
    return i >= patron.size(); // a second dot
}

bool coincide(const once& patron, const once& nombre) {
    for (std::size_t k = 0; k < patron.size(); ++k) {
        if (patron[k] != '?' && patron[k] != nombre[k]) return false;
    }
    return true;
}

void pon_fecha(const struct stat& st, find_t& f) {
    std::tm t{};
    const std::time_t cuando = st.st_mtime;
    ::localtime_r(&cuando, &t);
    // The entry's clock runs from 1980 to 2107, in two-second steps.
    if (t.tm_year < 80 || t.tm_year > 207) {
        const bool antes = t.tm_year < 80;
        t.tm_year = antes ? 80 : 207;
        t.tm_mon = antes ? 0 : 11;
        t.tm_mday = antes ? 1 : 31;
        t.tm_hour = antes ? 0 : 23;
        t.tm_min = antes ? 0 : 59;
        t.tm_sec = antes ? 0 : 58;
    }
    f.wr_time = static_cast<std::uint16_t>((t.tm_hour << 11) | (t.tm_min << 5) | (t.tm_sec / 2));
    f.wr_date =
        static_cast<std::uint16_t>(((t.tm_year - 80) << 9) | ((t.tm_mon + 1) << 5) | t.tm_mday);
}

find_t entrada(const std::string& nombre, const struct stat& st, bool carpeta) {
    find_t f{};
    copia_texto(f.name, nombre.c_str());
    pon_fecha(st, f);
    if (carpeta) {
        // Exactly 16: the file dialog knows folders by that value alone.
        f.attrib = A_CARPETA;
    } else {
        f.attrib =
            static_cast<std::uint8_t>(A_ARCHIVO | ((st.st_mode & S_IWUSR) ? 0 : A_SOLOLECTURA));
        f.size = st.st_size > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<std::int32_t>(st.st_size);
    }
    return f;
}

// Everything the pattern finds, in the order a search reports it.
unsigned busca(const char* texto, unsigned atributos, std::vector<find_t>& halladas) {
    if (texto == nullptr || std::strlen(texto) > LARGO_RUTA) return NO_HAY_RUTA;
    const std::string patron(texto);
    std::size_t corte = patron.find_last_of("\\/");
    if (corte == std::string::npos)
        corte = patron.size() >= 2 && patron[1] == ':' ? 1 : std::string::npos;
    const std::string carpeta = corte == std::string::npos ? "" : patron.substr(0, corte + 1);
    const std::string comodin = patron.substr(corte == std::string::npos ? 0 : corte + 1);

    ruta_dos r;
    if (carpeta.empty()) {
        r.unidad = unidad_actual();
        r.partes = unidad_de(r.unidad)->carpeta;
    } else if (analiza_ruta(carpeta.c_str(), r) != analisis::bien) {
        return NO_HAY_RUTA;
    }
    const unidad& u = *unidad_de(r.unidad);
    std::string host;
    struct stat de_la_carpeta {};
    if (!resuelve_carpeta(u, r.partes, host, de_la_carpeta)) return NO_HAY_RUTA;
    once buscado;
    if (!once_de_patron(comodin, buscado)) return NO_HAY_MAS;

    const bool con_carpetas = (atributos & A_CARPETA) != 0;
    struct stat st {};
    if (con_carpetas && !r.partes.empty()) {
        std::string padre;
        const std::vector<std::string> arriba(r.partes.begin(), r.partes.end() - 1);
        if (coincide(buscado, once_de_nombre(".")))
            halladas.push_back(entrada(".", de_la_carpeta, true));
        if (resuelve_carpeta(u, arriba, padre, st) && coincide(buscado, once_de_nombre("..")))
            halladas.push_back(entrada("..", st, true));
    }
    for (const entrada_host& e : lista_carpeta(host)) {
        if (!coincide(buscado, once_de_nombre(e.dos)) || !examina(u, une(host, e.host), st))
            continue;
        const bool es_carpeta = S_ISDIR(st.st_mode);
        if ((es_carpeta && con_carpetas) || S_ISREG(st.st_mode))
            halladas.push_back(entrada(e.dos, st, es_carpeta));
    }
    return halladas.empty() ? NO_HAY_MAS : 0;
}

// Searches in progress, keyed by the number kept in the record's reserved bytes. A search
// left unfinished is dropped when its record starts another one, or when the table is full.
struct busqueda {
    std::uint32_t numero = 0;
    const find_t* registro = nullptr;
    std::vector<find_t> halladas;
    std::size_t siguiente = 0;
};

constexpr std::size_t MAX_BUSQUEDAS = 8;
std::vector<busqueda> en_curso; // the least recently used first
std::uint32_t ultimo_numero = 0;

std::uint32_t numero_de(const find_t* f) {
    std::uint32_t n = 0;
    for (int i = 3; i >= 0; --i)
        n = (n << 8) | static_cast<unsigned char>(f->reserved[i]);
    return n;
}

void pon_numero(find_t* f, std::uint32_t n) {
    for (int i = 0; i < 4; ++i)
        f->reserved[i] = static_cast<char>((n >> (8 * i)) & 0xFFu);
}

// Copies the next entry into `f`, keeping its reserved bytes; the search ends with its last.
void entrega(std::vector<busqueda>::iterator b, find_t* f) {
    char reservado[sizeof f->reserved];
    std::memcpy(reservado, f->reserved, sizeof reservado);
    *f = b->halladas[b->siguiente++];
    std::memcpy(f->reserved, reservado, sizeof reservado);
    if (b->siguiente == b->halladas.size()) {
        en_curso.erase(b);
    } else {
        std::rotate(b, b + 1, en_curso.end()); // the most recently used goes last
    }
}

} // namespace

unsigned _dos_findfirst(const char* patron, unsigned atributos, find_t* f) {
    if (f == nullptr) return NO_HAY_MAS;
    std::erase_if(en_curso, [f](const busqueda& b) { return b.registro == f; });
    std::memset(f->reserved, 0, sizeof f->reserved);
    busqueda b;
    const unsigned r = busca(patron, atributos, b.halladas);
    if (r != 0) return r;
    if (++ultimo_numero == 0) ++ultimo_numero; // 0 marks a record without a search
    b.numero = ultimo_numero;
    b.registro = f;
    if (en_curso.size() == MAX_BUSQUEDAS) en_curso.erase(en_curso.begin());
    en_curso.push_back(std::move(b));
    pon_numero(f, ultimo_numero);
    entrega(en_curso.end() - 1, f);
    return 0;
}

unsigned _dos_findnext(find_t* f) {
    if (f == nullptr) return NO_HAY_MAS;
    const std::uint32_t n = numero_de(f);
    for (auto b = en_curso.begin(); b != en_curso.end(); ++b) {
        if (n != 0 && b->numero == n) {
            entrega(b, f);
            return 0;
        }
    }
    return NO_HAY_MAS;
}

} // namespace dos

namespace dos {

bool patron_incluye(const char* patron, const char* ruta) {
    interno::ruta_dos r;
    once buscado;
    if (patron == nullptr || interno::analiza_ruta(ruta, r) != interno::analisis::bien ||
        r.solo_carpeta || r.partes.empty() || !once_de_patron(patron, buscado))
        return false;
    return coincide(buscado, once_de_nombre(r.partes.back()));
}

} // namespace dos
