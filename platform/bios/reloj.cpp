// The clock: the backend's monotonic microseconds, the host's time of day, delays and DOS's
// gettime.
#include "platform/bios/dos.h"

#include "platform/core/maquina.h"

#include <chrono>
#include <ctime>

namespace maquina {

std::uint64_t reloj() {
    return m().b->reloj();
}

// The hundredths are cut, not rounded, from the same clock reading that gives the seconds: 999 ms
// gives 99, so they never reach 100.
void hora_local(int& horas, int& minutos, int& segundos, int& centesimas) {
    auto ahora = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(ahora);
    std::tm local{};
    localtime_r(&t, &local);
    auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(ahora.time_since_epoch()).count() %
        1000;
    horas = local.tm_hour;
    minutos = local.tm_min;
    segundos = local.tm_sec;
    centesimas = static_cast<int>(ms / 10);
}

} // namespace maquina

void dos::delay(unsigned milisegundos) {
    maquina::presenta_si_toca();
    // Widened to 64 bits before the multiplication; in 32 bits any delay above 4,294,967 ms would
    // wrap round to a short one.
    maquina::deja_pasar(std::uint64_t{milisegundos} * 1000);
}

void dos::gettime(time* t) {
    int h = 0, mi = 0, s = 0, c = 0;
    // Asked of the backend rather than the host, so a backend with a clock of its own also decides
    // the hour.
    maquina::m().b->hora(h, mi, s, c);
    t->ti_hour = static_cast<std::uint8_t>(h);
    t->ti_min = static_cast<std::uint8_t>(mi);
    t->ti_sec = static_cast<std::uint8_t>(s);
    t->ti_hund = static_cast<std::uint8_t>(c);
}
