// Frames and presenting: what the screen shows now, and the picture given to the backend at
// most once a display frame, with the zones that changed.
#include "platform/core/interno.h"

namespace maquina {

// Turns the machine's state into pictures, either a full RGB copy for a caller or a frame of
// colour numbers, palette and changed zones for the backend. Both present calls do nothing unless
// `cambiado` is set; one also waits for the frame interval, the other does not. Presenting uses up
// the row spans in `sucio` and remembers the height and arrow place last handed over, which the
// next frame is compared with.
int alto_actual() {
    return m().grafico ? 480 : ALTO_MODO_TEXTO;
}

void imagen_actual(std::vector<std::uint32_t>& rgb, int& ancho, int& alto) {
    const estado& e = m();
    ancho = 640;
    alto = alto_actual();
    const std::size_t n = static_cast<std::size_t>(ancho) * alto;
    std::vector<std::uint8_t> texto;
    // Text is drawn into a local buffer, so the `imagen_texto` kept between presents is left
    // alone.
    if (!e.grafico) {
        texto.resize(n);
        interno::pinta_texto(e, texto.data(), zona{0, 0, ancho, alto});
    }
    const std::uint8_t* numeros = e.grafico ? e.pantalla.data() : texto.data();
    std::uint32_t colores[16];
    interno::colores_actuales(e, colores);
    rgb.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        rgb[i] = colores[numeros[i] & 15];
}

void interno::presenta_ahora(estado& e) { // behaviour: repinta-ventana
    e.cambiado = false;
    e.presentado = true;
    e.ultima_presentacion = e.b->reloj();
    // The flags and the time are already updated here, so pacing works the same when nothing is
    // shown.
    if (e.b->no_muestra || interno::cerrado) { // shots read the memory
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
        // Only changed zones are redrawn; the rest of `imagen_texto` still holds earlier frames'
        // pixels.
        for (const zona& z : e.zonas)
            interno::pinta_texto(e, e.imagen_texto.data(), z);
    }
    // The arrow's old place shows the picture again, its new one the arrow.
    const zona flecha = zona_de_flecha(f);
    const zona& antes = e.flecha_presentada;
    if (flecha.x != antes.x || flecha.y != antes.y || flecha.ancho != antes.ancho ||
        flecha.alto != antes.alto) {
        // `antes` refers to the stored field, so it must be queued before the assignment below. An
        // old arrow reaching row 480 is skipped in a 400-row frame, which the height change has
        // already marked whole.
        if (antes.ancho > 0 && antes.alto > 0 && antes.y + antes.alto <= f.alto)
            e.zonas.push_back(antes);
        if (flecha.ancho > 0 && flecha.alto > 0) e.zonas.push_back(flecha);
        e.flecha_presentada = flecha;
    }
    f.numeros = e.grafico ? e.pantalla.data() : e.imagen_texto.data();
    interno::colores_actuales(e, f.colores);
    f.cambios = e.zonas.data();
    f.n_cambios = static_cast<int>(e.zonas.size());
    e.b->presenta(f);
}

std::uint64_t interno::hasta_el_fotograma(const estado& e) {
    if (!e.presentado) return 0;
    // With 5000 microseconds gone, 16667 - 5000 = 11667 remain; testing first keeps the unsigned
    // subtraction from wrapping.
    const std::uint64_t pasado = e.b->reloj() - e.ultima_presentacion;
    return pasado >= MICROS_FOTOGRAMA ? 0 : MICROS_FOTOGRAMA - pasado;
}

void presenta_si_toca() {
    estado& e = m();
    if (e.cambiado && interno::hasta_el_fotograma(e) == 0) interno::presenta_ahora(e);
}

void presenta_ya() {
    estado& e = m();
    if (e.cambiado) interno::presenta_ahora(e);
}

} // namespace maquina
