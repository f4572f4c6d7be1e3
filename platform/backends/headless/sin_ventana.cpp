// The headless backend: no window and no sound device; a virtual clock, input from a script,
// PNG shots and a tone log. Limits: a script is read whole before the run; one tone at a time.
#include "platform/backends/headless/archivo_png.h"
#include "platform/core/maquina.h"
#include "platform/backends/headless/guion.h"
#include "platform/backends/headless/sin_ventana.h"
#include "platform/core/salida.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace maquina::sin_ventana {

namespace {

struct estado_guion {
    std::vector<comando> guion;
    std::size_t siguiente = 0; // the next command to take effect
    bool visto = true;         // the last command that took effect has been seen
    std::uint64_t fin_espera = 0;
    std::uint64_t reloj = 0; // virtual microseconds since the start
    int minutos_inicio = 12 * 60;
    std::string archivo_tonos;
    unsigned tono = 0;
    std::uint64_t tono_desde = 0;
    std::vector<prueba::tono> tonos;
    unsigned long lecturas_quietas = 0;
    int teclado_sin_raton =
        0; // keyboard reads since a pointer command took effect, no mouse read between
    std::string titulo = TITULO_INICIAL; // the window title the program last set
    bool suelta_clic = false;            // a click's press has been seen: its release comes next
    std::string portapapeles;            // the clipboard, which the script loads and saves
};

estado_guion g;
bool hay_guion_dado = false;
std::string guion_dado;

// A program that keeps polling but never takes what the script offers (a mouse-only loop with
// a key next, keys left waiting) would otherwise spin for ever.
constexpr unsigned long LECTURAS_SIN_AVANCE = 2000000;

// A file dropped on the screen arrives with the pointer, as in a window.
bool es_puntero(orden o) {
    return o == orden::mover || o == orden::pulsar || o == orden::soltar || o == orden::clic ||
           o == orden::rueda || o == orden::soltado;
}

// The second half of a click: its button let go, the shift keys named with it still held.
const comando SUELTA_CLIC = [] {
    comando c{};
    c.que = orden::soltar;
    return c;
}();

// -------- the run --------

// A click's button let go; the shift keys stay as the click named them. Seen on a later read.
bool suelta_clic(entrada& e) {
    e.botones = 0;
    return false;
}

[[noreturn]] void termina(const char* motivo) {
    std::fprintf(stderr, "QUORREL_SCRIPT: %s\n", motivo);
    salida::termina(salida::GUION_ACABADO);
}

void foto(const comando& c) {
    png::imagen img;
    imagen_actual(img.pixeles, img.ancho, img.alto);
    const std::string error = png::escribe(c.archivo, img);
    if (!error.empty())
        std::fprintf(stderr, "QUORREL_SCRIPT line %d: %s\n", c.linea, error.c_str());
}

// "clipboard load FILE" puts the file's text on the clipboard, "clipboard save FILE" writes
// the clipboard's text to the file.
void portapapeles(const comando& c) {
    if (c.cargar) {
        std::ifstream f(c.archivo, std::ios::binary);
        std::ostringstream todo;
        todo << f.rdbuf();
        if (f) g.portapapeles = todo.str();
        if (!f)
            std::fprintf(stderr, "QUORREL_SCRIPT line %d: cannot read %s\n", c.linea,
                         c.archivo.c_str());
        return;
    }
    std::ofstream f(c.archivo, std::ios::binary);
    f << g.portapapeles;
    if (!f)
        std::fprintf(stderr, "QUORREL_SCRIPT line %d: cannot write %s\n", c.linea,
                     c.archivo.c_str());
}

// Makes `c` take effect. Returns true when it is seen at once (a shot).
bool aplica(const comando& c, entrada& e) {
    switch (c.que) {
    case orden::mover:
        e.x = c.x;
        e.y = c.y;
        break;
    case orden::pulsar: // the shift keys named are held until the release
        e.botones = c.botones;
        e.pulsados |= c.botones;
        e.mayusculas = c.mayusculas;
        break;
    case orden::soltar:
        e.botones = 0;
        e.mayusculas = 0;
        break;
    case orden::clic:
        // Pressed here; let go (SUELTA_CLIC) on the read after the one that sees the press, or
        // when time passes first: two clicks in a row are two clicks, never one press held
        // across two places. The shift keys named are held until the next click, press or
        // release.
        e.x = c.x;
        e.y = c.y;
        e.pulsados |= c.botones;
        e.botones = c.botones;
        e.mayusculas = c.mayusculas;
        break;
    case orden::rueda:
        e.rueda += c.rueda;
        break;
    case orden::soltado:
        e.soltado = c.archivo;
        break;
    case orden::tecla:
        for (char k : c.teclas)
            e.teclas.push_back(static_cast<unsigned char>(k));
        break;
    case orden::espera:
        g.fin_espera = g.reloj + c.micros;
        return c.micros == 0;
    case orden::foto:
        foto(c);
        return true;
    case orden::oculta: // as the page's when another tab is shown: what is unsaved is kept
        salida::conserva();
        return true;
    case orden::portapapeles:
        portapapeles(c);
        return true;
    }
    return false;
}

// Every input read: the next command takes effect once the one before it has been seen,
// then the read sees what it can (see the script's timing rules in the tests).
bool recoge(lectura que, entrada& e) {
    if (g.visto && !g.suelta_clic && g.siguiente == g.guion.size() && e.teclas.empty())
        termina("the script ran out while the program waits for input");
    const comando* actual = g.siguiente > 0 ? &g.guion[g.siguiente - 1] : nullptr;
    // A key loop must not stall on a pointer command it cannot see.
    if (!g.visto && actual && es_puntero(actual->que) && que == lectura::espera_tecla)
        g.visto = true;
    bool cambio = false;
    while (g.visto && (g.suelta_clic || g.siguiente < g.guion.size())) {
        // A pointer command after keys comes once the program has taken them, as a user's
        // click after typing comes after the keys are read.
        if (!g.suelta_clic && es_puntero(g.guion[g.siguiente].que) && !e.teclas.empty()) break;
        actual = g.suelta_clic ? &SUELTA_CLIC : &g.guion[g.siguiente++];
        g.suelta_clic = actual->que == orden::clic;
        cambio = true;
        g.visto = actual == &SUELTA_CLIC ? suelta_clic(e) : aplica(*actual, e);
        g.teclado_sin_raton = 0;
        // Only a pointer command next waits for a mouse read to see the release.
        if (actual == &SUELTA_CLIC &&
            (g.siguiente == g.guion.size() || !es_puntero(g.guion[g.siguiente].que))) {
            g.visto = true;
            continue;
        }
        if (actual->que != orden::foto && actual->que != orden::oculta &&
            actual->que != orden::portapapeles)
            break;
    }
    if (!g.visto && actual) {
        // A loop that reads only the keyboard (a text field's caret) and has taken every key
        // sees a pointer command on its second such read, so the script does not stall on it.
        if (es_puntero(actual->que))
            g.visto = que != lectura::teclado || (e.teclas.empty() && ++g.teclado_sin_raton >= 2);
        else if (actual->que == orden::tecla)
            g.visto = que != lectura::raton && !e.teclas.empty();
        else if (actual->que == orden::espera) {
            g.reloj += 1000;
            g.visto = g.reloj >= g.fin_espera;
            cambio = true;
        }
        cambio = cambio || g.visto;
    }
    g.lecturas_quietas = cambio ? 0 : g.lecturas_quietas + 1;
    if (g.lecturas_quietas > LECTURAS_SIN_AVANCE)
        termina("the program keeps polling but never takes the next input of the script");
    return cambio;
}

bool lee_ajustes(std::string& error) {
    g = estado_guion{};
    if (const char* reloj = std::getenv("QUORREL_CLOCK")) {
        const std::string r = reloj;
        long long h, mi;
        if (r.size() != 5 || r[2] != ':' || !entero(r.substr(0, 2), 0, 23, h) ||
            !entero(r.substr(3, 2), 0, 59, mi)) {
            error = "QUORREL_CLOCK: expected HH:MM (00:00 to 23:59), not '" + r + "'";
            return false;
        }
        g.minutos_inicio = static_cast<int>(h * 60 + mi);
    }
    if (const char* tonos = std::getenv("QUORREL_TONES"); tonos && *tonos) {
        std::FILE* f = std::fopen(tonos, "a");
        if (f == nullptr) {
            error = std::string("QUORREL_TONES: cannot write '") + tonos + "'";
            return false;
        }
        std::fclose(f);
        g.archivo_tonos = tonos;
    }
    std::string texto;
    if (hay_guion_dado) {
        texto = guion_dado;
        hay_guion_dado = false;
    } else if (const char* ruta = std::getenv("QUORREL_SCRIPT"); ruta && *ruta) {
        // A folder or a device would read as an empty script, which is not what was meant.
        struct stat datos;
        if (stat(ruta, &datos) == 0 && !S_ISREG(datos.st_mode)) { // behaviour: guion-archivo
            error = std::string("QUORREL_SCRIPT: '") + ruta + "' is not a regular file";
            return false;
        }
        std::ifstream f(ruta, std::ios::binary);
        std::ostringstream todo;
        if (f) todo << f.rdbuf();
        if (!f || f.bad()) {
            error = std::string("QUORREL_SCRIPT: cannot read '") + ruta + "'";
            return false;
        }
        texto = todo.str();
    }
    error = lee_guion(texto, g.guion);
    return error.empty();
}

void anota_tono(unsigned hercios, std::uint64_t micros) {
    const unsigned ms = static_cast<unsigned>(micros / 1000);
    g.tonos.push_back({hercios, ms});
    if (g.archivo_tonos.empty()) return;
    if (std::FILE* f = std::fopen(g.archivo_tonos.c_str(), "a")) {
        std::fprintf(f, "%u %u\n", hercios, ms);
        std::fclose(f);
    }
}

bool abre(std::string& error) {
    return lee_ajustes(error);
}

void cierra() {}

void espera(unsigned) {}

std::uint64_t reloj() {
    return g.reloj;
}

void hora(int& horas, int& minutos, int& segundos, int& centesimas) {
    const std::uint64_t centesimas_total =
        g.reloj / 10000 + static_cast<std::uint64_t>(g.minutos_inicio) * 6000;
    const std::uint64_t dia = centesimas_total % (24ULL * 60 * 6000);
    horas = static_cast<int>(dia / (60 * 6000));
    minutos = static_cast<int>(dia / 6000 % 60);
    segundos = static_cast<int>(dia / 100 % 60);
    centesimas = static_cast<int>(dia % 100);
}

void presenta(const fotograma&) {}

void tono(unsigned hercios) {
    if (hercios == g.tono) return;
    if (g.tono != 0) anota_tono(g.tono, g.reloj - g.tono_desde);
    g.tono = hercios;
    g.tono_desde = g.reloj;
}

void titulo(const char* texto) {
    g.titulo = texto;
}

std::string lee_portapapeles() {
    return g.portapapeles;
}

void pon_portapapeles(const std::string& texto) {
    g.portapapeles = texto;
}

} // namespace

