// The speaker as a square wave generated in SDL's audio callback. The device opens with the
// first tone and closes after some seconds of silence, since even a paused device keeps SDL's
// audio thread feeding silence. No sound device: every tone is silent and nothing else changes.
#include "platform/sdl/sonido.h"

#include <SDL.h>

#include <atomic>

namespace maquina::sdl {

namespace {

constexpr int MUESTREO = 44100;
constexpr std::int16_t AMPLITUD = 3000;        // about a tenth of full scale: audible, not harsh
constexpr std::uint64_t SILENCIO_US = 5000000; // silence that lets the device go

SDL_AudioDeviceID dispositivo = 0;
bool sin_dispositivo = false; // opening failed once: do not retry on every tone
std::uint64_t callado_desde = 0;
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

bool abre_dispositivo() {
    if (dispositivo != 0) return true;
    if (sin_dispositivo) return false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        SDL_AudioSpec pedido{};
        pedido.freq = MUESTREO;
        pedido.format = AUDIO_S16SYS;
        pedido.channels = 1;
        pedido.samples = 512; // about 12 ms: a 100 ms beep keeps its length
        pedido.callback = genera;
        SDL_AudioSpec obtenido{};
        dispositivo = SDL_OpenAudioDevice(nullptr, 0, &pedido, &obtenido, 0);
        if (dispositivo != 0) return true;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    sin_dispositivo = true;
    return false;
}

} // namespace

void cierra_sonido() {
    if (dispositivo != 0) {
        SDL_CloseAudioDevice(dispositivo);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    dispositivo = 0;
    hercios_ahora.store(0);
}

void pon_tono(unsigned hercios, std::uint64_t ahora) {
    // Above half the sampling rate a square wave only aliases; such a tone is inaudible anyway.
    if (hercios >= MUESTREO / 2) hercios = 0;
    hercios_ahora.store(hercios, std::memory_order_relaxed);
    if (hercios == 0) {
        callado_desde = ahora;
        if (dispositivo != 0) SDL_PauseAudioDevice(dispositivo, 1);
        return;
    }
    if (abre_dispositivo()) SDL_PauseAudioDevice(dispositivo, 0);
}

void reposa_sonido(std::uint64_t ahora) {
    if (dispositivo != 0 && hercios_ahora.load() == 0 && ahora - callado_desde > SILENCIO_US) cierra_sonido();
}

} // namespace maquina::sdl
