// SDL keys to DOS key codes: SDL's scan codes and modifiers to the machine's key table
// (platform/bios/teclas.h), which holds the translation itself.
#include "platform/backends/sdl/teclado.h"

namespace maquina::sdl {

efecto_tecla traduce_tecla(SDL_Scancode tecla, SDL_Keycode simbolo, Uint16 modificadores,
                           std::deque<unsigned char>& teclas) {
    return traduce_tecla_ventana(static_cast<unsigned>(tecla), static_cast<char32_t>(simbolo),
                                 (modificadores & KMOD_ALT) != 0, (modificadores & KMOD_CTRL) != 0,
                                 (modificadores & KMOD_NUM) != 0, teclas);
}

} // namespace maquina::sdl
