// SDL keys to DOS key codes. Printable keys arrive as text (so the user's layout holds); the
// keys that carry no text go through the machine's one key table (SDL's scan codes are the
// USB usages it is keyed by).
#include "platform/backends/sdl/teclado.h"

namespace maquina::sdl {

efecto_tecla traduce_tecla(SDL_Scancode tecla, SDL_Keycode simbolo, Uint16 modificadores,
                           std::deque<unsigned char>& teclas) {
    bool intro = tecla == SDL_SCANCODE_RETURN || tecla == SDL_SCANCODE_KP_ENTER;
    if (intro && (modificadores & KMOD_ALT) != 0) return efecto_tecla::pantalla_completa;
    // By the letter the layout gives the key, not its place; with Alt too it may be AltGr,
    // which types characters of its own. SDL's key symbols of letters are the lower-case letters.
    const bool control = (modificadores & KMOD_CTRL) != 0 && (modificadores & KMOD_ALT) == 0;
    if (control && simbolo >= SDLK_a && simbolo <= SDLK_z) {
        teclas.push_back(codigo_de_control(static_cast<char32_t>(simbolo)));
        return efecto_tecla::entregada;
    }
    const tecla_dos* t = tecla_de_uso(static_cast<unsigned>(tecla));
    if (t == nullptr) return efecto_tecla::ninguno;
    if (t->sin_bloq_num && (modificadores & KMOD_NUM) != 0) return efecto_tecla::ninguno;
    entrega_tecla(*t, teclas);
    return efecto_tecla::entregada;
}

} // namespace maquina::sdl
