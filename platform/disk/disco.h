// platform/disk: DOS drives, folders and files over host folders.
//   What it is: DOS names taken apart and made (nombres.cpp), host folders listed as DOS
//   folders with one listing kept (listado.cpp), searches (disco_busqueda.cpp), the drive
//   table (unidades.h), where a path leads (rutas.cpp), the DOS calls (llamadas.cpp), small
//   files read once per change (lecturas.cpp) and the safe whole-file write
//   (escritura_segura.cpp).
//   Settings: QUORREL_C (drive C:'s host folder; the folder the program starts in when
//   unset), QUORREL_A (drive A:; none when unset). A setting that names no folder ends the
//   program with status 2.
//   Limits: drives A: and C: only; names in 8.3 form, matched without regard to case, listed
//   in upper case; nothing reaches outside a drive's folder, links included.
//   Depends on: POSIX (the host's files); the machine's text helpers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace dos {

int getdisk();           // current drive, 0 = A
void setdisk(int drive); // 0 = A, 2 = C; a drive that does not exist leaves the current one
int _chdrive(int drive); // 1 = A, 3 = C; 0 on success, non-zero when the drive cannot be selected

// Changes the current folder of the drive the path names (of the current drive when it names
// none) without changing the current drive. 0 on success, non-zero when it cannot be entered.
int chdir(const char* ruta);

// The current folder of drive `drive` (0 = current, 1 = A, 3 = C), without drive letter and
// without leading backslash, empty at the root. 0 on success, non-zero for a missing drive.
// A folder never holds more than 76 characters (a full path is at most 79).
constexpr int LARGO_CARPETA = 77;
int getcurdir(int drive, char (&carpeta)[LARGO_CARPETA]);

// Directory search record.
struct find_t {
    char reserved[21];
    std::uint8_t attrib;
    std::uint16_t wr_time;
    std::uint16_t wr_date;
    std::int32_t size;
    char name[13];
};

constexpr unsigned A_SOLOLECTURA = 0x01;
constexpr unsigned A_CARPETA = 0x10;
constexpr unsigned A_ARCHIVO = 0x20;

// 0 while an entry was found and written into `f`, non-zero when there is none (more).
unsigned _dos_findfirst(const char* patron, unsigned atributos, find_t* f);
unsigned _dos_findnext(find_t* f);

// The file a DOS path names is one that a search of the bare wildcard `patron` in its folder
// lists; false for a path DOS cannot hold.
bool patron_incluye(const char* patron, const char* ruta);

int unlink(const char* ruta); // 0 when the file was deleted

// The file a DOS path names, or would name once created: its full DOS path (drive, folders,
// upper-case 8.3 names) and its host path. False when DOS cannot hold the name, the drive or
// folder is missing, or a folder has that name.
constexpr int LARGO_COMPLETA = 80;
bool ruta_completa(const char* ruta, char (&completa)[LARGO_COMPLETA], std::string& host);

// Another part of the machine has changed a host folder behind these calls (the page puts
// uploaded stages on drive C: itself): the listing kept for lookups is read again. A change
// in the same tick of the folder's clock as the machine's own last one leaves its stamps as
// they were, so the stamps alone cannot tell.
void olvida_listado();

// The first `largo` bytes of the file a DOS path names (fewer when it is shorter), as a read
// of a stream opened "rb" gives them; -1 when it cannot be opened. A file asked for again while
// its stamps are as they were, and read well after its last change, comes from memory.
long lee_principio(const char* ruta, void* datos, std::size_t largo);

// A picture or the font of the program's own, opened for reading: the file of that name in
// the current folder, else, once maquina::usa_plantilla has been called, the one of that bare
// name in the template folder (maquina::carpeta_plantilla). Null when neither is there.
std::FILE* abre_propio(const char* nombre);

// A standard C stream on the file a DOS path names, or null when it cannot be opened.
// Modes in use: "rb", "wb", "r+b", "w+b", and "wbx", which creates a new file only: it fails
// when the name is taken.
std::FILE* fopen(const char* ruta, const char* modo);

} // namespace dos

namespace dos {

// Why a whole-file write failed.
enum class escritura {
    bien,            // written
    nombre_invalido, // an empty name or one DOS cannot hold
    sin_unidad,      // the drive does not exist, or its folder is missing
    es_carpeta,      // a folder has that name
    solo_lectura,    // the file or its folder cannot be written
    sin_espacio,     // the disk is full
    fallo            // any other failure of the host
};

// The one English text of each result, for a host-side message (as stb gives a failure's
// reason): "the disk is full", ... The program's own box says it in Spanish (editor/etapa.cpp).
const char* motivo(escritura resultado);

// Writes a whole file safely: the bytes go to a new file in the same folder (unnamed until
// it is whole, where the host allows), which is flushed to the disk, linked in and renamed
// over the old name, and the folder is flushed. When any step fails the old file stays
// exactly as it was and no new file is left behind; what a killed write left is removed by a
// later write in that folder (at once when its process has ended, else once it is a minute
// old). A read-only file is not replaced.
escritura reemplaza_archivo(const char* ruta, const void* datos, std::size_t largo);

// How far a whole-file write goes: to the disk, flushed (what only the user can make again: a
// stage), or whole under its name but left to the host to flush (what is made from other files
// and can be made again: a picture of a stage), which spares the waits for the disk.
enum class alcance { disco, entero };

// The same safe write for a host path, for the host tools' outputs: no drive, no DOS name.
escritura reemplaza_archivo_host(const char* ruta_host, const void* datos, std::size_t largo,
                                 alcance hasta = alcance::disco);

} // namespace dos
