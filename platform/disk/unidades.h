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

// Makes `carpeta` drive C: when QUORREL_C is unset (QUORREL_C always wins), and reads the
// drive settings again as reinicia_unidades does.
void pon_carpeta_c(const std::string& carpeta);

// The template folder installed with the program (share/quorrel-editor/etapas beside its
// bin/, as the build has it too), as realpath gives it; empty when there is none.
const std::string& carpeta_plantilla();
// From now on dos::abre_propio falls back on the template folder.
void usa_plantilla();

} // namespace maquina
