// The install: into a temporary prefix, the program, the template stage folder, the desktop
// entry and the stage MIME type (each valid for the desktop's own tools), the icons and the
// manual pages; the installed editor run from an empty folder; the uninstall, which leaves the
// prefix as it was. And `make run`, which builds no test.
#include "platform/backends/headless/archivo_png.h"

#include "ayuda.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

// Runs a shell command; its exit status, with standard output and error in `salida`.
int ejecuta(const std::string& orden, std::string& salida) {
    std::FILE* p = popen(("(" + orden + ") 2>&1").c_str(), "r");
    if (p == nullptr) return -1;
    salida.clear();
    for (int c; (c = std::fgetc(p)) != EOF;)
        salida += static_cast<char>(c);
    const int estado = pclose(p);
    return WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
}

// Every file and folder below `raiz`, folders with a final slash.
std::set<std::string> arbol(const fs::path& raiz) {
    std::set<std::string> todo;
    for (const auto& e : fs::recursive_directory_iterator(raiz))
        todo.insert(fs::relative(e.path(), raiz).string() + (e.is_directory() ? "/" : ""));
    return todo;
}

class Instalacion : public ::testing::Test {
  protected:
    const ayuda::carpeta_temporal temporal_{"quorrel_instalacion"};
    const fs::path& carpeta = temporal_.ruta();
    fs::path prefijo = carpeta / "prefijo"; // a test may install elsewhere
    const fs::path lista = carpeta / "instalado.txt";

    // Installs as `make install` does, keeping its list (the files, then the folders made).
    // The install writes its lists into the build folder: two runs of the suite on one build
    // take turns, so each copies its own.
    void instala(const std::string& antes = "") {
        const std::string orden =
            antes + "cmake --install '" QUORREL_BUILD "' --prefix '" + prefijo.string() +
            "' && { cat '" QUORREL_BUILD "/install_manifest.txt'; echo; cat '" QUORREL_BUILD
            "/carpetas_nuevas.txt'; } >'" +
            lista.string() + "'";
        std::string salida;
        ASSERT_EQ(ejecuta("flock '" QUORREL_BUILD "/install_manifest.lock' sh -c \"" + orden + "\"",
                          salida),
                  0)
            << salida;
    }
};

