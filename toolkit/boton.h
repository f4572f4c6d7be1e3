// The button widget cboton, the toolkit's one widget, and the running button number.
#pragma once

#include <cstdint>

// A screen rectangle; a point is inside only when it is strictly inside on all four sides.
struct coordenada {
    std::int16_t x1, y1, x2, y2;
};

enum boolean : std::int16_t { falso = 0, verdadero = 1 };

class cboton;
// A button's action: takes the clicked button, returns the action code. "s", "c", "d" end an
// event loop and are handed to its caller; "i" ends a popup's loop and the file dialog's
// (which reads its folder again); any other code ("z" by habit) redraws and goes on.
using accion = char (*)(cboton*);
constexpr char ACCION_SALE = 's';    // accept, quit, a file picked: the loop ends
constexpr char ACCION_CANCELA = 'c'; // cancel (the file dialog: the page before)
constexpr char ACCION_DETALLE = 'd'; // the box's third choice (the file dialog: the next page)
constexpr char ACCION_RELEE = 'i';   // the file dialog reads its folder again
constexpr char ACCION_SIGUE = 'z';   // redraw and go on

// Numbers the buttons alive, in order of construction; starts at 1.
extern std::int16_t classconta;

// Globals in different files have no construction order of their own, and button numbers
// follow it: global buttons state their place explicitly (lower first).
#define ORDEN_GLOBAL(n) __attribute__((init_priority(n)))
constexpr int ORDEN_HORA = 1000;
constexpr int ORDEN_ARREGLO = 1001;
constexpr int ORDEN_PANEL = 1002;

// Every pixel that drawing a button placed at `c` with caption `texto` and icon place `pos`
// can touch: the button and its bevel, the icon's whole 32 x 32 square (which may hang out of
// it), the rule above a caption that starts with "_" and the start panel's banner. The
// caption itself is always cut to the button.
coordenada zona_de_boton(coordenada c, const char* texto, std::int16_t pos);

class cboton {
  public:
    std::int16_t num;
    std::int16_t tamano;
    std::int16_t font;
    std::int16_t c1;
    std::int16_t c2;
    std::int16_t valor;   // 0 raised, 1 pressed, 2 flat
    std::int16_t bandera; // no action: hacer yields "s"
    boolean ya;           // placed: dibuja draws only then
    char tag[100];
    std::int16_t inttag;  // a plain surface: no bevel, no highlight, no press animation
    std::int16_t inttag2; // free for the application
    std::int16_t index;
    std::int16_t fondo;
    std::int16_t color;
    char icon[14];
    char caption_[30];
    std::int16_t iconpos_;
    std::int16_t alto;
    std::int16_t ancho;
    coordenada coord;
    accion funcion;
    // The look it rests in when the pointer is not on it: 2 flat, or 1 pressed for a choice
    // that stays made (the editor's active tool). The event loop restores this one.
    std::int16_t reposo;

    void dibuja();
    cboton();
    ~cboton();
    cboton(const cboton&) = delete;
    cboton& operator=(const cboton&) = delete;
    void inicializar(std::int16_t x, std::int16_t y, std::int16_t ancho_, std::int16_t alto_);
    void inicializar(std::int16_t x, std::int16_t y, std::int16_t ancho_, std::int16_t alto_,
                     const char* texto, const char* icono, accion apunt);
    void caption(const char* texto);
    void actualizar();
    void forecolor(std::int16_t num_, std::int16_t tam, std::int16_t col_);
    void forecolor(std::int16_t col_);
    void backcolor(std::int16_t back);
    void pulsado(std::int16_t est);
    char hacer();
    void iconpos(std::int16_t pos);
    void settag(const char* texto);
};
