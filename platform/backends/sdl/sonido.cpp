// The speaker as a square wave generated in SDL's audio callback. The sound device is opened
// once, with the first tone, on a thread of its own, since opening can take a tenth of a
// second (and longer when there is none); tones go on meanwhile and sound once it is open.
// No sound device: one line says so, every tone is silent and nothing else changes.
#include "platform/backends/sdl/sonido.h"

#include <SDL.h>
#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <thread>

namespace maquina::sdl {

namespace {

constexpr int MUESTREO = 44100;
constexpr std::int16_t AMPLITUD = 3000; // about a tenth of full scale: audible, not harsh

SDL_AudioDeviceID dispositivo = 0; // written by the opening thread, read once it has ended
std::thread abridor;
bool pedido = false; // the opening has been started (it is started once)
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

void callado(const char*, int, const char*, int, const char*, ...) {}

// ALSA writes every step of a failed search for a device on standard error; the one line
// below says all the user needs.
void calla_alsa() {
    using manejador = void (*)(const char*, int, const char*, int, const char*, ...);
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (alsa == nullptr) return;
    auto pon = reinterpret_cast<int (*)(manejador)>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (pon != nullptr) pon(callado);
}

void abre_dispositivo() {
    calla_alsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        SDL_AudioSpec pedido_spec{};
        pedido_spec.freq = MUESTREO;
        pedido_spec.format = AUDIO_S16SYS;
        pedido_spec.channels = 1;
        pedido_spec.samples = 512; // about 12 ms: a 100 ms beep keeps its length
        pedido_spec.callback = genera;
        SDL_AudioSpec obtenido{};
        SDL_AudioDeviceID d = SDL_OpenAudioDevice(nullptr, 0, &pedido_spec, &obtenido, 0);
        if (d != 0) {
            // It plays from now on; the callback is silent while no tone is on.
            SDL_PauseAudioDevice(d, 0);
            dispositivo = d;
            return;
        }
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    std::fprintf(stderr, "no sound device: the speaker is silent\n"); // behaviour: sin-sonido
}

} // namespace

void cierra_sonido() {
    if (abridor.joinable()) abridor.join();
    if (dispositivo != 0) {
        SDL_CloseAudioDevice(dispositivo);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    dispositivo = 0;
    pedido = false;
    hercios_ahora.store(0);
}

void pon_tono(unsigned hercios) {
    // Above half the sampling rate a square wave only aliases; such a tone is inaudible anyway.
    if (hercios >= MUESTREO / 2) hercios = 0;
    hercios_ahora.store(hercios, std::memory_order_relaxed);
    if (hercios != 0 && !pedido) {
        pedido = true;
        abridor = std::thread(abre_dispositivo); // behaviour: sin-sonido
    }
}

} // namespace maquina::sdl
