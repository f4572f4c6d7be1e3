// The stage folder of the program that edits stages: which host folder drive C: is, from
// QUORREL_C, the stage named on the command line or the user's own folder; and the DOS path
// of a host file dropped on the screen.
#pragma once

#include "platform/disk/disco.h"

#include <string>

namespace maquina {

enum class carpeta_elegida {
    ajuste,      // QUORREL_C
    de_la_etapa, // the folder of the stage on the command line
    propia       // the user's own, $XDG_DATA_HOME/quorrel-editor/etapas
};

// Chooses drive C: for a program started on `etapa` (a host path, or null for none), checking
// the drive settings: with QUORREL_C set that folder, and the stage must lie in it; else the
// stage's own folder; with no stage either, the user's own stage folder, made on first use
// with the template folder's sample stages (etapa?.*). `etapa_dos` gets the stage's DOS path
// in drive C: (empty for none). A stage that is not a readable file in drive C:, a name DOS
// cannot hold, or a stage folder that cannot be made ends the program with one line on
// standard error and status 2.
carpeta_elegida elige_carpeta_de_etapas(const char* etapa, char (&etapa_dos)[dos::LARGO_COMPLETA]);

// The DOS path in drive C: of the host file `host` (links followed); false when the file lies
// outside drive C:'s folder, is no regular file, or DOS cannot name it and every folder on
// the way.
bool ruta_dos_de_host(const std::string& host, char (&ruta)[dos::LARGO_COMPLETA]);

// The file dropped on the screen (the window, the page's canvas) since the last call, taken
// once: nada when none was; en_c with its DOS path in `ruta` when it lies in drive C:; fuera,
// `ruta` empty, when it lies anywhere else or DOS cannot name it.
enum class soltado { nada, en_c, fuera };
soltado toma_soltado(char (&ruta)[dos::LARGO_COMPLETA]);

} // namespace maquina