TEST_F(Instalacion, InstallsWhatTheDesktopExpectsAndUninstallLeavesThePrefixAsItWas) {
    // A file of someone else's in a shared folder, which the uninstall must leave.
    fs::create_directories(prefijo / "share/applications");
    std::ofstream(prefijo / "share/applications/otro.desktop") << "[Desktop Entry]\n";
    const std::set<std::string> antes = arbol(prefijo);
    instala();
    std::string salida;

    const fs::path escritorio = prefijo / "share/applications/quorrel-editor.desktop";
    EXPECT_EQ(ejecuta("desktop-file-validate '" + escritorio.string() + "'", salida), 0) << salida;
    EXPECT_EQ(salida, "");
    std::ifstream entrada(escritorio);
    const std::string texto((std::istreambuf_iterator<char>(entrada)), {});
    EXPECT_NE(texto.find("\nExec=quoredit %f\n"), std::string::npos) << texto;
    EXPECT_NE(texto.find("\nMimeType=application/x-quorrel-etapa;\n"), std::string::npos);

    // The stage type, known once the install has refreshed the prefix's databases: any name
    // the open tool lists, whatever its case; and this editor opens it.
    const std::string xdg = "XDG_DATA_HOME='" + (prefijo / "share").string() +
                            "' XDG_DATA_DIRS=/usr/share xdg-mime query ";
    for (const char* nombre : {"ETAPA1.DAT", "etapa2.001", "Etapa_.Res", "notas.txt"}) {
        std::ofstream(carpeta / nombre) << std::string(520, '\0');
        ASSERT_EQ(
            ejecuta(xdg + "filetype '" + (carpeta / nombre).string() + "' 2>/dev/null", salida), 0);
        const bool etapa = std::string(nombre) != "notas.txt";
        EXPECT_EQ(salida == "application/x-quorrel-etapa\n", etapa) << nombre << ": " << salida;
    }
    ASSERT_EQ(ejecuta(xdg + "default application/x-quorrel-etapa 2>/dev/null", salida), 0);
    EXPECT_EQ(salida, "quorrel-editor.desktop\n");

    // Both manual pages stand on their own and name the folders under this prefix.
    const struct {
        const char* pagina;
        std::vector<std::string> partes;
    } paginas[] = {
        {"quoredit.6",
         {"QUORREL_SCRIPT", "EXIT STATUS", "ETAPA_.RES", "XDG_DATA_HOME", "Disco Duro",
          "quoredit [STAGE]", prefijo.string() + "/share/quorrel-editor/etapas"}},
        {"etapa.6",
         {"desde-texto", "revisa", "EXIT STATUS", "textconv",
          prefijo.string() + "/share/quorrel-editor/etapas"}},
    };
    for (const auto& p : paginas) {
        SCOPED_TRACE(p.pagina);
        const std::string man =
            "MANWIDTH=200 man -l '" + (prefijo / "share/man/man6" / p.pagina).string() + "'";
        EXPECT_EQ(ejecuta(man + " 2>&1 >/dev/null", salida), 0);
        EXPECT_EQ(salida, "") << "man reports faults in the page";
        EXPECT_EQ(ejecuta(man + " 2>/dev/null", salida), 0);
        for (const std::string& parte : p.partes)
            EXPECT_NE(salida.find(parte), std::string::npos) << parte;
        EXPECT_EQ(salida.find("README"), std::string::npos) << "sends the reader elsewhere";
    }
    EXPECT_TRUE(fs::is_regular_file(prefijo / "bin/quoredit"));
    EXPECT_TRUE(fs::is_regular_file(prefijo / "bin/etapa"));
    for (const char* propio : {"letras.fcc", "hojas.icc", "ETAPA1.DAT", "ETAPA2.DAT"})
        EXPECT_TRUE(fs::is_regular_file(prefijo / "share/quorrel-editor/etapas" / propio))
            << propio;

    // Each icon is the creature's 32 x 32 picture, every pixel repeated scale x scale times.
    png::imagen base;
    ASSERT_EQ(png::lee((prefijo / "share/icons/hicolor/32x32/apps/quorrel-editor.png").string(),
                       base, 32, 32),
              "");
    for (int escala : {2, 4}) {
        const int lado = 32 * escala;
        const std::string tam = std::to_string(lado) + "x" + std::to_string(lado);
        png::imagen img;
        ASSERT_EQ(
            png::lee((prefijo / "share/icons/hicolor" / tam / "apps/quorrel-editor.png").string(),
                     img, lado, lado),
            "");
        int distintos = 0;
        for (int y = 0; y < lado; ++y)
            for (int x = 0; x < lado; ++x)
                distintos += img.pixeles[static_cast<std::size_t>(y * lado + x)] !=
                             base.pixeles[static_cast<std::size_t>(y / escala * 32 + x / escala)];
        EXPECT_EQ(distintos, 0) << tam;
    }

    ASSERT_EQ(
        ejecuta("sh '" QUORREL_SOURCE "/scripts/uninstall.sh' '" + lista.string() + "'", salida), 0)
        << salida;
    EXPECT_NE(salida.find("removed " + (prefijo / "bin/quoredit").string() + "\n"),
              std::string::npos)
        << salida;
    EXPECT_NE(salida.find("removed " + (prefijo / "share/mime").string() + "/\n"),
              std::string::npos)
        << "the folders it made, once empty";
    EXPECT_EQ(arbol(prefijo), antes);
}

// Staged under DESTDIR, the install touches no database: those belong to the system it goes to.
TEST_F(Instalacion, UnderDestdirNoDatabaseIsRefreshed) {
    prefijo = "/opt/quorrel";
    instala("DESTDIR='" + (carpeta / "raiz").string() + "' ");
    const fs::path instalado = carpeta / "raiz/opt/quorrel";
    EXPECT_TRUE(fs::is_regular_file(instalado / "share/mime/packages/quorrel-editor.xml"));
    EXPECT_FALSE(fs::exists(instalado / "share/mime/mime.cache"));
    EXPECT_FALSE(fs::exists(instalado / "share/applications/mimeinfo.cache"));
}

