// The install: into a temporary prefix, the program, the template stage folder, the desktop
// entry, the icons and the manual page, each valid for the desktop's own tools; the uninstall
// takes away exactly that. And the word at start in a folder without pictures.
#include "platform/backends/headless/archivo_png.h"

#include "ayuda.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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

class Instalacion : public ::testing::Test {
  protected:
    const ayuda::carpeta_temporal temporal_{"quorrel_instalacion"};
    const fs::path& carpeta = temporal_.ruta();
};

TEST_F(Instalacion, InstallsWhatTheDesktopExpectsAndUninstallTakesExactlyThatAway) {
    const fs::path prefijo = carpeta / "prefijo";
    // A file of someone else's in a shared folder, which the uninstall must leave.
    fs::create_directories(prefijo / "share/applications");
    std::ofstream(prefijo / "share/applications/otro.desktop") << "[Desktop Entry]\n";
    std::string salida;
    const std::string lista = (carpeta / "instalado.txt").string();
    // The install writes its list into the build folder: two runs of the suite on one build
    // take turns, so each copies its own list.
    const std::string instala = "cmake --install '" QUORREL_BUILD "' --prefix '" +
                                prefijo.string() +
                                "' && cp '" QUORREL_BUILD "/install_manifest.txt' '" + lista + "'";
    ASSERT_EQ(ejecuta("flock '" QUORREL_BUILD "/install_manifest.lock' sh -c \"" + instala + "\"",
                      salida),
              0)
        << salida;

    const fs::path escritorio = prefijo / "share/applications/quorrel-editor.desktop";
    EXPECT_EQ(ejecuta("desktop-file-validate '" + escritorio.string() + "'", salida), 0) << salida;
    EXPECT_EQ(salida, "");
    EXPECT_EQ(ejecuta("MANWIDTH=80 man -l '" + (prefijo / "share/man/man6/quoredit.6").string() +
                          "' 2>&1 >/dev/null",
                      salida),
              0);
    EXPECT_EQ(salida, "") << "man reports faults in the page";
    EXPECT_EQ(
        ejecuta("MANWIDTH=80 man -l '" + (prefijo / "share/man/man6/quoredit.6").string() + "'",
                salida),
        0);
    for (const std::string& parte :
         {std::string("QUORREL_SCRIPT"), std::string("EXIT STATUS"), std::string("ETAPA_.RES"),
          std::string(QUORREL_PREFIX "/share/quorrel-editor/etapas")})
        EXPECT_NE(salida.find(parte), std::string::npos) << parte;
    EXPECT_TRUE(fs::is_regular_file(prefijo / "bin/quoredit"));
    EXPECT_TRUE(fs::is_regular_file(prefijo / "share/quorrel-editor/etapas/letras.fcc"));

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

    ASSERT_EQ(ejecuta("sh '" QUORREL_SOURCE "/scripts/uninstall.sh' '" + lista + "'", salida), 0)
        << salida;
    std::vector<std::string> quedan;
    for (const auto& e : fs::recursive_directory_iterator(prefijo))
        if (!e.is_directory()) quedan.push_back(fs::relative(e.path(), prefijo).string());
    EXPECT_EQ(quedan, std::vector<std::string>{"share/applications/otro.desktop"});
    EXPECT_FALSE(fs::exists(prefijo / "share/quorrel-editor"));
}

TEST_F(Instalacion, StartedWithoutPicturesTheEditorSaysWhereToGetThemAndRunsOn) {
    std::ofstream(carpeta / "guion.txt") << "key esc\nkey 'a'\n";
    const std::string orden =
        "cd '" + carpeta.string() + "' && QUORREL_VIDEO=headless QUORREL_SCRIPT='" +
        (carpeta / "guion.txt").string() + "' '" QUOREDIT_BIN "' 2>&1 >/dev/null";
    std::string salida;
    EXPECT_EQ(ejecuta(orden, salida), 0);
    EXPECT_EQ(salida, "quoredit: no pictures in " + fs::canonical(carpeta).string() +
                          "; copy them from " + QUORREL_PREFIX "/share/quorrel-editor/etapas\n");
    // With one picture there, no word.
    fs::copy_file(fs::path(QUORREL_PICTURES) / "hojas.icc", carpeta / "hojas.icc");
    EXPECT_EQ(ejecuta(orden, salida), 0);
    EXPECT_EQ(salida, "");
}

} // namespace
