// The seam between the machine and a backend: the one contract that every backend fills.
// The machine owns the screen memory, the colour table, the pointer counter and the key
// queue; a backend shows frames, feeds input, keeps time and plays tones. The contract says
// what a backend can do, never which one it is: the machine asks no backend its name but to
// pick it. Backends (platform/backends/): sdl/ (a real window, mouse, keyboard and sound
// device), headless/ (a scripted machine for tests, with a virtual clock and PNG screenshots)
// and web/ (a canvas in a web page).
#pragma once

#include <cstdint>
#include <deque>
#include <string>

namespace maquina {

// What the program is reading when the machine asks the backend for input: the mouse, the
// keyboard (kbhit), or the keyboard while it waits for a key (getch with none waiting).
enum class lectura { raton, teclado, espera_tecla };

// Input state the backend writes into. The machine clamps the pointer to the screen.
struct entrada {
    int x = 320, y = 240;    // pointer position in screen pixels
    unsigned botones = 0;    // held now: bit 0 left, bit 1 right, bit 2 middle
    unsigned pulsados = 0;   // pressed since the last mouse read (so a quick click is seen)
    int rueda = 0;           // wheel steps since the last mouse read, away from the user positive
    unsigned mayusculas = 0; // shift keys held, as the BIOS keeps them (dos::mayusculas)
    // DOS key codes waiting, extended keys as 0 then the scan code.
    std::deque<unsigned char> teclas;
    // The host path of the file last dropped on the screen, until the program takes it; a
    // backend without drops leaves it empty.
    std::string soltado;
};

// A rectangle of a picture, in the picture's own pixels.
struct zona {
    int x, y, ancho, alto;
};

// The pointer's arrow, drawn by the backend over the picture with its tip at the pointer:
// 'X' black outline, 'o' white, blank clear.
constexpr int ANCHO_FLECHA = 11, ALTO_FLECHA = 16;
extern const char* const dibujo_flecha[ALTO_FLECHA];

// One picture as it is to be shown: the colour number of each pixel (0-15), row by row, and
// the colour each number shows now (0x00RRGGBB). A backend turns the numbers into its own
// pixels through the 16 colours, so a colour-table write costs the machine nothing per pixel.
// The machine keeps the numbers, so a backend may draw the whole picture again on its own (a
// window exposed or resized) without a copy. In graphics mode they are the screen memory
// itself, which the program goes on drawing into: such a redraw may show a little of the
// next frame early, and that frame still lists what changed.
struct fotograma {
    const std::uint8_t* numeros;
    std::uint32_t colores[16];
    int ancho, alto; // 640 x 480 in graphics mode, 640 x 400 in text mode
    bool puntero;    // the pointer is visible: the backend draws the arrow over the picture
    int puntero_x, puntero_y; // in screen pixels (640 x 480 in every mode)
    // Where this picture, arrow included, differs from the one presented before it: the
    // changed parts of the picture and the arrow's old and new places. A colour-table write
    // changes the whole picture. A backend that keeps what it showed needs to draw and send
    // only these. The first frame, and every frame after a change of size, lists the whole
    // picture.
    const zona* cambios;
    int n_cambios;
};

// The frame pixels the arrow covers, clipped to the picture (ancho 0 when hidden): its tip is
// the pointer's place mapped onto the picture's rows.
zona zona_de_flecha(const fotograma& f);

struct backend {
    // What QUORREL_VIDEO calls it.
    const char* nombre;
    // A virtual clock: time passes at once, by this call, and an input read that finds
    // nothing never sleeps. Null for a backend on a real clock.
    void (*adelanta)(std::uint64_t microsegundos);
    // Shows nothing: the machine makes no frames for it (a shot reads the screen memory).
    bool no_muestra;
    // Opens the backend; false, with a one-line reason, when it cannot (no display).
    bool (*abre)(std::string& error);
    void (*cierra)();
    // Moves the input that has arrived into `e`. `que` tells which kind of read asks.
    // Returns true when something changed.
    bool (*recoge)(lectura que, entrada& e);
    // Sleeps until input arrives or `milisegundos` pass.
    void (*espera)(unsigned milisegundos);
    // Monotonic microseconds.
    std::uint64_t (*reloj)();
    // Local time of day.
    void (*hora)(int& horas, int& minutos, int& segundos, int& centesimas);
    // Shows a picture.
    void (*presenta)(const fotograma& f);
    // Starts a square wave of `hercios`; 0 silences it.
    void (*tono)(unsigned hercios);
    // Sets the window's title, outside the picture; a backend without a title may leave it null.
    void (*titulo)(const char* texto);
    // The desktop's clipboard, as text (the window's, the browser's): what it holds (empty when
    // it holds no text), and a new text for it. A backend without one leaves both null, and the
    // machine keeps a clipboard of its own.
    std::string (*lee_portapapeles)();
    void (*pon_portapapeles)(const std::string& texto);
};

// The title every backend starts with.
constexpr const char* TITULO_INICIAL = "Quorrel Editor 1.0";

// The host's local time of day: the `hora` of a backend on a real clock.
void hora_local(int& horas, int& minutos, int& segundos, int& centesimas);

} // namespace maquina