void prepara_guion(const std::string& texto) {
    hay_guion_dado = true;
    guion_dado = texto;
}

void adelanta(std::uint64_t microsegundos) {
    g.reloj += microsegundos;
    // A click is short: time passing lets its button go, seen or not.
    if (g.suelta_clic && microsegundos > 0) {
        g.suelta_clic = false;
        suelta_clic(m().in);
        g.visto = g.siguiente == g.guion.size() || !es_puntero(g.guion[g.siguiente].que);
    }
}

std::string revisa_guion(const std::string& texto) {
    std::vector<comando> guion;
    return lee_guion(texto, guion);
}

} // namespace maquina::sin_ventana

const maquina::backend& maquina::backend_sin_ventana() {
    static const backend b{"headless",
                           sin_ventana::adelanta,
                           true,
                           sin_ventana::abre,
                           sin_ventana::cierra,
                           sin_ventana::recoge,
                           sin_ventana::espera,
                           sin_ventana::reloj,
                           sin_ventana::hora,
                           sin_ventana::presenta,
                           sin_ventana::tono,
                           sin_ventana::titulo,
                           sin_ventana::lee_portapapeles,
                           sin_ventana::pon_portapapeles};
    return b;
}

const std::vector<prueba::tono>& prueba::tonos() {
    return maquina::sin_ventana::g.tonos;
}

const std::string& prueba::titulo() {
    return maquina::sin_ventana::g.titulo;
}

std::uint64_t prueba::milisegundos() {
    return maquina::sin_ventana::g.reloj / 1000;
}
