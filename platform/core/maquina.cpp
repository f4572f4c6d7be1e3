// The machine's core: start-up from the settings, the colour path, presenting at most once a
// frame, and the input reads that pace an idle program.
#include "platform/core/maquina.h"
#include "platform/core/titulo.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <thread>

namespace maquina {

namespace {

std::unique_ptr<estado> actual;
bool cerrado = false; // the backend was closed at exit; nothing more reaches it

void cierra_al_salir() {
    if (actual && actual->b && !cerrado) {
        cerrado = true;
        actual->b->cierra();
    }
}

volatile std::sig_atomic_t senal_pendiente = 0;

void anota_senal(int senal) {
    senal_pendiente = senal;
}

// Nothing is written from inside a handler: the flag is looked at by the next input read.
// A write past a file-size limit fails with EFBIG instead of killing the program, so a save
// reports a full disk and a dump takes another place.
void instala_senales() {
    struct sigaction accion {};
    accion.sa_handler = anota_senal;
    sigemptyset(&accion.sa_mask);
    accion.sa_flags = SA_RESTART;
    for (int senal : {SIGTERM, SIGHUP, SIGINT})
        sigaction(senal, &accion, nullptr);
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace

estado& m() {
    if (!actual) arranca_desde_ajustes();
    return *actual;
}

void arranca_con(const backend& b, void (*adelanta)(std::uint64_t)) {
    static bool atexit_registrado = false;
    if (actual && actual->b && !cerrado) actual->b->cierra();
    cerrado = false;
    actual = std::make_unique<estado>();
    actual->dac = dac_inicial();
    actual->b = &b;
    actual->sin_ventana = adelanta != nullptr;
    actual->adelanta = adelanta;
    std::string error;
    if (!b.abre(error)) {
        cerrado = true;
        std::fprintf(stderr, "%s\n", error.c_str());
        std::exit(2);
    }
    if (!atexit_registrado) {
        atexit_registrado = true;
        std::atexit(cierra_al_salir);
    }
    instala_senales();
    instala_consola();
    actual->ultima_presentacion = b.reloj();
}

// Entries 0-63 hold the EGA's 64 colours, so the 16-colour modes reach them through the
// attribute mapping; 64-255 keep the VGA's own start values (a grey ramp, then rings of 24
// hues at three intensities and three saturations, then black).
std::array<std::uint8_t, 768> dac_inicial() {
    std::array<std::uint8_t, 768> d{};
    auto pon = [&](int n, int r, int g, int b) {
        d[n * 3] = static_cast<std::uint8_t>(r);
        d[n * 3 + 1] = static_cast<std::uint8_t>(g);
        d[n * 3 + 2] = static_cast<std::uint8_t>(b);
    };
    for (int n = 0; n < 64; ++n)
        pon(n, 42 * ((n >> 2) & 1) + 21 * ((n >> 5) & 1), 42 * ((n >> 1) & 1) + 21 * ((n >> 4) & 1),
            42 * (n & 1) + 21 * ((n >> 3) & 1));
    // The VGA numbering has the grey ramp at 16-31 and the first ring from 32 on; entries
    // below 64 stay EGA's.
    const int grises[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
    const int niveles[3][3][5] = {
        {{0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63}},
        {{0, 7, 14, 21, 28}, {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28}},
        {{0, 4, 8, 12, 16}, {8, 10, 12, 14, 16}, {11, 12, 13, 15, 16}},
    };
    auto vga = [&](int n, int r, int g, int b) {
        if (n >= 64) pon(n, r, g, b);
    };
    for (int i = 0; i < 16; ++i)
        vga(16 + i, grises[i], grises[i], grises[i]);
    int n = 32;
    for (const auto& intensidad : niveles)
        for (const auto& l : intensidad) {
            // Around the ring: blue, magenta, red, yellow, green, cyan, back to blue.
            for (int i = 0; i <= 4; ++i)
                vga(n++, l[i], l[0], l[4]);
            for (int i = 3; i >= 0; --i)
                vga(n++, l[4], l[0], l[i]);
            for (int i = 1; i <= 4; ++i)
                vga(n++, l[4], l[i], l[0]);
            for (int i = 3; i >= 0; --i)
                vga(n++, l[i], l[4], l[0]);
            for (int i = 1; i <= 4; ++i)
                vga(n++, l[0], l[4], l[i]);
            for (int i = 3; i >= 1; --i)
                vga(n++, l[0], l[i], l[4]);
        }
    for (; n < 256; ++n)
        vga(n, 0, 0, 0);
    return d;
}

int entrada_de_color(int color) {
    color &= 15;
    if (color == 6) return 20;
    return color < 8 ? color : color + 48;
}

namespace {

std::uint32_t rgb_de_entrada(const std::array<std::uint8_t, 768>& dac, int n) {
    auto ocho = [](std::uint8_t v) {
        return static_cast<std::uint32_t>(((v & 63) << 2) | ((v & 63) >> 4));
    };
    return (ocho(dac[n * 3]) << 16) | (ocho(dac[n * 3 + 1]) << 8) | ocho(dac[n * 3 + 2]);
}

// The colour each of the 16 colour numbers shows now, 0x00RRGGBB.
void colores_actuales(const estado& e, std::uint32_t colores[16]) {
    for (int c = 0; c < 16; ++c)
        colores[c] = rgb_de_entrada(e.dac, entrada_de_color(c));
}

// Zone z of the text screen as colour numbers, drawn through the console font into `numeros`
// (rows of 640).
void pinta_texto(const estado& e, std::uint8_t* numeros, const zona& z) {
    carga_fuente_una_vez();
    for (int y = z.y; y < z.y + z.alto; ++y) {
        std::uint8_t* d = &numeros[static_cast<std::size_t>(y) * 640];
        for (int x = z.x; x < z.x + z.ancho; ++x) {
            const celda& c = e.texto[(y / 16) * COLUMNAS_TEXTO + x / 8];
            const std::uint8_t* g = glifo_consola(c.caracter);
            const unsigned bits = g ? g[y % 16] : 0;
            d[x] = static_cast<std::uint8_t>((bits & (0x80u >> (x % 8))) ? c.atributo & 15
                                                                         : (c.atributo >> 4) & 7);
        }
    }
}

} // namespace

int alto_actual() {
    return m().grafico ? 480 : ALTO_MODO_TEXTO;
}

void imagen_actual(std::vector<std::uint32_t>& rgb, int& ancho, int& alto) {
    const estado& e = m();
    ancho = 640;
    alto = alto_actual();
    const std::size_t n = static_cast<std::size_t>(ancho) * alto;
    std::vector<std::uint8_t> texto;
    if (!e.grafico) {
        texto.resize(n);
        pinta_texto(e, texto.data(), zona{0, 0, ancho, alto});
    }
    const std::uint8_t* numeros = e.grafico ? e.pantalla.data() : texto.data();
    std::uint32_t colores[16];
    colores_actuales(e, colores);
    rgb.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        rgb[i] = colores[numeros[i] & 15];
}

void junta_zonas(const cambios& c, int alto, std::vector<zona>& zonas) {
    zonas.clear();
    if (c.entero) {
        zonas.push_back(zona{0, 0, 640, alto});
        return;
    }
    zona z{0, 0, 0, 0};
    long exactos = 0; // pixels the joined rows changed
    for (int y = 0; y <= alto; ++y) {
        const bool limpia = y == alto || c.desde[y] > c.hasta[y];
        if (!limpia && z.ancho > 0) {
            const int izq = std::min(z.x, static_cast<int>(c.desde[y]));
            const int der = std::max(z.x + z.ancho - 1, static_cast<int>(c.hasta[y]));
            const long propios = c.hasta[y] - c.desde[y] + 1;
            if (static_cast<long>(der - izq + 1) * (z.alto + 1) <= 2 * (exactos + propios) + 1024) {
                z.x = izq;
                z.ancho = der - izq + 1;
                ++z.alto;
                exactos += propios;
                continue;
            }
        }
        if (z.ancho > 0) zonas.push_back(z);
        z = limpia ? zona{0, 0, 0, 0} : zona{c.desde[y], y, c.hasta[y] - c.desde[y] + 1, 1};
        exactos = z.ancho;
    }
}

zona zona_de_flecha(const fotograma& f) {
    if (!f.puntero || f.alto <= 0) return zona{0, 0, 0, 0};
    const int x = f.puntero_x, y = f.puntero_y * f.alto / 480;
    return zona{x, y, std::min(ANCHO_FLECHA, f.ancho - x), std::min(ALTO_FLECHA, f.alto - y)};
}

const char* const dibujo_flecha[ALTO_FLECHA] = {
    "X          ", "XX         ", "XoX        ", "XooX       ", "XoooX      ", "XooooX     ",
    "XoooooX    ", "XooooooX   ", "XoooooooX  ", "XooooooooX ", "XoooooXXXXX", "XooXooX    ",
    "XoX XooX   ", "XX  XooX   ", "X    XooX  ", "      XX   ",
};

std::uint64_t reloj() {
    return m().b->reloj();
}

void hora_local(int& horas, int& minutos, int& segundos, int& centesimas) {
    auto ahora = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(ahora);
    std::tm local{};
    localtime_r(&t, &local);
    auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(ahora.time_since_epoch()).count() %
        1000;
    horas = local.tm_hour;
    minutos = local.tm_min;
    segundos = local.tm_sec;
    centesimas = static_cast<int>(ms / 10);
}

namespace {

void presenta_ahora(estado& e) {
    e.cambiado = false;
    e.presentado = true;
    e.ultima_presentacion = e.b->reloj();
    if (e.sin_ventana || cerrado) { // headless shows nothing; shots read the memory
        e.sucio.limpia();
        return;
    }
    fotograma f{};
    f.ancho = 640;
    f.alto = alto_actual();
    f.puntero = e.contador_raton == 0;
    f.puntero_x = e.in.x;
    f.puntero_y = e.in.y;
    if (f.alto != e.alto_presentado) {
        marca_todo(e);
        e.alto_presentado = f.alto;
    }
    junta_zonas(e.sucio, f.alto, e.zonas);
    e.sucio.limpia();
    if (!e.grafico) {
        e.imagen_texto.resize(static_cast<std::size_t>(640) * ALTO_MODO_TEXTO);
        for (const zona& z : e.zonas)
            pinta_texto(e, e.imagen_texto.data(), z);
    }
    // The arrow's old place shows the picture again, its new one the arrow.
    const zona flecha = zona_de_flecha(f);
    const zona& antes = e.flecha_presentada;
    if (flecha.x != antes.x || flecha.y != antes.y || flecha.ancho != antes.ancho ||
        flecha.alto != antes.alto) {
        if (antes.ancho > 0 && antes.alto > 0 && antes.y + antes.alto <= f.alto)
            e.zonas.push_back(antes);
        if (flecha.ancho > 0 && flecha.alto > 0) e.zonas.push_back(flecha);
        e.flecha_presentada = flecha;
    }
    f.numeros = e.grafico ? e.pantalla.data() : e.imagen_texto.data();
    colores_actuales(e, f.colores);
    f.cambios = e.zonas.data();
    f.n_cambios = static_cast<int>(e.zonas.size());
    e.b->presenta(f);
}

// Microseconds until the next frame may be presented (0: now).
std::uint64_t hasta_el_fotograma(const estado& e) {
    if (!e.presentado) return 0;
    const std::uint64_t pasado = e.b->reloj() - e.ultima_presentacion;
    return pasado >= MICROS_FOTOGRAMA ? 0 : MICROS_FOTOGRAMA - pasado;
}

void duerme(estado& e, std::uint64_t microsegundos) {
    if (microsegundos >= 1000)
        e.b->espera(static_cast<unsigned>(microsegundos / 1000));
    else if (microsegundos > 0)
        std::this_thread::sleep_for(std::chrono::microseconds(microsegundos));
}

} // namespace

void presenta_si_toca() {
    estado& e = m();
    if (e.cambiado && hasta_el_fotograma(e) == 0) presenta_ahora(e);
}

void presenta_ya() {
    estado& e = m();
    if (e.cambiado) presenta_ahora(e);
}

namespace {

// Anything but a mouse read: a press that came in during the keyboard poll just before is
// still kept, one from any earlier read is dropped.
void sin_leer_raton(estado& e) {
    if (e.sin_raton > 0) e.in.pulsados = 0;
    ++e.sin_raton;
}

bool recoge(estado& e, lectura que) {
    sale_si_hay_senal();
    if (cerrado) return false;
    if (que != lectura::raton) sin_leer_raton(e);
    // The first picture goes out before the window's first events are taken: the window
    // then shows it at once instead of being drawn black for its first exposure.
    if (!e.presentado && e.cambiado) presenta_ahora(e);
    const int x = e.in.x, y = e.in.y;
    const bool nuevo = e.b->recoge(que, e.in);
    if (que == lectura::espera_tecla) e.in.pulsados = 0; // a key wait reads no mouse at all
    if (que == lectura::raton) e.sin_raton = 0;
    e.in.x = e.in.x < 0 ? 0 : (e.in.x > 639 ? 639 : e.in.x);
    e.in.y = e.in.y < 0 ? 0 : (e.in.y > 479 ? 479 : e.in.y);
    if (e.contador_raton == 0 && (e.in.x != x || e.in.y != y)) e.cambiado = true;
    return nuevo;
}

} // namespace

bool lee_entrada(lectura que) {
    estado& e = m();
    const bool nuevo = recoge(e, que);
    presenta_si_toca();
    if (!nuevo && !e.sin_ventana) {
        // Nothing new: sleep a little (input wakes the backend early), but not past the frame
        // that must still be shown.
        const bool quieto = e.presentado && !e.cambiado &&
                            e.b->reloj() - e.ultima_presentacion >= MICROS_HASTA_QUIETO;
        std::uint64_t espera = (quieto ? ESPERA_QUIETA_MS : ESPERA_OCIOSA_MS) * 1000;
        if (e.cambiado) {
            const std::uint64_t falta = hasta_el_fotograma(e);
            if (falta < espera) espera = falta;
        }
        duerme(e, espera);
        presenta_si_toca();
    }
    return nuevo;
}

void sale_si_hay_senal() {
    if (senal_pendiente != 0) std::exit(128 + senal_pendiente);
}

void deja_pasar(std::uint64_t microsegundos) {
    estado& e = m();
    sin_leer_raton(e);
    if (e.sin_ventana) {
        e.adelanta(microsegundos);
        return;
    }
    const std::uint64_t fin = e.b->reloj() + microsegundos;
    for (;;) {
        recoge(e, lectura::teclado);
        presenta_si_toca();
        const std::uint64_t ahora = e.b->reloj();
        if (ahora >= fin) return;
        std::uint64_t falta = fin - ahora;
        if (e.cambiado) {
            const std::uint64_t cuadro = hasta_el_fotograma(e);
            if (cuadro < falta) falta = cuadro;
        }
        if (falta > ESPERA_OCIOSA_MS * 1000) falta = ESPERA_OCIOSA_MS * 1000;
        duerme(e, falta);
    }
}

} // namespace maquina

// Set only when it changes: the editor asks after every click, and a drag clicks at every pass.
void pon_titulo(const char* texto) {
    maquina::estado& e = maquina::m();
    if (e.titulo == texto) return;
    e.titulo = texto;
    if (e.b->titulo != nullptr) e.b->titulo(texto);
}
