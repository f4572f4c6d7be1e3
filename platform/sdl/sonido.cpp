// The speaker as a square wave generated in SDL's audio callback. The device is paused while
// silent, so an idle machine wakes no audio thread.
#include "platform/sdl/sonido.h"

#include <SDL.h>

#include <atomic>
#include <cstdint>

namespace maquina::sdl {

namespace {

constexpr int MUESTREO = 44100;
constexpr std::int16_t AMPLITUD = 3000; // about a tenth of full scale: audible, not harsh

SDL_AudioDeviceID dispositivo = 0;
std::atomic<unsigned> hercios_ahora{0};
double fase = 0; // 0..1 through one period; touched only by the audio thread

void genera(void*, Uint8* flujo, int bytes) {
    auto* muestras = reinterpret_cast<std::int16_t*>(flujo);
    int cuantas = bytes / static_cast<int>(sizeof(std::int16_t));
    unsigned hz = hercios_ahora.load(std::memory_order_relaxed);
    double paso = static_cast<double>(hz) / MUESTREO;
    for (int i = 0; i < cuantas; ++i) {
        muestras[i] = hz == 0 ? 0 : (fase < 0.5 ? AMPLITUD : static_cast<std::int16_t>(-AMPLITUD));
        fase += paso;
        if (fase >= 1) fase -= 1;
    }
}

} // namespace

void abre_sonido() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    SDL_AudioSpec pedido{};
    pedido.freq = MUESTREO;
    pedido.format = AUDIO_S16SYS;
    pedido.channels = 1;
    pedido.samples = 1024;
    pedido.callback = genera;
    SDL_AudioSpec obtenido{};
    dispositivo = SDL_OpenAudioDevice(nullptr, 0, &pedido, &obtenido, 0);
    if (dispositivo == 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void cierra_sonido() {
    if (dispositivo == 0) return;
    SDL_CloseAudioDevice(dispositivo);
    dispositivo = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void pon_tono(unsigned hercios) {
    // Above half the sampling rate a square wave only aliases; such a tone is inaudible anyway.
    if (hercios >= MUESTREO / 2) hercios = 0;
    hercios_ahora.store(hercios, std::memory_order_relaxed);
    if (dispositivo != 0) SDL_PauseAudioDevice(dispositivo, hercios == 0 ? 1 : 0);
}

} // namespace maquina::sdl
