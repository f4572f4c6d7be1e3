// The baseline of bench_ventana: the least an SDL2 program does to show a 640 x 480 window
// (its own surface, filled and shown once), then it waits for events until it is closed.
#include <SDL.h>

int main() {
    // As the editor's window does: the surface stays a plain framebuffer, no GL behind it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 2;
    SDL_Window* w = SDL_CreateWindow("Ventana desnuda", SDL_WINDOWPOS_CENTERED,
                                     SDL_WINDOWPOS_CENTERED, 640, 480, 0);
    SDL_Surface* s = w != nullptr ? SDL_GetWindowSurface(w) : nullptr;
    if (s == nullptr) return 2;
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 170, 170, 170));
    SDL_UpdateWindowSurface(w);
    SDL_Event ev;
    while (SDL_WaitEvent(&ev) != 0)
        if (ev.type == SDL_QUIT) break;
    SDL_DestroyWindow(w);
    SDL_Quit();
    return 0;
}
