// The DOS drives, folders and files over temporary host folders: names and paths, searches,
// drives A: and C:, links that lead out, read-only files and the safe whole-file write.
#include "platform/disk/carpeta_de_etapas.h"
#include "platform/disk/disco.h"
#include "platform/disk/unidades.h"
#include "toolkit/directorio.h"

#include "ayuda.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sched.h>
#include <sstream>
#include <string>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utime.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

void escribe(const fs::path& p, const std::string& contenido) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << contenido;
}

std::string lee(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// The host names in a folder, sorted.
std::vector<std::string> nombres(const fs::path& carpeta) {
    std::vector<std::string> v;
    for (const auto& e : fs::directory_iterator(carpeta))
        v.push_back(e.path().filename().string());
    std::sort(v.begin(), v.end());
    return v;
}

// Everything a search yields, as "NAME attrib".
std::vector<std::string> busca(const char* patron, unsigned atributos) {
    std::vector<std::string> v;
    dos::find_t f;
    for (unsigned r = dos::_dos_findfirst(patron, atributos, &f); r == 0;
         r = dos::_dos_findnext(&f))
        v.push_back(std::string(f.name) + " " + std::to_string(f.attrib));
    return v;
}

std::string lee_dos(const char* ruta) {
    std::FILE* f = dos::fopen(ruta, "rb");
    if (f == nullptr) return "<null>";
    std::string s;
    for (int c = std::fgetc(f); c != EOF; c = std::fgetc(f))
        s += static_cast<char>(c);
    std::fclose(f);
    return s;
}

dos::escritura reemplaza(const char* ruta, const std::string& datos) {
    return dos::reemplaza_archivo(ruta, datos.data(), datos.size());
}

class Disco : public ::testing::Test {
  protected:
    const ayuda::carpeta_temporal temporal_c_{"disco-c"}, temporal_a_{"disco-a"},
        temporal_fuera_{"disco-fuera"};
    const fs::path &c = temporal_c_.ruta(), &a = temporal_a_.ruta(),
                   &fuera = temporal_fuera_.ruta();

    void SetUp() override {
        ::setenv("QUORREL_C", c.c_str(), 1);
        ::unsetenv("QUORREL_A");
        maquina::reinicia_unidades();
    }
    void con_unidad_a() {
        ::setenv("QUORREL_A", a.c_str(), 1);
        maquina::reinicia_unidades();
    }
};

TEST_F(Disco, NamesDosDoesNotAllowAreRefusedAndNothingIsMade) {
    struct caso {
        std::string ruta;
        dos::escritura esperado;
        const char* host; // the host name the write makes, if it makes one
    };
    const std::string larga = "C:\\" + std::string(72, 'A') + "\\X.TXT"; // 81 characters
    const caso casos[] = {
        {"ETAPA1.001", dos::escritura::bien, "ETAPA1.001"},
        {"etapa2.001", dos::escritura::bien, "ETAPA2.001"},
        {"#escape", dos::escritura::bien, "#ESCAPE"},
        {"C:\\A-B_C.X", dos::escritura::bien, "A-B_C.X"},
        {"\xA5"
         "ANDU.001",
         dos::escritura::bien,
         "\xC3\x91"
         "ANDU.001"},
        {"", dos::escritura::nombre_invalido, nullptr},
        {"ETAPA3 ", dos::escritura::bien, "ETAPA3"}, // blanks that pad a name mean nothing
        {"AB  .TX ", dos::escritura::bien, "AB.TX"},
        {"   ", dos::escritura::nombre_invalido, nullptr},
        {"ETAPA 1", dos::escritura::nombre_invalido, nullptr},
        {"A,B", dos::escritura::nombre_invalido, nullptr},
        {"NOMBRELAR.001", dos::escritura::nombre_invalido, nullptr},
        {"ETAPA.1234", dos::escritura::nombre_invalido, nullptr},
        {"A.B.C", dos::escritura::nombre_invalido, nullptr},
        {".TXT", dos::escritura::nombre_invalido, nullptr},
        {"X*Y", dos::escritura::nombre_invalido, nullptr},
        {"X?Y", dos::escritura::nombre_invalido, nullptr},
        {"A+B", dos::escritura::nombre_invalido, nullptr},
        {"A\x01", dos::escritura::nombre_invalido, nullptr},
        {"\xE9"
         "T.TXT",
         dos::escritura::nombre_invalido, nullptr},
        {"A\\\\B", dos::escritura::nombre_invalido, nullptr},
        {"..\\X", dos::escritura::nombre_invalido, nullptr},
        {"C:\\..\\X", dos::escritura::nombre_invalido, nullptr},
        {"X.TXT\\", dos::escritura::nombre_invalido, nullptr},
        {"1:X", dos::escritura::nombre_invalido, nullptr},
        {larga, dos::escritura::nombre_invalido, nullptr},
        {"B:\\X", dos::escritura::sin_unidad, nullptr},
        {"A:\\X", dos::escritura::sin_unidad, nullptr},
        {"NOHAY\\X", dos::escritura::sin_unidad, nullptr},
    };
    for (const caso& k : casos) {
        SCOPED_TRACE(k.ruta);
        const std::vector<std::string> antes = nombres(c);
        EXPECT_EQ(reemplaza(k.ruta.c_str(), "datos"), k.esperado);
        std::vector<std::string> despues = nombres(c);
        if (k.host != nullptr) {
            EXPECT_EQ(lee(c / k.host), "datos");
            std::erase(despues, k.host);
        }
        EXPECT_EQ(despues, antes);
        // fopen refuses the same names for writing, and creates what it accepts in upper case
        std::FILE* f = dos::fopen(k.ruta.c_str(), "wb");
        EXPECT_EQ(f != nullptr, k.host != nullptr);
        if (f != nullptr) std::fclose(f);
    }
}

TEST_F(Disco, NamesAreFoundWhateverTheirCaseAndNeverDoubled) {
    escribe(c / "etapa1.001", "viejo");
    escribe(c / "juegos" / "Edit" / "leeme.txt", "hola");
    EXPECT_EQ(lee_dos("ETAPA1.001"), "viejo");
    EXPECT_EQ(lee_dos("c:\\JUEGOS\\edit\\LEEME.TXT"), "hola");
    EXPECT_EQ(lee_dos("c:/Juegos/EDIT/Leeme.Txt"), "hola");

    EXPECT_EQ(reemplaza("ETAPA1.001", "nuevo"), dos::escritura::bien);
    EXPECT_EQ(nombres(c), (std::vector<std::string>{"etapa1.001", "juegos"}));
    EXPECT_EQ(lee(c / "etapa1.001"), "nuevo");

    std::FILE* f = dos::fopen("Etapa1.001", "w+b");
    ASSERT_NE(f, nullptr);
    std::fputs("otro", f);
    std::fclose(f);
    EXPECT_EQ(nombres(c), (std::vector<std::string>{"etapa1.001", "juegos"}));
    EXPECT_EQ(lee(c / "etapa1.001"), "otro");
}

TEST_F(Disco, OfTwoNamesThatDifferOnlyInCaseTheFirstInByteOrderCounts) {
    const std::vector<std::vector<std::string>> casos = {
        {"dup.txt", "DUP.TXT"},
        {"dup.txt", "dUp.txt", "Dup.txt"},
        {"\xC3\xB1"
         "u.txt",
         "\xC3\x91"
         "u.txt"},
    };
    for (const std::vector<std::string>& hosts : casos) {
        SCOPED_TRACE(hosts.front());
        fs::remove_all(c);
        fs::create_directories(c);
        for (const std::string& h : hosts)
            escribe(c / h, h);
        const std::string primero = *std::min_element(hosts.begin(), hosts.end());
        dos::find_t f;
        ASSERT_EQ(dos::_dos_findfirst("*.*", dos::A_CARPETA, &f), 0u);
        EXPECT_NE(dos::_dos_findnext(&f), 0u); // listed once
        EXPECT_EQ(lee_dos(f.name), primero);
        EXPECT_EQ(reemplaza(f.name, "nuevo"), dos::escritura::bien);
        EXPECT_EQ(lee(c / primero), "nuevo");
        EXPECT_EQ(nombres(c).size(), hosts.size());
    }
}

// Of two case twins the listing gives the name, the size, the date and the attribute of the
// same host file, the first in byte order, whichever the folder lists first.
TEST_F(Disco, OfTwoCaseTwinsTheListingGivesSizeDateAndAttributeOfTheSameFile) {
    struct gemelo {
        const char* host;
        const char* contenido;
        int dia;      // of March 2024
        bool lectura; // read-only
    };
    const std::vector<std::vector<gemelo>> casos = {
        {{"ETAPA1.001", "12345", 3, true}, {"etapa1.001", "1", 20, false}},
        {{"etapa1.001", "1", 20, false}, {"Etapa1.001", "1234567", 9, true}},
    };
    for (const std::vector<gemelo>& gemelos : casos) {
        SCOPED_TRACE(gemelos.front().host);
        fs::remove_all(c);
        fs::create_directories(c);
        for (const gemelo& g : gemelos) {
            escribe(c / g.host, g.contenido);
            std::tm t{};
            t.tm_year = 2024 - 1900, t.tm_mon = 2, t.tm_mday = g.dia, t.tm_hour = 10;
            t.tm_isdst = -1;
            const utimbuf cuando{std::mktime(&t), std::mktime(&t)};
            ::utime((c / g.host).c_str(), &cuando);
            if (g.lectura) ::chmod((c / g.host).c_str(), 0444);
        }
        const gemelo& primero =
            *std::min_element(gemelos.begin(), gemelos.end(), [](const gemelo& x, const gemelo& y) {
                return std::string(x.host) < y.host;
            });
        dos::find_t f;
        ASSERT_EQ(dos::_dos_findfirst("ETAPA1.*", 0, &f), 0u);
        EXPECT_STREQ(f.name, "ETAPA1.001");
        EXPECT_EQ(f.size, static_cast<std::int32_t>(std::strlen(primero.contenido)));
        EXPECT_EQ(f.wr_date, (44 << 9) | (3 << 5) | primero.dia);
        EXPECT_EQ(f.attrib, primero.lectura ? 33 : 32);
        EXPECT_NE(dos::_dos_findnext(&f), 0u);
        EXPECT_EQ(lee_dos("ETAPA1.001"), primero.contenido);
        for (const gemelo& g : gemelos)
            ::chmod((c / g.host).c_str(), 0644);
    }
}

// Names found only by reading the folder (not in upper case on the host) follow every change
// to it, made from outside or by the machine itself: in a folder untouched for seconds (whose
// listing the machine keeps) and in one changed a moment before (whose listing it must not
// trust, a change in the same tick of the clock leaving the folder's stamps as they were).
TEST_F(Disco, NamesFoundByReadingTheFolderFollowEveryChange) {
    struct caso {
        const char* que;
        std::vector<std::pair<std::string, std::string>> antes; // host name, contents
        const char* mirado;                                     // looked up before the change
        std::function<void(const fs::path&, const std::string&)> cambio; // host folder, DOS folder
        const char* buscado;
        std::string lee;                  // what `buscado` reads after the change
        std::vector<std::string> listado; // what "*.*" finds then
        std::string escrito;              // the host file a write to `buscado` then lands in
    };
    const std::vector<caso> casos = {
        {"a file made outside",
         {},
         "NUEVO.ICC",
         [](const fs::path& d, const std::string&) { escribe(d / "nuevo.icc", "n"); },
         "NUEVO.ICC",
         "n",
         {"NUEVO.ICC 32"},
         "nuevo.icc"},
        {"an upper-case file made outside",
         {},
         "GRANDE.ICC",
         [](const fs::path& d, const std::string&) { escribe(d / "GRANDE.ICC", "G"); },
         "GRANDE.ICC",
         "G",
         {"GRANDE.ICC 32"},
         "GRANDE.ICC"},
        {"a file deleted outside",
         {{"viejo.icc", "v"}},
         "VIEJO.ICC",
         [](const fs::path& d, const std::string&) { fs::remove(d / "viejo.icc"); },
         "VIEJO.ICC",
         "<null>",
         {},
         "VIEJO.ICC"},
        {"a file renamed outside",
         {{"a.icc", "a"}},
         "B.ICC",
         [](const fs::path& d, const std::string&) { fs::rename(d / "a.icc", d / "b.icc"); },
         "B.ICC",
         "a",
         {"B.ICC 32"},
         "b.icc"},
        {"a case twin made outside",
         {{"gemelo.icc", "g"}},
         "GEMELO.ICC",
         [](const fs::path& d, const std::string&) { escribe(d / "Gemelo.icc", "G"); },
         "GEMELO.ICC",
         "G",
         {"GEMELO.ICC 32"},
         "Gemelo.icc"},
        {"the folder replaced outside",
         {{"otro.icc", "1"}},
         "OTRO.ICC",
         [](const fs::path& d, const std::string&) {
             fs::rename(d, d.string() + ".antes");
             escribe(d / "otro.icc", "2");
         },
         "OTRO.ICC",
         "2",
         {"OTRO.ICC 32"},
         "otro.icc"},
        {"a file the machine deleted",
         {{"borra.icc", "b"}},
         "BORRA.ICC",
         [](const fs::path&, const std::string& dos) {
             ASSERT_EQ(dos::unlink((dos + "BORRA.ICC").c_str()), 0);
         },
         "BORRA.ICC",
         "<null>",
         {},
         "BORRA.ICC"},
        {"a file the machine wrote",
         {},
         "HECHO.ICC",
         [](const fs::path&, const std::string& dos) {
             ASSERT_EQ(reemplaza((dos + "HECHO.ICC").c_str(), "h"), dos::escritura::bien);
         },
         "HECHO.ICC",
         "h",
         {"HECHO.ICC 32"},
         "HECHO.ICC"},
        {"a file the machine made and deleted, as a dialog's dump",
         {{"queda.icc", "q"}},
         "QUEDA.ICC",
         [](const fs::path&, const std::string& dos) {
             std::FILE* f = dos::fopen((dos + "VOLCADO.TMP").c_str(), "wbx");
             ASSERT_NE(f, nullptr);
             std::fclose(f);
             ASSERT_EQ(dos::unlink((dos + "VOLCADO.TMP").c_str()), 0);
         },
         "VOLCADO.TMP",
         "<null>",
         {"QUEDA.ICC 32"},
         "VOLCADO.TMP"},
        {"a case twin the machine deleted, the other one left",
         {{"DOBLE.ICC", "D"}, {"doble.icc", "d"}},
         "NADA.ICC",
         [](const fs::path&, const std::string& dos) {
             ASSERT_EQ(dos::unlink((dos + "DOBLE.ICC").c_str()), 0);
         },
         "DOBLE.ICC",
         "d",
         {"DOBLE.ICC 32"},
         "doble.icc"},
        {"a file made outside after one the machine made",
         {},
         "FUERA.ICC",
         [](const fs::path& d, const std::string& dos) {
             ASSERT_EQ(reemplaza((dos + "PROPIO.ICC").c_str(), "p"), dos::escritura::bien);
             // A tick of the host's clock later: one within the same tick may go unseen for
             // two seconds, as the machine's listing says.
             std::this_thread::sleep_for(std::chrono::milliseconds(50));
             escribe(d / "fuera.icc", "f");
         },
         "FUERA.ICC",
         "f",
         {"FUERA.ICC 32", "PROPIO.ICC 32"},
         "fuera.icc"},
    };
    auto prepara = [&](const std::string& carpeta) {
        for (std::size_t i = 0; i < casos.size(); ++i) {
            fs::create_directories(c / (carpeta + std::to_string(i)));
            for (const auto& [host, contenido] : casos[i].antes)
                escribe(c / (carpeta + std::to_string(i)) / host, contenido);
        }
    };
    auto prueba = [&](const std::string& carpeta) {
        for (std::size_t i = 0; i < casos.size(); ++i) {
            const caso& k = casos[i];
            SCOPED_TRACE(carpeta + ": " + k.que);
            const fs::path d = c / (carpeta + std::to_string(i));
            const std::string dos = carpeta + std::to_string(i) + "\\";
            lee_dos((dos + k.mirado).c_str());
            k.cambio(d, dos);
            EXPECT_EQ(lee_dos((dos + k.buscado).c_str()), k.lee);
            EXPECT_EQ(busca((dos + "*.*").c_str(), 0), k.listado);
            EXPECT_EQ(reemplaza((dos + k.buscado).c_str(), "escrito"), dos::escritura::bien);
            EXPECT_EQ(lee(d / k.escrito), "escrito");
        }
    };
    prepara("QUIETA");
    const auto hecha = std::chrono::steady_clock::now();
    prepara("RECIEN");
    prueba("RECIEN");
    // Whole seconds of the file system's clock past the folders' last change.
    std::this_thread::sleep_until(hecha + std::chrono::milliseconds(3100));
    prueba("QUIETA");
}

// A file's first bytes read through the disk services follow every change to it, made from
// outside or by the machine itself: in a file untouched for seconds (which the machine reads
// once and keeps) and in one changed a moment before (which it must read again each time).
TEST_F(Disco, AFileReadAgainAndAgainFollowsEveryChange) {
    struct caso {
        const char* que;
        std::function<void(const fs::path&, const std::string&)> cambio; // host file, DOS path
        std::string lee; // what its first six bytes then read as ("<null>": it cannot be opened)
    };
    const std::vector<caso> casos = {
        {"nothing changed", [](const fs::path&, const std::string&) {}, "primer"},
        {"written over outside, the same size",
         [](const fs::path& p, const std::string&) { escribe(p, "otros bytes"); }, "otros "},
        {"cut short outside", [](const fs::path& p, const std::string&) { escribe(p, "cor"); },
         "cor"},
        {"replaced outside by a new file",
         [](const fs::path& p, const std::string&) {
             escribe(p.string() + ".nuevo", "nuevos bytes");
             fs::rename(p.string() + ".nuevo", p);
         },
         "nuevos"},
        {"deleted outside", [](const fs::path& p, const std::string&) { fs::remove(p); }, "<null>"},
        {"replaced by the machine",
         [](const fs::path&, const std::string& dos) {
             ASSERT_EQ(reemplaza(dos.c_str(), "propios bytes"), dos::escritura::bien);
         },
         "propio"},
    };
    const auto lee_seis = [](const std::string& dos) {
        char bytes[6];
        const long n = dos::lee_principio(dos.c_str(), bytes, sizeof bytes);
        return n < 0 ? std::string("<null>") : std::string(bytes, static_cast<std::size_t>(n));
    };
    const auto prepara = [&](const std::string& carpeta) {
        for (std::size_t i = 0; i < casos.size(); ++i)
            escribe(c / carpeta / ("dibujo" + std::to_string(i) + ".icc"), "primeros bytes");
    };
    const auto prueba = [&](const std::string& carpeta) {
        for (std::size_t i = 0; i < casos.size(); ++i) {
            SCOPED_TRACE(carpeta + ": " + casos[i].que);
            const std::string nombre = "dibujo" + std::to_string(i) + ".icc";
            const std::string dos = carpeta + "\\" + nombre;
            ASSERT_EQ(lee_seis(dos), "primer");
            casos[i].cambio(c / carpeta / nombre, dos);
            EXPECT_EQ(lee_seis(dos), casos[i].lee);
        }
    };
    prepara("QUIETA");
    const auto hecha = std::chrono::steady_clock::now();
    prepara("RECIEN");
    prueba("RECIEN");
    // Whole seconds of the file system's clock past the files' last change.
    std::this_thread::sleep_until(hecha + std::chrono::milliseconds(3100));
    prueba("QUIETA");
}

// n with tilde in either case is one letter of DOS names: a new file's host name has it in
// capitals, and a search finds it under either.
TEST_F(Disco, ASmallEnyeBecomesACapitalInANewName) {
    struct caso {
        const char* dos;
        const char* host;
    };
    const caso casos[] = {
        {"a\xA4o.txt", "A\xC3\x91O.TXT"},
        {"\xA4"
         "U",
         "\xC3\x91U"},
        {"X.\xA4\xA4", "X.\xC3\x91\xC3\x91"},
    };
    for (const caso& k : casos) {
        SCOPED_TRACE(k.host);
        EXPECT_EQ(reemplaza(k.dos, "datos"), dos::escritura::bien);
        EXPECT_EQ(lee(c / k.host), "datos");
        std::FILE* f = dos::fopen(k.dos, "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("otros", f);
        std::fclose(f);
        EXPECT_EQ(lee(c / k.host), "otros");
        EXPECT_EQ(nombres(c), std::vector<std::string>{k.host});
        fs::remove(c / k.host);
    }
}

// A pattern whose name is longer than 8 or whose extension is longer than 3 finds nothing,
// not the names its first 8 or 3 characters would match.
TEST_F(Disco, APatternLongerThanEightDotThreeFindsNothing) {
    for (const char* n : {"ABCDEFGH.TXT", "ABCDEFGH", "ETAPA1.001", "E.TXT"})
        escribe(c / n, "x");
    for (const char* patron : {"ABCDEFGHI.*", "ABCDEFGHI", "ABCDEFGH?.*", "ABCDEFGHIJKLMNOP.TXT",
                               "ETAPA1.0012", "ETAPA1.001?", "E.TXTX", "*.TXT?"}) {
        SCOPED_TRACE(patron);
        dos::find_t f;
        EXPECT_NE(dos::_dos_findfirst(patron, dos::A_CARPETA, &f), 0u) << f.name;
    }
    // The longest parts that fit still find their names.
    dos::find_t f;
    ASSERT_EQ(dos::_dos_findfirst("ABCDEFGH.TX?", 0, &f), 0u);
    EXPECT_STREQ(f.name, "ABCDEFGH.TXT");
}

TEST_F(Disco, WildcardsMatchOverEightDotThreeNames) {
    for (const char* n :
         {"ETAPA.001", "etapa1.001", "ETAPA12.001", "ETAPA1.TXT", "OTRO", "LEEME.TXT"})
        escribe(c / n, "x");
    struct caso {
        const char* patron;
        std::vector<std::string> hallados;
    };
    const caso casos[] = {
        {"etapa?.*", {"ETAPA.001", "ETAPA1.001", "ETAPA1.TXT"}},
        {"*.*", {"ETAPA.001", "ETAPA1.001", "ETAPA1.TXT", "ETAPA12.001", "LEEME.TXT", "OTRO"}},
        {"*.txt", {"ETAPA1.TXT", "LEEME.TXT"}},
        {"*", {"OTRO"}},
        {"E*.0?1", {"ETAPA.001", "ETAPA1.001", "ETAPA12.001"}},
        {"?????.*", {"ETAPA.001", "LEEME.TXT", "OTRO"}}, // '?' also meets the padding
        {"ETAPA1.001", {"ETAPA1.001"}},
        {"*.00", {}},
        {"NADA.*", {}},
        {"A.B.C", {}},
    };
    for (const caso& k : casos) {
        SCOPED_TRACE(k.patron);
        std::vector<std::string> v;
        dos::find_t f;
        for (unsigned r = dos::_dos_findfirst(k.patron, dos::A_CARPETA, &f); r == 0;
             r = dos::_dos_findnext(&f))
            v.push_back(f.name);
        EXPECT_EQ(v, k.hallados);
    }
}

TEST_F(Disco, TheListingComesInOrderWithAttributesSizeAndDate) {
    escribe(c / "JUEGOS" / "b.txt", "12345");
    escribe(c / "JUEGOS" / "A.TXT", "");
    escribe(c / "JUEGOS" / ".oculto", "");
    escribe(c / "JUEGOS" / "nombrelargo.txt", "");
    escribe(c / "JUEGOS" / "con espacio", "");
    escribe(c / "JUEGOS" / "\xC3\xB1u.txt", "");
    escribe(c / "JUEGOS" / "etapa1.", ""); // would read as ETAPA1, another file's name
    fs::create_directories(c / "JUEGOS" / "niveles");
    ::chmod((c / "JUEGOS" / "b.txt").c_str(), 0444);
    std::tm t{};
    t.tm_year = 2024 - 1900, t.tm_mon = 2, t.tm_mday = 15, t.tm_hour = 13, t.tm_min = 45,
    t.tm_sec = 31;
    t.tm_isdst = -1;
    const utimbuf cuando{std::mktime(&t), std::mktime(&t)};
    ::utime((c / "JUEGOS" / "b.txt").c_str(), &cuando);

    ASSERT_EQ(dos::chdir("JUEGOS"), 0);
    const std::vector<std::string> con_carpetas = {". 16",     ".. 16",      "A.TXT 32",
                                                   "B.TXT 33", "NIVELES 16", "\xA5U.TXT 32"};
    EXPECT_EQ(busca("*.*", dos::A_CARPETA), con_carpetas);
    EXPECT_EQ(busca("*.*", 0), (std::vector<std::string>{"A.TXT 32", "B.TXT 33", "\xA5U.TXT 32"}));
    EXPECT_EQ(busca("C:\\*.*", dos::A_CARPETA), (std::vector<std::string>{"JUEGOS 16"}));
    EXPECT_EQ(busca("\\JUEGOS\\NIVELES\\*.*", dos::A_CARPETA),
              (std::vector<std::string>{". 16", ".. 16"}));

    dos::find_t f;
    ASSERT_EQ(dos::_dos_findfirst("b.*", 0, &f), 0u);
    EXPECT_EQ(f.size, 5);
    EXPECT_EQ(f.wr_date, (44 << 9) | (3 << 5) | 15);
    EXPECT_EQ(f.wr_time, (13 << 11) | (45 << 5) | 15);
    EXPECT_NE(dos::_dos_findnext(&f), 0u);
    EXPECT_NE(dos::_dos_findnext(&f), 0u); // stays ended
}

TEST_F(Disco, ADateTheEntryCannotHoldIsKeptAtTheNearestEnd) {
    // A directory entry's clock runs from 1980 to 2107 in two-second steps.
    struct caso {
        const char* nombre;
        int ano, mes, dia, hora, minuto, segundo; // the file's time, local
        int ano_dos, mes_dos, dia_dos, hora_dos, minuto_dos, segundo_dos;
    };
    const caso casos[] = {
        {"long before", 1975, 6, 10, 12, 30, 21, 1980, 1, 1, 0, 0, 0},
        {"the last second before", 1979, 12, 31, 23, 59, 59, 1980, 1, 1, 0, 0, 0},
        {"the first second", 1980, 1, 1, 0, 0, 1, 1980, 1, 1, 0, 0, 0},
        {"a day in 1980", 1980, 7, 4, 8, 9, 10, 1980, 7, 4, 8, 9, 10},
        {"a day in 2107", 2107, 3, 4, 5, 6, 8, 2107, 3, 4, 5, 6, 8},
        {"the last day", 2107, 12, 31, 23, 59, 59, 2107, 12, 31, 23, 59, 58},
        {"after", 2108, 3, 1, 10, 0, 0, 2107, 12, 31, 23, 59, 58},
    };
    for (const caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        escribe(c / "F.TXT", "");
        std::tm t{};
        t.tm_year = k.ano - 1900, t.tm_mon = k.mes - 1, t.tm_mday = k.dia, t.tm_hour = k.hora,
        t.tm_min = k.minuto, t.tm_sec = k.segundo;
        t.tm_isdst = -1;
        const utimbuf cuando{std::mktime(&t), std::mktime(&t)};
        ASSERT_EQ(::utime((c / "F.TXT").c_str(), &cuando), 0);
        dos::find_t f;
        ASSERT_EQ(dos::_dos_findfirst("F.TXT", 0, &f), 0u);
        EXPECT_EQ(f.wr_date, ((k.ano_dos - 1980) << 9) | (k.mes_dos << 5) | k.dia_dos);
        EXPECT_EQ(f.wr_time, (k.hora_dos << 11) | (k.minuto_dos << 5) | (k.segundo_dos / 2));
    }
}

TEST_F(Disco, EachRecordCarriesItsOwnSearchAndANewOneStartsAfresh) {
    for (const char* n : {"A.TXT", "B.TXT", "C.TXT"})
        escribe(c / n, "");
    dos::find_t uno, otro;
    ASSERT_EQ(dos::_dos_findfirst("*.TXT", 0, &uno), 0u);
    ASSERT_EQ(dos::_dos_findfirst("*.TXT", 0, &otro), 0u);
    ASSERT_EQ(dos::_dos_findnext(&uno), 0u);
    EXPECT_STREQ(uno.name, "B.TXT");
    EXPECT_STREQ(otro.name, "A.TXT");
    ASSERT_EQ(dos::_dos_findfirst("*.TXT", 0, &uno), 0u);
    EXPECT_STREQ(uno.name, "A.TXT");
    ASSERT_EQ(dos::_dos_findnext(&otro), 0u);
    EXPECT_STREQ(otro.name, "B.TXT");

    dos::find_t nunca{};
    EXPECT_NE(dos::_dos_findnext(&nunca), 0u);

    // A record that starts search after search holds one place in the table of searches:
    // another record's search under way stays.
    ASSERT_EQ(dos::_dos_findfirst("*.TXT", 0, &otro), 0u);
    for (int vez = 0; vez < 10; ++vez)
        ASSERT_EQ(dos::_dos_findfirst("*.TXT", 0, &uno), 0u);
    ASSERT_EQ(dos::_dos_findnext(&otro), 0u);
    EXPECT_STREQ(otro.name, "B.TXT");

    // A search that has reported its last entry holds no host folder open.
    const auto abiertos = [] {
        return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator{});
    };
    const auto antes = abiertos();
    EXPECT_EQ(busca("*.*", dos::A_CARPETA).size(), 3u);
    EXPECT_EQ(abiertos(), antes);
}

TEST_F(Disco, DotDotAtTheRootIsRefused) {
    fs::create_directories(c / "JUEGOS");
    char carpeta[dos::LARGO_CARPETA];
    for (const char* ruta : {"..", "C:\\..", "\\..\\JUEGOS", "JUEGOS\\..\\.."}) {
        SCOPED_TRACE(ruta);
        EXPECT_NE(dos::chdir(ruta), 0);
        EXPECT_EQ(dos::getcurdir(0, carpeta), 0);
        EXPECT_STREQ(carpeta, "");
    }
    EXPECT_EQ(dos::fopen("..\\X.TXT", "wb"), nullptr);
    EXPECT_FALSE(fs::exists(c.parent_path() / "X.TXT"));

    ASSERT_EQ(dos::chdir("JUEGOS\\"), 0);
    ASSERT_EQ(dos::chdir(".."), 0);
    EXPECT_EQ(dos::getcurdir(3, carpeta), 0);
    EXPECT_STREQ(carpeta, "");
}

TEST_F(Disco, DriveAAbsentAndThenPresent) {
    EXPECT_NE(dos::_chdrive(1), 0);
    EXPECT_NE(dos::chdir("a:\\"), 0);
    dos::setdisk(0);
    EXPECT_EQ(dos::getdisk(), 2);
    char carpeta[dos::LARGO_CARPETA];
    EXPECT_NE(dos::getcurdir(1, carpeta), 0);
    EXPECT_NE(dos::getcurdir(2, carpeta), 0); // B: never exists
    dos::find_t f;
    EXPECT_NE(dos::_dos_findfirst("A:\\*.*", dos::A_CARPETA, &f), 0u);

    escribe(a / "datos" / "ETAPA2.001", "diskette");
    con_unidad_a();
    EXPECT_EQ(dos::getdisk(), 2);
    EXPECT_EQ(dos::_chdrive(1), 0);
    EXPECT_EQ(dos::getdisk(), 0);
    EXPECT_EQ(dos::chdir("a:\\"), 0);
    EXPECT_EQ(busca("*.*", dos::A_CARPETA), (std::vector<std::string>{"DATOS 16"}));
    EXPECT_EQ(lee_dos("DATOS\\ETAPA2.001"), "diskette");
    dos::setdisk(2);
    EXPECT_EQ(dos::getdisk(), 2);
    EXPECT_EQ(lee_dos("A:\\DATOS\\..\\DATOS\\ETAPA2.001"), "diskette");
    EXPECT_EQ(busca("a:*.*", dos::A_CARPETA), (std::vector<std::string>{"DATOS 16"}));
    EXPECT_EQ(busca("A:\\DATOS\\*.001", 0), (std::vector<std::string>{"ETAPA2.001 32"}));
    EXPECT_EQ(busca("*.*", dos::A_CARPETA), (std::vector<std::string>{})); // C: is current again
    EXPECT_EQ(dos::_chdrive(2), -1);
    EXPECT_EQ(dos::getdisk(), 2);
}

TEST_F(Disco, EachDriveKeepsItsFolderAndCurrentDirectoryWritesIt) {
    fs::create_directories(c / "JUEGOS" / "EDIT");
    fs::create_directories(a / "DATOS");
    con_unidad_a();
    char ruta[80], corta[30];
    EXPECT_STREQ(current_directory(ruta), "C:\\");
    ASSERT_EQ(dos::chdir("C:\\JUEGOS"), 0);
    EXPECT_STREQ(current_directory(ruta), "C:\\JUEGOS");
    EXPECT_EQ(current_directory(corta), corta);
    EXPECT_STREQ(corta, "C:\\JUEGOS");

    ASSERT_EQ(dos::chdir("a:\\datos\\"), 0); // another drive: its folder, not the current drive
    EXPECT_EQ(dos::getdisk(), 2);
    EXPECT_STREQ(current_directory(ruta), "C:\\JUEGOS");
    EXPECT_STREQ(directorio_de_unidad(1, ruta), "A:\\DATOS");
    ASSERT_EQ(dos::chdir("edit"), 0);
    EXPECT_STREQ(current_directory(ruta), "C:\\JUEGOS\\EDIT");
    dos::setdisk(0);
    EXPECT_STREQ(current_directory(ruta), "A:\\DATOS");
    ASSERT_EQ(dos::chdir("C:..\\."), 0);
    EXPECT_STREQ(directorio_de_unidad(3, ruta), "C:\\JUEGOS");
    EXPECT_NE(dos::chdir("NOHAY"), 0);
    EXPECT_STREQ(current_directory(ruta), "A:\\DATOS");

    maquina::reinicia_unidades(); // every drive back at its root, C: current
    EXPECT_STREQ(current_directory(ruta), "C:\\");
    EXPECT_STREQ(directorio_de_unidad(1, ruta), "A:\\");
}

TEST_F(Disco, ALinkOutOfTheDriveIsNotFollowed) {
    escribe(fuera / "secreto.txt", "secreto");
    escribe(c / "JUEGOS" / "leeme.txt", "dentro");
    fs::create_directory_symlink(fuera, c / "afuera");
    fs::create_symlink(fuera / "secreto.txt", c / "secreto.txt");
    fs::create_symlink(c / "nohay.txt", c / "roto.txt");
    fs::create_directory_symlink(c / "JUEGOS", c / "atajo");
    fs::create_directory_symlink(fuera, c / "JUEGOS" / "arriba");

    EXPECT_NE(dos::chdir("AFUERA"), 0);
    EXPECT_NE(dos::chdir("JUEGOS\\ARRIBA"), 0);
    EXPECT_EQ(lee_dos("SECRETO.TXT"), "<null>");
    EXPECT_EQ(lee_dos("AFUERA\\SECRETO.TXT"), "<null>");
    EXPECT_EQ(dos::fopen("SECRETO.TXT", "wb"), nullptr);
    EXPECT_EQ(dos::fopen("ROTO.TXT", "wb"), nullptr);
    EXPECT_NE(reemplaza("SECRETO.TXT", "pisado"), dos::escritura::bien);
    EXPECT_NE(dos::unlink("SECRETO.TXT"), 0);
    EXPECT_EQ(lee(fuera / "secreto.txt"), "secreto");
    EXPECT_EQ(nombres(fuera), (std::vector<std::string>{"secreto.txt"}));
    EXPECT_EQ(busca("*.*", dos::A_CARPETA), (std::vector<std::string>{"ATAJO 16", "JUEGOS 16"}));

    // Links that stay inside the drive work as the folder or file they lead to.
    EXPECT_EQ(lee_dos("ATAJO\\LEEME.TXT"), "dentro");
    fs::create_symlink(c / "JUEGOS" / "leeme.txt", c / "enlace.txt");
    EXPECT_EQ(reemplaza("ENLACE.TXT", "nuevo"), dos::escritura::bien);
    EXPECT_TRUE(fs::is_symlink(c / "enlace.txt"));
    EXPECT_EQ(lee(c / "JUEGOS" / "leeme.txt"), "nuevo");

    // A folder beside the drive's, whose name begins with the drive folder's own, is outside.
    const fs::path vecina = c.string() + "-vecina";
    escribe(vecina / "secreto.txt", "vecino");
    fs::create_directory_symlink(vecina, c / "vecina");
    EXPECT_NE(dos::chdir("VECINA"), 0);
    EXPECT_EQ(lee_dos("VECINA\\SECRETO.TXT"), "<null>");
    fs::remove_all(vecina);
}

TEST_F(Disco, PathsOfUpToSeventyNineCharacters) {
    fs::path hondo = c;
    std::string dos_hondo = "C:";
    for (int i = 0; i < 8; ++i) {
        hondo /= "AAAAAAAA";
        dos_hondo += "\\AAAAAAAA";
    }
    fs::create_directories(hondo); // C:\ and eight names of eight: 74 characters
    EXPECT_EQ(reemplaza((dos_hondo + "\\A.TX").c_str(), "x"), dos::escritura::bien); // 79
    EXPECT_EQ(reemplaza((dos_hondo + "\\A.TXT").c_str(), "x"),
              dos::escritura::nombre_invalido); // 80
    ASSERT_EQ(dos::chdir(dos_hondo.c_str()), 0);
    EXPECT_EQ(lee_dos("A.TX"), "x");
    EXPECT_EQ(dos::fopen("A.TXT", "wb"), nullptr); // relative, but 80 in full
    EXPECT_EQ(nombres(hondo), (std::vector<std::string>{"A.TX"}));
    char carpeta[dos::LARGO_CARPETA];
    ASSERT_EQ(dos::getcurdir(0, carpeta), 0);
    EXPECT_EQ(std::string("C:\\") + carpeta, dos_hondo);
}

TEST_F(Disco, AReadOnlyFileIsReadButNeverWritten) {
    escribe(c / "ro.txt", "intacto");
    ::chmod((c / "ro.txt").c_str(), 0444);
    EXPECT_EQ(lee_dos("RO.TXT"), "intacto");
    for (const char* modo : {"r+b", "wb", "w+b", "a", "r+"}) {
        SCOPED_TRACE(modo);
        EXPECT_EQ(dos::fopen("RO.TXT", modo), nullptr);
    }
    EXPECT_NE(dos::unlink("RO.TXT"), 0);
    EXPECT_EQ(reemplaza("RO.TXT", "pisado"), dos::escritura::solo_lectura);
    EXPECT_EQ(lee(c / "ro.txt"), "intacto");
    EXPECT_EQ(nombres(c), (std::vector<std::string>{"ro.txt"}));
}

TEST_F(Disco, OpenModesAndFilesThatDoNotOpen) {
    escribe(c / "a.txt", "abc");
    fs::create_directories(c / "JUEGOS");
    for (const char* modo : {"rb", "r+b", "wb", "w+b", "r", "w", "ab"}) {
        SCOPED_TRACE(modo);
        EXPECT_EQ(dos::fopen("JUEGOS", modo), nullptr);
        EXPECT_EQ(dos::fopen("C:\\", modo), nullptr);
    }
    for (const char* modo : {"", "x", "rr", "r++", "bw"}) {
        SCOPED_TRACE(modo);
        EXPECT_EQ(dos::fopen("A.TXT", modo), nullptr);
    }
    EXPECT_EQ(dos::fopen("NOHAY.TXT", "rb"), nullptr);
    EXPECT_EQ(dos::fopen("NOHAY.TXT", "r+b"), nullptr);
    EXPECT_EQ(dos::fopen("A.TXT\\", "rb"), nullptr);
    EXPECT_EQ(dos::fopen("A.TXT\\.", "rb"), nullptr);
    EXPECT_EQ(dos::fopen(nullptr, "rb"), nullptr);
    EXPECT_EQ(nombres(c), (std::vector<std::string>{"JUEGOS", "a.txt"}));

    std::FILE* f = dos::fopen("JUEGOS\\..\\a.txt", "r+b");
    ASSERT_NE(f, nullptr);
    std::fputc('X', f);
    std::fclose(f);
    EXPECT_EQ(lee(c / "a.txt"), "Xbc");
    f = dos::fopen("A.TXT", "ab");
    ASSERT_NE(f, nullptr);
    std::fputc('d', f);
    std::fclose(f);
    EXPECT_EQ(lee(c / "a.txt"), "Xbcd");
}

TEST_F(Disco, UnlinkRemovesFilesAndNothingElse) {
    escribe(c / "JUEGOS" / "b.tmp", "");
    EXPECT_EQ(dos::unlink("juegos\\B.TMP"), 0);
    EXPECT_NE(dos::unlink("JUEGOS\\B.TMP"), 0);
    EXPECT_NE(dos::unlink("JUEGOS"), 0);
    EXPECT_NE(dos::unlink("C:\\"), 0);
    EXPECT_TRUE(fs::is_directory(c / "JUEGOS"));
    EXPECT_TRUE(fs::is_empty(c / "JUEGOS"));
}

TEST_F(Disco, ReplacingAFolderOrInAMissingFolderIsRefused) {
    fs::create_directories(c / "etapa1.001");
    EXPECT_EQ(reemplaza("ETAPA1.001", "x"), dos::escritura::es_carpeta);
    EXPECT_EQ(reemplaza("C:\\", "x"), dos::escritura::es_carpeta);
    EXPECT_EQ(reemplaza("ETAPA1.001\\", "x"), dos::escritura::es_carpeta);
    EXPECT_EQ(reemplaza("NOHAY\\ETAPA1.001", "x"), dos::escritura::sin_unidad);
    EXPECT_EQ(dos::reemplaza_archivo_host((c / "etapa1.001").c_str(), "x", 1),
              dos::escritura::es_carpeta);
    EXPECT_EQ(dos::reemplaza_archivo("VACIO.001", nullptr, 0), dos::escritura::bien);
    EXPECT_EQ(lee(c / "VACIO.001"), "");
    EXPECT_EQ(nombres(c), (std::vector<std::string>{"VACIO.001", "etapa1.001"}));
    EXPECT_TRUE(fs::is_empty(c / "etapa1.001"));
}

TEST_F(Disco, ReplacingKeepsTheFilesPermissions) {
    escribe(c / "ETAPA1.001", "viejo");
    ::chmod((c / "ETAPA1.001").c_str(), 0640);
    ASSERT_EQ(reemplaza("ETAPA1.001", std::string(520, '\0')), dos::escritura::bien);
    struct stat st {};
    ASSERT_EQ(::stat((c / "ETAPA1.001").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(st.st_size, 520);
}

// The write runs in a child whose file size limit makes the disk "full" part-way.
dos::escritura con_disco_lleno(const char* ruta, std::size_t largo) {
    const pid_t hijo = ::fork();
    if (hijo == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limite{100, 100};
        ::setrlimit(RLIMIT_FSIZE, &limite);
        const std::string datos(largo, 'N');
        ::_exit(static_cast<int>(dos::reemplaza_archivo(ruta, datos.data(), datos.size())));
    }
    int estado = 0;
    ::waitpid(hijo, &estado, 0);
    return WIFEXITED(estado) ? static_cast<dos::escritura>(WEXITSTATUS(estado))
                             : dos::escritura::fallo;
}

TEST_F(Disco, OnAFullDiskTheOldFileStaysAndNoTemporaryIsLeft) {
    escribe(c / "etapa1.001", "viejo");
    EXPECT_EQ(con_disco_lleno("ETAPA1.001", 520), dos::escritura::sin_espacio);
    EXPECT_EQ(lee(c / "etapa1.001"), "viejo");
    EXPECT_EQ(con_disco_lleno("ETAPA2.001", 520), dos::escritura::sin_espacio);
    EXPECT_EQ(con_disco_lleno("ETAPA3.001", 50), dos::escritura::bien); // under the limit
    EXPECT_EQ(nombres(c), (std::vector<std::string>{"ETAPA3.001", "etapa1.001"}));
}

// -------- failures injected into the safe write --------

// This test program stands in for the C library's open and rename: every call passes
// through, but for the one failure a test asks for.
namespace fallo {
bool sin_anonimos = false;  // unnamed temporary files refused, as on vfat or NFS
bool sin_renombrar = false; // the rename over the old name fails
} // namespace fallo

} // namespace

extern "C" int open(const char* ruta, int banderas, ...) {
    mode_t modo = 0;
    if ((banderas & O_CREAT) != 0 || (banderas & O_TMPFILE) == O_TMPFILE) {
        va_list va;
        va_start(va, banderas);
        modo = static_cast<mode_t>(va_arg(va, int));
        va_end(va);
    }
    if (fallo::sin_anonimos && (banderas & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return ::openat(AT_FDCWD, ruta, banderas, modo);
}

extern "C" int rename(const char* de, const char* a) noexcept {
    if (fallo::sin_renombrar) {
        errno = EIO;
        return -1;
    }
    return ::renameat(AT_FDCWD, de, AT_FDCWD, a);
}

namespace {

// Without unnamed temporary files the save writes a named one in its place. Whichever step
// fails, the folder holds the old stage byte for byte and nothing else; a stage written
// whole keeps its mode (0664 stays 0664 under umask 022).
TEST_F(Disco, EveryWayOfWritingLeavesOnlyTheOldOrTheNewStage) {
    struct caso {
        const char* que;
        bool sin_anonimos, sin_renombrar, lleno;
        dos::escritura resultado;
    };
    const caso casos[] = {
        {"unnamed file, written", false, false, false, dos::escritura::bien},
        {"unnamed file, the rename fails", false, true, false, dos::escritura::fallo},
        {"named file, written", true, false, false, dos::escritura::bien},
        {"named file, the rename fails", true, true, false, dos::escritura::fallo},
        {"named file, past a file-size limit", true, false, true, dos::escritura::sin_espacio},
    };
    const std::string viejo = "viejo", nuevo(520, 'N');
    const mode_t mascara = ::umask(022);
    for (const caso& k : casos) {
        SCOPED_TRACE(k.que);
        escribe(c / "ETAPA1.001", viejo);
        ::chmod((c / "ETAPA1.001").c_str(), 0664);
        fallo::sin_anonimos = k.sin_anonimos;
        fallo::sin_renombrar = k.sin_renombrar;
        const dos::escritura r =
            k.lleno ? con_disco_lleno("ETAPA1.001", nuevo.size()) : reemplaza("ETAPA1.001", nuevo);
        fallo::sin_anonimos = fallo::sin_renombrar = false;
        EXPECT_EQ(r, k.resultado);
        EXPECT_EQ(lee(c / "ETAPA1.001"), r == dos::escritura::bien ? nuevo : viejo);
        EXPECT_EQ(nombres(c), std::vector<std::string>{"ETAPA1.001"});
        struct stat st {};
        ASSERT_EQ(::stat((c / "ETAPA1.001").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0664u);
    }
    ::umask(mascara);
}

// -------- a small file system of the test's own --------

int falla(bool bien, const char* que) {
    if (!bien) std::fprintf(stderr, "failed: %s\n", que);
    return bien ? 0 : 1;
}

// Runs `prueba` in a child with drive C: on a small ext2 file system, mounted in a mount
// namespace of the child's own so that it goes with the child. Its inodes of 128 bytes keep
// whole seconds, as FAT's two-second clock would. What failed is on the child's standard
// error; the result is the number of failed checks.
int en_disco_pequeno(const fs::path& carpeta, const std::function<int(const fs::path&)>& prueba) {
    const fs::path imagen = carpeta / "disco.img", punto = carpeta / "montado";
    fs::create_directories(punto);
    std::ofstream(imagen).close();
    fs::resize_file(imagen, 256 * 1024);
    const std::string mkfs =
        "mkfs.ext2 -q -F -I 128 -b 1024 '" + imagen.string() + "' >/dev/null 2>&1";
    if (std::system(mkfs.c_str()) != 0) return falla(false, "mkfs.ext2");
    const pid_t hijo = ::fork();
    if (hijo == 0) {
        const std::string monta =
            "mount -o loop '" + imagen.string() + "' '" + punto.string() + "'";
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            std::system(monta.c_str()) != 0)
            ::_exit(falla(false, "the mount"));
        ::setenv("QUORREL_C", punto.c_str(), 1);
        maquina::reinicia_unidades();
        ::_exit(prueba(punto));
    }
    int estado = 0;
    ::waitpid(hijo, &estado, 0);
    return WIFEXITED(estado) ? WEXITSTATUS(estado) : 128 + WTERMSIG(estado);
}

// A disk really full (ENOSPC, not only a file-size limit) is a full disk: the old stage stays
// and nothing is left beside it.
TEST_F(Disco, ARealFullDiskIsAFullDisk) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a file system of the test's own needs root";
    EXPECT_EQ(en_disco_pequeno(
                  fuera,
                  [](const fs::path& d) {
                      const std::string viejo(520, 'V');
                      int n = falla(reemplaza("ETAPA1.001", viejo) == dos::escritura::bien,
                                    "the first save");
                      // Filled to the last byte, the superuser's blocks too.
                      const int relleno = ::open((d / "relleno").c_str(), O_WRONLY | O_CREAT, 0644);
                      const std::string trozo(4096, 'x');
                      for (std::size_t largo = trozo.size(); largo > 0;)
                          if (::write(relleno, trozo.data(), largo) <= 0) largo /= 2;
                      ::close(relleno);
                      n += falla(reemplaza("ETAPA1.001", std::string(520, 'N')) ==
                                     dos::escritura::sin_espacio,
                                 "the disk is full");
                      n += falla(lee(d / "ETAPA1.001") == viejo, "the old stage stays");
                      n += falla(nombres(d) == std::vector<std::string>{"ETAPA1.001", "lost+found",
                                                                        "relleno"},
                                 "nothing is left beside it");
                      return n;
                  }),
              0);
}

// A listing read in the same tick of the file system's clock as the folder's last change is
// not kept: a rename within that tick leaves every stamp of the folder as it was.
TEST_F(Disco, AListingReadInTheTickOfAChangeIsNotKept) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a file system of the test's own needs root";
    EXPECT_EQ(en_disco_pequeno(fuera,
                               [](const fs::path& d) {
                                   // At the start of a whole second, so the steps share it.
                                   timespec ahora{};
                                   ::clock_gettime(CLOCK_REALTIME, &ahora);
                                   ::usleep(static_cast<useconds_t>(
                                       (1000000000 - ahora.tv_nsec) / 1000 + 20000));
                                   escribe(d / "a.icc", "a");
                                   int n = falla(lee_dos("B.ICC") == "<null>", "no B.ICC yet");
                                   fs::rename(d / "a.icc", d / "b.icc");
                                   n += falla(lee_dos("B.ICC") == "a", "B.ICC after the rename");
                                   return n;
                               }),
              0);
}

// A stage being saved again and again, killed at random moments: the stage is always the
// old or the new one, whole, and whatever a kill left behind goes with the next save.
TEST_F(Disco, AKilledSaveLeavesTheStageWholeAndTheNextClearsWhatIsLeft) {
    const std::string viejo(520, 'V'), nuevo(520, 'N');
    ASSERT_EQ(reemplaza("ETAPA1.001", viejo), dos::escritura::bien);
    unsigned semilla = 12345;
    int sobrantes = 0;
    for (int vuelta = 0; vuelta < 150; ++vuelta) {
        const pid_t hijo = ::fork();
        ASSERT_GE(hijo, 0);
        if (hijo == 0)
            for (;;) {
                reemplaza("ETAPA1.001", nuevo);
                reemplaza("ETAPA1.001", viejo);
            }
        ::usleep(static_cast<useconds_t>(::rand_r(&semilla) % 3000));
        ::kill(hijo, SIGKILL);
        ::waitpid(hijo, nullptr, 0);
        const std::string queda = lee(c / "ETAPA1.001");
        ASSERT_TRUE(queda == viejo || queda == nuevo) << "round " << vuelta << ": " << queda.size();
        sobrantes += static_cast<int>(nombres(c).size()) - 1;
        ASSERT_EQ(reemplaza("ETAPA1.001", viejo), dos::escritura::bien);
        ASSERT_EQ(nombres(c), std::vector<std::string>{"ETAPA1.001"}) << "round " << vuelta;
    }
    std::printf("kills that left a temporary file until the next save: %d of 150\n", sobrantes);
}

// Of the program's temporary names, those of an ended process of this host and those older
// than a minute go; a young one of a running process or of another host may be a save under
// way, and nothing else in the folder is touched.
TEST_F(Disco, SavingRemovesOnlyTheTemporariesNoOneIsWritingAnyMore) {
    char host[256] = "";
    ::gethostname(host, sizeof host - 1);
    const pid_t acabado = ::fork();
    if (acabado == 0) ::_exit(0);
    ::waitpid(acabado, nullptr, 0);
    const std::string de_acabado =
        ".quorrel-" + std::string(host) + "-" + std::to_string(acabado) + "-1";
    const std::string de_vivo =
        ".quorrel-" + std::string(host) + "-" + std::to_string(::getpid()) + "-1";
    const utimbuf antes{std::time(nullptr) - 120, std::time(nullptr) - 120};
    for (const std::string& n :
         {std::string(".quorrel-viejo"), std::string(".quorrel-otro-1-1"), de_acabado, de_vivo,
          std::string(".oculto"), std::string("OTRO.TMP")})
        escribe(c / n, "x");
    fs::create_directories(c / ".quorrel-carpeta");
    for (const char* n : {".quorrel-viejo", ".oculto", "OTRO.TMP", ".quorrel-carpeta"})
        ::utime((c / n).c_str(), &antes);
    ASSERT_EQ(reemplaza("ETAPA1.001", "etapa"), dos::escritura::bien);
    std::vector<std::string> quedan = {".oculto", ".quorrel-carpeta", ".quorrel-otro-1-1",
                                       de_vivo,   "ETAPA1.001",       "OTRO.TMP"};
    std::sort(quedan.begin(), quedan.end());
    EXPECT_EQ(nombres(c), quedan);
}

TEST_F(Disco, ModeWbxOnlyCreatesAFreeName) {
    escribe(c / "HAY.TMP", "suyo");
    EXPECT_EQ(dos::fopen("hay.tmp", "wbx"), nullptr);
    EXPECT_EQ(lee(c / "HAY.TMP"), "suyo");
    std::FILE* f = dos::fopen("nuevo.tmp", "wbx");
    ASSERT_NE(f, nullptr);
    std::fputc('n', f);
    std::fclose(f);
    EXPECT_EQ(lee(c / "NUEVO.TMP"), "n");
    EXPECT_EQ(dos::fopen("nuevo.tmp", "rbx"), nullptr); // only a new file for writing
}

// A host file (a stage dropped on the screen) as a DOS path of drive C:, only when DOS can reach
// that very file there.
TEST_F(Disco, AHostFileIsADosPathOnlyWhenDosReachesItInDriveC) {
    escribe(c / "ETAPA1.DAT", "1");
    escribe(c / "sub" / "etapa2.dat", "2");
    escribe(fuera / "ETAPA3.DAT", "3");
    escribe(c / "nombre_largo.dat", "4");
    escribe(c / ".oculta", "5");
    escribe(c / "ETAPA4.DAT", "6");
    escribe(c / "etapa4.dat", "7");
    fs::create_symlink(fuera / "ETAPA3.DAT", c / "ENLACE.DAT");
    fs::create_symlink(c / "sub" / "etapa2.dat", fuera / "DENTRO.DAT");
    const struct {
        fs::path host;
        const char* dos; // null: not in drive C:
    } casos[] = {
        {c / "ETAPA1.DAT", "C:\\ETAPA1.DAT"},
        {c / "sub" / "etapa2.dat", "C:\\SUB\\ETAPA2.DAT"},
        {c / "sub" / ".." / "ETAPA1.DAT", "C:\\ETAPA1.DAT"},
        {fuera / "DENTRO.DAT", "C:\\SUB\\ETAPA2.DAT"}, // a link from outside to a file inside
        {fuera / "ETAPA3.DAT", nullptr},
        {c / "ENLACE.DAT", nullptr}, // a link inside to a file outside
        {c / "nombre_largo.dat", nullptr},
        {c / ".oculta", nullptr},
        {c / "ETAPA4.DAT", "C:\\ETAPA4.DAT"},
        {c / "etapa4.dat", nullptr}, // DOS reaches its twin in upper case
        {c / "sub", nullptr},
        {c / "NADA.DAT", nullptr},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.host.string());
        char ruta[dos::LARGO_COMPLETA] = "x";
        EXPECT_EQ(maquina::ruta_dos_de_host(k.host.string(), ruta), k.dos != nullptr);
        EXPECT_STREQ(ruta, k.dos != nullptr ? k.dos : "");
    }
}

// The program's own pictures: the current folder's, else the template folder's (only once the
// program asks for it, and only for a bare name), read-only.
TEST_F(Disco, OwnFilesComeFromTheTemplateFolderOnlyWhereDriveCHasNone) {
    const fs::path plantilla = maquina::carpeta_plantilla();
    ASSERT_EQ(plantilla, fs::canonical(fs::path(QUORREL_BUILD) / "share/quorrel-editor/etapas"));
    auto contenido = [](std::FILE* f) {
        std::string s;
        if (f == nullptr) return std::string("<null>");
        for (int ch = std::fgetc(f); ch != EOF; ch = std::fgetc(f))
            s += static_cast<char>(ch);
        std::fclose(f);
        return s;
    };
    EXPECT_EQ(contenido(dos::abre_propio("hojas.icc")), "<null>") << "not asked for yet";
    maquina::usa_plantilla();
    const std::string hojas = lee(plantilla / "hojas.icc");
    ASSERT_FALSE(hojas.empty());
    EXPECT_EQ(contenido(dos::abre_propio("hojas.icc")), hojas);
    EXPECT_EQ(contenido(dos::abre_propio("HOJAS.ICC")), hojas);
    EXPECT_EQ(contenido(dos::abre_propio("ninguno")), "<null>");
    for (const char* camino : {"C:\\hojas.icc", "SUB\\hojas.icc", "..\\hojas.icc", "/hojas.icc"})
        EXPECT_EQ(contenido(dos::abre_propio(camino)), "<null>") << camino;
    escribe(c / "hojas.icc", "propia");
    EXPECT_EQ(contenido(dos::abre_propio("hojas.icc")), "propia") << "drive C:'s own wins";
}

TEST(DiscoAjustes, ASettingThatNamesNoFolderEndsWithStatus2) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ::setenv("QUORREL_C", "/no/hay/tal/carpeta", 1);
            maquina::reinicia_unidades();
        },
        ::testing::ExitedWithCode(2), "QUORREL_C");
    const ayuda::carpeta_temporal temporal("disco-c");
    const fs::path& c = temporal.ruta();
    escribe(c / "archivo", "");
    EXPECT_EXIT(
        {
            ::setenv("QUORREL_C", c.c_str(), 1);
            ::setenv("QUORREL_A", (c / "archivo").c_str(), 1);
            maquina::reinicia_unidades();
        },
        ::testing::ExitedWithCode(2), "QUORREL_A");
}

} // namespace
