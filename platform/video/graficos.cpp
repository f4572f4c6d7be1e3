// The graphics screen in the old library's terms: modes, colours, bars, lines and pixels,
// everything clipped to the 640 x 480 screen memory (and to a text's box while one is cut).
#include "platform/video/graficos.h"

#include "platform/core/maquina.h"

#include <algorithm>

using maquina::m;

void initgraph(std::int16_t* controlador, std::int16_t* modo, const char*) {
    maquina::estado& e = m();
    e.grafico = true;
    e.pantalla.fill(0);
    e.dac = maquina::dac_inicial(); // as the mode set loads it
    e.color = 15;
    e.relleno_patron = RELLENO_SOLIDO;
    e.relleno_color = 15;
    maquina::marca_todo(e);
    if (controlador) *controlador = 9; // VGA
    if (modo) *modo = 2;               // 640 x 480, 16 colours
}

void closegraph() {
    maquina::modo_texto();
}

void restorecrtmode() {
    maquina::modo_texto();
}

void setcolor(int color) {
    m().color = color & 15;
}

void setfillstyle(int patron, int color) {
    maquina::estado& e = m();
    e.relleno_patron = patron;
    e.relleno_color = color & 15;
}

void putpixel(int x, int y, int color) {
    maquina::estado& e = m();
    if (x < e.recorte.x1 || y < e.recorte.y1 || x > e.recorte.x2 || y > e.recorte.y2) return;
    e.pantalla[static_cast<std::size_t>(y) * ANCHO_PANTALLA + x] =
        static_cast<std::uint8_t>(color & 15);
    maquina::marca_punto(e, x, y);
}

unsigned getpixel(int x, int y) {
    if (x < 0 || y < 0 || x >= ANCHO_PANTALLA || y >= ALTO_PANTALLA) return 0;
    return m().pantalla[static_cast<std::size_t>(y) * ANCHO_PANTALLA + x];
}

void pon_pixeles(int x, int y, const std::int16_t* colores, int n, int transparente) {
    maquina::estado& e = m();
    if (y < e.recorte.y1 || y > e.recorte.y2) return;
    const int desde = std::max(x, e.recorte.x1), hasta = std::min(x + n - 1, e.recorte.x2);
    std::uint8_t* fila = &e.pantalla[static_cast<std::size_t>(y) * ANCHO_PANTALLA];
    int primero = hasta + 1, ultimo = desde - 1;
    for (int i = desde; i <= hasta; ++i) {
        const int c = colores[i - x];
        if (c == transparente) continue;
        fila[i] = static_cast<std::uint8_t>(c & 15);
        primero = std::min(primero, i);
        ultimo = i;
    }
    if (primero <= ultimo) {
        maquina::marca_punto(e, primero, y);
        maquina::marca_punto(e, ultimo, y);
    }
}

void lee_pixeles(int x, int y, std::int16_t* colores, int n) {
    for (int i = 0; i < n; ++i)
        colores[i] = static_cast<std::int16_t>(getpixel(x + i, y));
}

void bar(int x1, int y1, int x2, int y2) {
    maquina::estado& e = m();
    // The empty pattern fills with the background, every other one is drawn solid.
    const std::uint8_t c = static_cast<std::uint8_t>(e.relleno_patron == 0 ? 0 : e.relleno_color);
    const int izq = std::max(std::min(x1, x2), e.recorte.x1),
              der = std::min(std::max(x1, x2), e.recorte.x2);
    const int arr = std::max(std::min(y1, y2), e.recorte.y1),
              aba = std::min(std::max(y1, y2), e.recorte.y2);
    if (izq > der || arr > aba) return;
    for (int y = arr; y <= aba; ++y) {
        std::uint8_t* fila = &e.pantalla[static_cast<std::size_t>(y) * ANCHO_PANTALLA];
        std::fill(fila + izq, fila + der + 1, c);
    }
    maquina::marca(e, izq, arr, der, aba);
}

// Each step along the longer axis sets one pixel, the other coordinate rounded half up from
// the exact line, walked from the lower end, so a line and its reverse set the same pixels.
// Only the steps that land inside the clip are walked: a line far outside costs nothing.
void line(int x1, int y1, int x2, int y2) {
    __extension__ typedef __int128 entero;
    maquina::estado& e = m();
    const std::uint8_t c = static_cast<std::uint8_t>(e.color);
    const long long dx = static_cast<long long>(x2) - x1, dy = static_cast<long long>(y2) - y1;
    const bool empinada = (dy < 0 ? -dy : dy) > (dx < 0 ? -dx : dx);
    // Major axis a, minor axis b.
    long long a1 = empinada ? y1 : x1, b1 = empinada ? x1 : y1;
    long long a2 = empinada ? y2 : x2, b2 = empinada ? x2 : y2;
    if (a1 > a2) {
        std::swap(a1, a2);
        std::swap(b1, b2);
    }
    const long long desde_a = empinada ? e.recorte.y1 : e.recorte.x1;
    const long long hasta_a = empinada ? e.recorte.y2 : e.recorte.x2;
    const long long desde_b = empinada ? e.recorte.x1 : e.recorte.y1;
    const long long hasta_b = empinada ? e.recorte.x2 : e.recorte.y2;
    const long long da = a2 - a1, db = b2 - b1;
    const long long desde = std::max(a1, desde_a), hasta = std::min(a2, hasta_a);
    if (desde > hasta) return;
    // At step a, b = b1 + floor((2 (a - a1) db + da) / (2 da)): worked out once for the first
    // step inside the clip, then carried as a remainder in [0, 2 da) that each step moves by
    // 2 db, which is never more than one whole 2 da.
    const long long entera = 2 * da;
    long long b = b1, resto = 0;
    if (da != 0) {
        const entero num = entero{2} * (desde - a1) * db + da;
        entero q = num / entera, r = num % entera;
        if (r < 0) {
            --q;
            r += entera;
        }
        b = b1 + static_cast<long long>(q);
        resto = static_cast<long long>(r);
    }
    for (long long a = desde; a <= hasta; ++a) {
        if (a > desde) {
            resto += 2 * db;
            if (resto >= entera) {
                resto -= entera;
                ++b;
            } else if (resto < 0) {
                resto += entera;
                --b;
            }
        }
        if (b < desde_b || b > hasta_b) continue;
        const long long x = empinada ? b : a, y = empinada ? a : b;
        e.pantalla[static_cast<std::size_t>(y) * ANCHO_PANTALLA + static_cast<std::size_t>(x)] = c;
        maquina::marca_punto(e, static_cast<int>(x), static_cast<int>(y));
    }
}
