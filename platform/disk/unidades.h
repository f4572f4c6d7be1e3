// The drive table behind the disk services: which host folder each DOS drive is.
#pragma once

#include <string>

namespace maquina {

// Reads QUORREL_C (default: the folder the program started in) and QUORREL_A (no drive A:
// when unset) again and puts every drive's current folder back at its root. The disk
// services do this by themselves on first use; a setting that names no folder ends the
// process with one line on standard error and status 2.
void reinicia_unidades();

// The host folder that is drive C:, for messages that must name it.
std::string carpeta_c();

} // namespace maquina
