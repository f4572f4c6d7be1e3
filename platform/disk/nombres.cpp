// DOS names: a DOS path taken apart, one name in 8.3 form, and host names to DOS names and
// back.
#include "platform/disk/disco.h"

#include "platform/disk/disco_interno.h"
#include "platform/core/texto.h"

#include <cstring>

namespace dos::interno {

namespace {

// Besides letters and digits DOS holds these in names; 0xA5 is N with tilde in code page 437.
bool permitido(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == 0xA5) return true;
    return c != '\0' && std::strchr("!#$%&'()-@^_`{}~", c) != nullptr;
}

unsigned char mayuscula(unsigned char c) {
    if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 'a' + 'A');
    if (c == 0xA4) return 0xA5; // n with tilde
    return c;
}

bool separador(char c) {
    return c == '\\' || c == '/';
}

// DOS pads a name and its extension with blanks, so blanks at their ends mean nothing:
// "ETAPA1 " is ETAPA1 (a text field leaves a blank where a character was erased).
std::string sin_blancos_finales(const std::string& parte) {
    const std::size_t punto = parte.find('.');
    std::string nombre = parte.substr(0, punto);
    std::string ext = punto == std::string::npos ? "" : parte.substr(punto);
    while (!nombre.empty() && nombre.back() == ' ')
        nombre.pop_back();
    while (ext.size() > 1 && ext.back() == ' ')
        ext.pop_back();
    return nombre + ext;
}

} // namespace

bool nombre_dos(const std::string& parte, std::string& dos) {
    std::string nombre, ext;
    bool punto = false;
    for (const char c0 : parte) {
        if (c0 == '.') {
            if (punto) return false;
            punto = true;
            continue;
        }
        const unsigned char c = mayuscula(static_cast<unsigned char>(c0));
        if (!permitido(c)) return false;
        (punto ? ext : nombre) += static_cast<char>(c);
    }
    if (nombre.empty() || nombre.size() > 8 || ext.size() > 3) return false;
    dos = ext.empty() ? nombre : nombre + "." + ext;
    return true;
}

bool dos_de_host(const std::string& host, std::string& dos) { // behaviour: nombres-host
    // "name." would read back as "NAME", another file's name: such host names do not fit.
    if (host.empty() || host.front() == '.' || host.back() == '.') return false;
    std::string cp437;
    for (std::size_t i = 0; i < host.size(); ++i) {
        const auto c = static_cast<unsigned char>(host[i]);
        if (c < 0x80) {
            cp437 += static_cast<char>(c);
        } else if (c == 0xC3 && i + 1 < host.size() &&
                   (static_cast<unsigned char>(host[i + 1]) == 0x91 ||
                    static_cast<unsigned char>(host[i + 1]) == 0xB1)) {
            cp437 += '\xA5'; // UTF-8 N or n with tilde
            ++i;
        } else {
            return false;
        }
    }
    return nombre_dos(cp437, dos);
}

std::string host_de_dos(const std::string& dos) {
    std::string host;
    for (const char c : dos) {
        if (c == '\xA5') {
            host += "\xC3\x91";
        } else {
            host += c;
        }
    }
    return host;
}

analisis analiza_ruta(const char* texto, ruta_dos& ruta) { // behaviour: rutas-dentro
    ruta = ruta_dos{};
    if (texto == nullptr || *texto == '\0') return analisis::invalida;
    std::string_view s(texto);
    // A longer text is refused, never cut into the name of another file.
    if (s.size() > LARGO_RUTA) return analisis::invalida;
    ruta.unidad = unidad_actual();
    if (s.size() >= 2 && s[1] == ':') {
        const unsigned char letra = mayuscula(static_cast<unsigned char>(s[0]));
        if (letra < 'A' || letra > 'Z') return analisis::invalida;
        ruta.unidad = letra - 'A';
        s.remove_prefix(2);
    }
    const unidad* u = unidad_de(ruta.unidad);
    if (u == nullptr) return analisis::sin_unidad;
    if (!s.empty() && separador(s.front())) {
        s.remove_prefix(1);
    } else {
        ruta.partes = u->carpeta;
    }
    while (!s.empty()) {
        std::size_t fin = 0;
        while (fin < s.size() && !separador(s[fin]))
            ++fin;
        const std::string parte(s.substr(0, fin));
        s.remove_prefix(fin);
        // A separator that ends the text is accepted after a folder.
        ruta.solo_carpeta = s.size() == 1;
        if (!s.empty()) s.remove_prefix(1);
        if (parte.empty()) return analisis::invalida; // two separators in a row
        if (parte == "." || parte == "..") {
            if (parte == "..") {
                // behaviour: rutas-dentro
                if (ruta.partes.empty()) return analisis::invalida; // DOS refuses ".." at a root
                ruta.partes.pop_back();
            }
            ruta.solo_carpeta = true;
            continue;
        }
        std::string nombre;
        if (!nombre_dos(sin_blancos_finales(parte), nombre)) return analisis::invalida;
        ruta.partes.push_back(nombre);
    }
    std::size_t largo = 3; // "X:\"
    for (const std::string& p : ruta.partes)
        largo += p.size() + 1;
    if (!ruta.partes.empty()) --largo;
    return largo <= LARGO_RUTA ? analisis::bien : analisis::invalida;
}

std::string une(const std::string& carpeta, const std::string& nombre) {
    return carpeta == "/" ? "/" + nombre : carpeta + "/" + nombre;
}

} // namespace dos::interno