// Run from an empty folder, the installed editor shows the installed pictures exactly as when
// they lie in its stage folder, says nothing about them, and opens a stage named on its command
// line as the installed etapa tool draws it.
TEST_F(Instalacion, TheInstalledEditorWorksFromAnEmptyFolder) {
    instala();
    const fs::path vacia = carpeta / "vacia", con_dibujos = carpeta / "con_dibujos";
    fs::create_directories(vacia);
    fs::create_directories(con_dibujos);
    for (const auto& e : fs::directory_iterator(prefijo / "share/quorrel-editor/etapas"))
        if (e.path().extension() != ".DAT")
            fs::copy_file(e.path(), con_dibujos / e.path().filename());
    auto corre = [&](const std::string& ajustes, const std::string& argumento, const fs::path& foto,
                     std::string& errores) {
        std::ofstream(carpeta / "guion")
            << "wait 5\nshot " << foto.string() << "\nkey esc\nkey enter\n";
        return ejecuta("cd '" + vacia.string() + "' && env -u QUORREL_C HOME='" + carpeta.string() +
                           "' QUORREL_VIDEO=headless QUORREL_SCRIPT='" +
                           (carpeta / "guion").string() + "' " + ajustes + " '" +
                           (prefijo / "bin/quoredit").string() + "' " + argumento +
                           " 2>&1 >/dev/null",
                       errores);
    };
    std::string errores;
    ASSERT_EQ(corre("QUORREL_C=.", "", carpeta / "vacia.png", errores), 0) << errores;
    EXPECT_EQ(errores, "") << "the template serves: no word about missing pictures";
    ASSERT_EQ(
        corre("QUORREL_C='" + con_dibujos.string() + "'", "", carpeta / "propios.png", errores), 0)
        << errores;
    const ayuda::foto desde_plantilla(carpeta / "vacia.png"), propios(carpeta / "propios.png");
    EXPECT_EQ(desde_plantilla.region(0, 420, 639, 479), propios.region(0, 420, 639, 479));
    EXPECT_GT(desde_plantilla.distintos(20, 440, 571, 471, 7), 5000) << "the tools' pictures";

    // quoredit STAGE: its folder is drive C:, its grid what etapa png draws of it.
    const fs::path etapa = carpeta / "mias/ETAPA1.DAT";
    fs::create_directories(etapa.parent_path());
    fs::copy_file(prefijo / "share/quorrel-editor/etapas/ETAPA1.DAT", etapa);
    ASSERT_EQ(corre("", "'" + etapa.string() + "'", carpeta / "etapa.png", errores), 0) << errores;
    EXPECT_EQ(errores, "");
    std::string salida;
    ASSERT_EQ(ejecuta("'" + (prefijo / "bin/etapa").string() + "' png '" + etapa.string() + "' '" +
                          (carpeta / "dibujada.png").string() + "'",
                      salida),
              0)
        << salida;
    png::imagen dibujada;
    ASSERT_EQ(png::lee((carpeta / "dibujada.png").string(), dibujada, 640, 416), "");
    png::imagen editor;
    ASSERT_EQ(png::lee((carpeta / "etapa.png").string(), editor, 640, 480), "");
    int distintos = 0;
    for (std::size_t i = 0; i < dibujada.pixeles.size(); ++i)
        distintos += dibujada.pixeles[i] != editor.pixeles[i];
    EXPECT_EQ(distintos, 0);
    EXPECT_GT(ayuda::foto(carpeta / "etapa.png").distintos(0, 0, 639, 415, 0), 10000)
        << "the stage's tiles";
}

// make run builds the editor, its tools and its pictures, and no test or benchmark, in a build
// folder of its own; the run itself is the editor on the headless machine here.
TEST_F(Instalacion, MakeRunBuildsNoTestBinary) {
    std::ofstream(carpeta / "guion") << "key esc\nkey enter\n";
    std::string salida;
    ASSERT_EQ(ejecuta("QUORREL_VIDEO=headless QUORREL_SCRIPT='" + (carpeta / "guion").string() +
                          "' make -C '" QUORREL_SOURCE "' run JOBS=2 BUILD='" +
                          (carpeta / "b").string() + "' STAGES='" + (carpeta / "s").string() +
                          "' >/dev/null",
                      salida),
              0)
        << salida;
    EXPECT_TRUE(fs::is_regular_file(carpeta / "b/editor/quoredit"));
    EXPECT_TRUE(fs::is_regular_file(carpeta / "b/share/quorrel-editor/etapas/hojas.icc"));
    EXPECT_TRUE(fs::is_directory(carpeta / "s"));
    std::vector<std::string> pruebas;
    for (const auto& e : fs::recursive_directory_iterator(carpeta / "b")) {
        const std::string nombre = e.path().filename().string();
        if (e.is_regular_file() &&
            (nombre.rfind("test_", 0) == 0 || nombre.rfind("bench_", 0) == 0) &&
            (e.status().permissions() & fs::perms::owner_exec) != fs::perms::none)
            pruebas.push_back(nombre);
    }
    EXPECT_EQ(pruebas, std::vector<std::string>{});
}

} // namespace

namespace {

// The README shows the pictures kept in docs/: they are the build's own (`make docs` copies
// them), so a change to the editor's look or to a tool's picture cannot leave them stale.
TEST(Retratos, TheReadmesPicturesAreTheOnesTheBuildMakes) {
    std::vector<fs::path> retratos = {"quoredit.png"};
    for (const auto& e : fs::directory_iterator(fs::path(QUORREL_BUILD) / "docs/tools"))
        retratos.push_back(fs::path("tools") / e.path().filename());
    EXPECT_EQ(retratos.size(), 15u) << "the editor and its fourteen tools";
    for (const fs::path& r : retratos) {
        SCOPED_TRACE(r.string());
        png::imagen guardado, hecho;
        ASSERT_EQ(png::lee((fs::path(QUORREL_SOURCE) / "docs" / r).string(), guardado), "");
        ASSERT_EQ(png::lee((fs::path(QUORREL_BUILD) / "docs" / r).string(), hecho), "");
        EXPECT_EQ(guardado.ancho, hecho.ancho);
        EXPECT_EQ(guardado.alto, hecho.alto);
        EXPECT_TRUE(guardado.pixeles == hecho.pixeles) << "run make docs";
    }
}

} // namespace
