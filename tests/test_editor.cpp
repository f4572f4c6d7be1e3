// Tests of the editor shell: button numbering, the working folder, the layout, clicks that
// change nothing, the closing text, and one end-to-end run of quoredit on the headless machine.
#include "editor/editor.h"

#include "ayuda.h"
#include "editor/abrir_etapa.h"
#include "editor/etapa.h"
#include "editor/formas.h"
#include "editor/globales.h"
#include "editor/herramientas.h"
#include "editor/pantalla.h"
#include "editor/seleccion.h"
#include "filedialog/abrir.h"
#include "platform/backends/headless/archivo_png.h"
#include "platform/disk/disco.h"
#include "platform/core/texto.h"
#include "toolkit/menu.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

struct herramienta {
    int slot;
    int x;
    const char* icono;
    accion funcion;
};

const herramienta BARRA[] = {
    {260, 20, "hojas.icc", hojas},       {261, 60, "metal1.icc", metal},
    {262, 100, "tabique1.icc", tabique}, {263, 140, "cerca.icc", cerca},
    {264, 180, "agua1.icc", agua},       {265, 220, "quor1-1.icc", quor},
    {266, 260, "cosa1-1.icc", cosas},    {267, 300, "punto.icc", formas},
    {268, 340, "selec.icc", seleccion},  {269, 380, "borra.icc", borrador},
    {270, 420, "floppy2.icc", guarda},   {271, 460, "files3.icc", abrir_etapa},
    {272, 500, "pim.icc", nuevo},        {273, 540, "wayout2.icc", salir},
};
// The shape tool always has a shape chosen, the dot at first: it rests pressed.
constexpr int SLOT_FORMAS = 267;

// Each tool's fixture picture is a 4 x 4 block of its own colour in the top-left corner, the
// rest transparent.
int color_de_herramienta(int i) {
    return 2 + i;
}

void escribe_iconos_de_herramientas(const fs::path& carpeta) {
    for (int i = 0; i < static_cast<int>(std::size(BARRA)); ++i) {
        const int color = color_de_herramienta(i);
        ayuda::escribe_icono(carpeta / BARRA[i].icono,
                             [color](int r, int c) { return r < 4 && c < 4 ? color : 17; });
    }
}

class Editor : public ::testing::Test {
  protected:
    ayuda::carpeta_c c_{"editor"};
    void SetUp() override {
        escribe_iconos_de_herramientas(c_.ruta());
        ayuda::arranca_grafico("");
    }
};

TEST(Numeros, GlobalButtonsAreNumberedInTheirFixedOrder) {
    EXPECT_EQ(hora.index, 1);
    EXPECT_EQ(hora.num, 1);
    for (int k = 0; k < BOTONES_EDITOR; ++k) {
        ASSERT_EQ(arreglo[k].index, k + 2) << k;
        ASSERT_EQ(arreglo[k].num, k + 2) << k;
    }
    EXPECT_EQ(panel.index, 291);
    EXPECT_STREQ(panel.caption_, panel.ya == verdadero ? "" : "Command291");
}

TEST(Inicio, GlobalsStartAsTheEditorExpects) {
    EXPECT_EQ(tag, 0);
    EXPECT_STREQ(nom_arch_open, "");
    EXPECT_STREQ(camino, "");
    for (const auto& fila : mietapa.matriz)
        for (std::int16_t codigo : fila)
            EXPECT_EQ(codigo, 0);
}

// A DOS folder path of exactly `largo` characters (at least 3), in 8-letter names: its host
// form under drive C:'s folder ("" for the root) and its DOS form.
std::pair<std::string, std::string> carpeta_de_largo(std::size_t largo) {
    std::string dos = "C:\\", host;
    while (dos.size() < largo) {
        if (dos.back() != '\\') {
            dos += '\\';
            host += '/';
            continue;
        }
        const std::string nombre =
            std::string("ABCDEFGH").substr(0, std::min<std::size_t>(8, largo - dos.size()));
        dos += nombre;
        host += nombre;
    }
    return {host, dos};
}

// The working folder always ends in exactly one backslash, and any folder the file dialog can
// list is kept whole. Only a folder of 79 characters leaves no room for the backslash: then
// the dialog starts at the drive's root, and one line on standard error says so.
TEST_F(Editor, WorkingFolderEndsInOneBackslash) {
    for (std::size_t largo : {3, 9, 14, 31, 40, 78, 79}) {
        const auto [host, dos_ruta] = carpeta_de_largo(largo);
        SCOPED_TRACE(dos_ruta);
        ASSERT_EQ(dos_ruta.size(), largo);
        ASSERT_TRUE(largo == 3 || dos_ruta.back() != '\\');
        fs::create_directories(c_.ruta() / host);
        ayuda::arranca_grafico("");
        ASSERT_EQ(dos::chdir(dos_ruta.c_str()), 0);
        copia_texto(camino, "viejo");
        testing::internal::CaptureStderr();
        toma_camino();
        const std::string aviso = testing::internal::GetCapturedStderr();
        if (largo == 3) {
            EXPECT_EQ(std::string(camino), "C:\\");
            EXPECT_EQ(aviso, "");
        } else if (largo < 79) {
            EXPECT_EQ(std::string(camino), dos_ruta + "\\");
            EXPECT_EQ(aviso, "");
        } else {
            EXPECT_EQ(std::string(camino), "C:\\");
            EXPECT_NE(aviso.find(dos_ruta), std::string::npos) << aviso;
            EXPECT_EQ(std::count(aviso.begin(), aviso.end(), '\n'), 1) << aviso;
            EXPECT_EQ(aviso.back(), '\n');
        }
    }
}

// Started in a folder of 40 characters, the open tool's dialog lists that folder: its path
// line reads it, and a stage picked there is named from it.
TEST_F(Editor, TheOpenDialogStartsInALongWorkingFolder) {
    const auto [host, dos_ruta] = carpeta_de_largo(40);
    fs::create_directories(c_.ruta() / host);
    std::ofstream(c_.ruta() / host / "ETAPA1.001") << "x";
    const fs::path foto = c_.ruta() / "dialogo.png";
    // In the folder: ".", "..", then ETAPA1.001 in slot 2.
    ayuda::arranca_grafico("shot " + foto.string() + "\nclick 70 119\n");
    ASSERT_EQ(dos::chdir(dos_ruta.c_str()), 0);
    toma_camino();
    abrir(0, 10, 4, 14, camino, "etapa?.*"); // as the open tool calls it
    EXPECT_STREQ(nom_arch_open, (dos_ruta + "\\ETAPA1.001").c_str());
    copia_texto(nom_arch_open, "");

    const ayuda::foto f(foto);
    const auto linea =
        ayuda::texto_de_referencia(20, 53, (dos_ruta + "\\\\etapa?.*").c_str(), 2, 0, 4, 14);
    std::set<ayuda::punto> visto;
    for (int y = 51; y <= 64; ++y)
        for (int x = 16; x <= 534; ++x)
            if (f(x, y) == 14) visto.insert({x, y});
    EXPECT_EQ(visto, linea);
}

TEST_F(Editor, LayoutOfPanelTitleToolsAndGrid) {
    // The title alone, in the panel's text style and colour, as reference.
    const auto titulo = ayuda::texto_de_referencia(10, 422, "Quorrel Editor 1.0", 2, 0, 4, 0);
    ASSERT_FALSE(titulo.empty());
    dispone_pantalla();

    // Panel: raised, no caption, light grey, from y 420 to the bottom.
    EXPECT_EQ(panel.coord.x1, 0);
    EXPECT_EQ(panel.coord.y1, 420);
    EXPECT_EQ(panel.coord.x2, 640);
    EXPECT_EQ(panel.coord.y2, 500);
    EXPECT_STREQ(panel.caption_, "");
    EXPECT_EQ(panel.valor, 0);
    EXPECT_EQ(panel.bandera, 1);
    EXPECT_TRUE(ayuda::todo_de_color(15, 0, 420, 639, 420));
    EXPECT_TRUE(ayuda::todo_de_color(15, 0, 420, 0, 479));
    EXPECT_TRUE(ayuda::todo_de_color(7, 300, 421, 639, 438));
    EXPECT_TRUE(ayuda::todo_de_color(7, 1, 473, 639, 479));
    EXPECT_EQ(ayuda::puntos_de_color(0, 0, 420, 639, 439), titulo);

    // Tools: in the table's places, pictures at their top-left corners.
    for (int i = 0; i < static_cast<int>(std::size(BARRA)); ++i) {
        const herramienta& h = BARRA[i];
        const cboton& b = arreglo[h.slot];
        SCOPED_TRACE(h.icono);
        EXPECT_EQ(b.coord.x1, h.x);
        EXPECT_EQ(b.coord.y1, 440);
        EXPECT_EQ(b.coord.x2, h.x + 32);
        EXPECT_EQ(b.coord.y2, 472);
        EXPECT_STREQ(b.icon, h.icono);
        EXPECT_STREQ(b.caption_, "");
        EXPECT_EQ(b.funcion, h.funcion);
        EXPECT_EQ(b.iconpos_, 1);
        EXPECT_EQ(b.fondo, 7);
        EXPECT_EQ(b.inttag, 0);
        const bool pulsado = h.slot == SLOT_FORMAS;
        EXPECT_EQ(b.valor, pulsado ? 1 : 2);
        EXPECT_EQ(b.reposo, pulsado ? 1 : 2);
        EXPECT_TRUE(ayuda::todo_de_color(color_de_herramienta(i), h.x, 440, h.x + 3, 443));
        EXPECT_TRUE(ayuda::todo_de_color(7, h.x + 4, 444, h.x + 31, 471));
        // Pressed: white right and bottom edges; at rest the outline is the back colour.
        EXPECT_TRUE(ayuda::todo_de_color(pulsado ? 15 : 7, h.x + 32, 440, h.x + 32, 472));
        EXPECT_TRUE(ayuda::todo_de_color(pulsado ? 15 : 7, h.x, 472, h.x + 32, 472));
    }
    // The slots past the tool bar are never placed.
    for (int k : {274, 280, 288}) {
        SCOPED_TRACE(k);
        EXPECT_EQ(arreglo[k].ya, falso);
        EXPECT_EQ(arreglo[k].coord.x2, 0);
        EXPECT_EQ(arreglo[k].coord.y2, 0);
    }
    EXPECT_TRUE(ayuda::todo_de_color(7, 293, 440, 299, 472));
    EXPECT_TRUE(ayuda::todo_de_color(7, 333, 440, 339, 472));
    EXPECT_TRUE(ayuda::todo_de_color(7, 373, 440, 379, 472));

    // Grid: column by column, flat black plain surfaces; the whole area black.
    const std::array<std::array<int, 3>, 6> celdas = {
        {{0, 2, 2}, {1, 2, 34}, {12, 2, 386}, {13, 34, 2}, {130, 322, 2}, {259, 610, 386}}};
    for (const auto& [k, x, y] : celdas) {
        EXPECT_EQ(arreglo[k].coord.x1, x) << k;
        EXPECT_EQ(arreglo[k].coord.y1, y) << k;
        EXPECT_EQ(arreglo[k].coord.x2, x + 32) << k;
    }
    for (int k = 0; k < CELDAS; ++k) {
        const cboton& b = arreglo[k];
        ASSERT_EQ(b.inttag, 1) << k;
        ASSERT_EQ(b.fondo, 0) << k;
        ASSERT_EQ(b.color, 0) << k;
        ASSERT_EQ(b.valor, 2) << k;
        ASSERT_EQ(b.funcion, click) << k;
        ASSERT_STREQ(b.icon, "ninguno") << k;
    }
    EXPECT_TRUE(ayuda::todo_de_color(0, 2, 2, 639, 417));
    EXPECT_TRUE(ayuda::todo_de_color(0, 0, 418, 639, 419));
    EXPECT_STREQ(icono, "ninguno");
    EXPECT_EQ(tag, 0);
    EXPECT_EQ(hora.ya, falso); // the clock is never shown
}

// Clicks on the panel, the title, a seam between cells, the gaps beside the selection tool: menu
// gives "i" and nothing changes. The tools answer; the quit tool gives "s".
struct caso_clic {
    const char* nombre;
    int x, y;
    char codigo;
};

TEST_F(Editor, ClicksThatHitNothingChangeNothing) {
    const caso_clic casos[] = {
        {"panel", 600, 430, 'i'},
        {"title", 40, 428, 'i'},
        {"seam between columns", 34, 10, 'i'},
        {"seam between rows", 10, 34, 'i'},
        {"gap left of the shapes", 296, 455, 'i'},
        {"gap between the shapes and the selection", 336, 455, 'i'},
        {"gap right of the selection", 376, 455, 'i'},
        {"tool outline", 20, 450, 'i'},
        {"leaves tool", 30, 450, 'z'},
        {"quit tool", 550, 450, 's'},
    };
    for (const caso_clic& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        ayuda::arranca_grafico("click " + std::to_string(caso.x) + " " + std::to_string(caso.y));
        dispone_pantalla();
        EXPECT_EQ(menu(arreglo, 0, 273, 7, 1, 15), caso.codigo);
        EXPECT_STREQ(icono, caso.codigo == 'z' ? "hojas.icc" : "ninguno");
        for (int k = 0; k < CELDAS; ++k) {
            ASSERT_EQ(arreglo[k].inttag2, 0) << k;
            ASSERT_STREQ(arreglo[k].icon, "ninguno") << k;
        }
        EXPECT_TRUE(ayuda::todo_de_color(0, 2, 2, 639, 417));
        copia_texto(icono, "ninguno");
    }
}

TEST_F(Editor, ToolsGetTheBlueHighlightAndTheGridNone) {
    ayuda::arranca_grafico("move 70 450\nkey esc");
    dispone_pantalla();
    bucle_principal();
    EXPECT_EQ(arreglo[261].fondo, 1);
    EXPECT_EQ(arreglo[261].color, 15);
    EXPECT_EQ(getpixel(80, 460), 1u);
    EXPECT_EQ(getpixel(92, 460), 8u); // raised: dark right edge

    ayuda::arranca_grafico("move 70 450\nmove 100 100\nwait 3\nkey esc");
    dispone_pantalla();
    bucle_principal();
    EXPECT_EQ(arreglo[261].fondo, 7);
    EXPECT_EQ(getpixel(80, 460), 7u);
    EXPECT_EQ(arreglo[42].fondo, 0); // the cell under (100, 100): column 3, row 3
    EXPECT_TRUE(ayuda::todo_de_color(0, 2, 2, 639, 417));
}

// The tile tool chosen last rests pressed (white right and bottom edges), the one before it
// flat again, also once the pointer has passed over them; the shape tool stays pressed.
TEST_F(Editor, TheTileToolChosenLastShowsPressed) {
    const accion de_tiles[] = {hojas, metal, tabique, cerca, agua, quor, cosas, borrador};
    const auto sitio = [](accion f) {
        for (const herramienta& h : BARRA)
            if (h.funcion == f) return h;
        return BARRA[0];
    };
    const std::vector<accion> casos[] = {
        {hojas}, {hojas, borrador}, {borrador, cerca}, {metal, hojas, metal}, {cosas, agua}};
    for (const std::vector<accion>& elegidas : casos) {
        std::string guion;
        for (accion f : elegidas)
            guion += "click " + std::to_string(sitio(f).x + 16) + " 456\nwait 2\n";
        for (accion f : de_tiles)
            guion += "move " + std::to_string(sitio(f).x + 16) + " 456\nwait 2\n";
        ayuda::arranca_grafico(guion + "move 300 200\nwait 3\nkey esc");
        dispone_pantalla();
        bucle_principal();
        for (accion f : de_tiles) {
            const herramienta h = sitio(f);
            SCOPED_TRACE(h.icono);
            const unsigned borde = f == elegidas.back() ? 15 : 7;
            EXPECT_TRUE(ayuda::todo_de_color(borde, h.x + 32, 441, h.x + 32, 471));
            EXPECT_TRUE(ayuda::todo_de_color(borde, h.x + 1, 472, h.x + 31, 472));
        }
        EXPECT_TRUE(ayuda::todo_de_color(15, 332, 441, 332, 471)) << "the shape tool";
    }
}

// The closing text's lines by kind: which rows of the text screen are blank.
TEST_F(Editor, ClosingTextOnTheTextScreenThenOneKey) {
    ayuda::arranca_grafico("key 'x'");
    {
        pantalla grafica;
        EXPECT_STREQ(grafica.credito, "");
        dispone_pantalla();
    }
    std::vector<std::string> filas;
    for (int f = 0; f < 25; ++f) {
        std::string fila;
        for (int c = 0; c < 80; ++c)
            fila.push_back(static_cast<char>(prueba::caracter(c, f)));
        fila.erase(fila.find_last_not_of(' ') + 1);
        filas.push_back(fila);
    }
    const std::set<int> en_blanco = {3, 9, 13, 15, 16, 18, 23, 24};
    for (int f = 0; f < 25; ++f)
        EXPECT_EQ(filas[f].empty(), en_blanco.count(f) == 1) << f;
    EXPECT_NE(filas[0].find("Vantoric Corporation"), std::string::npos);
    EXPECT_NE(filas[1].find("Pintarel"), std::string::npos);
    EXPECT_EQ(filas[17], "AVISO");
    EXPECT_NE(filas[19].find("shareware"), std::string::npos);
    for (const std::string& fila : filas)
        for (char ch : fila)
            EXPECT_TRUE(ch >= ' ' && ch <= '~') << fila;
}

TEST_F(Editor, TheClosingTextWaitsForAKey) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ayuda::arranca_grafico("");
            { pantalla grafica; }
            std::exit(0);
        },
        ::testing::ExitedWithCode(3), "ran out");
}

// One run of the real program: choose tools, paint, look at the screen, Esc, look at the
// closing text, one key.
class Programa : public ::testing::Test {
  protected:
    ayuda::carpeta_c c_{"quoredit"};
    fs::path guion_ = c_.ruta().parent_path() / (c_.ruta().filename().string() + ".guion");

    void SetUp() override {
        const fs::path fotos = QUORREL_PICTURES;
        if (fs::is_directory(fotos))
            for (const auto& e : fs::directory_iterator(fotos))
                if (e.is_regular_file()) fs::copy_file(e.path(), c_.ruta() / e.path().filename());
        // Pictures the build has not drawn: fixtures of the tests' own.
        for (const herramienta& h : BARRA)
            if (!fs::exists(c_.ruta() / h.icono))
                ayuda::escribe_icono_lleno(c_.ruta() / h.icono, 5);
    }
    void TearDown() override { fs::remove(guion_); }

    // Runs quoredit on `guion`; its standard output and exit status.
    int ejecuta(const std::string& guion, std::string& salida) {
        std::ofstream(guion_) << guion;
        const std::string orden = "QUORREL_VIDEO=headless QUORREL_SCRIPT='" + guion_.string() +
                                  "' QUORREL_C='" + c_.ruta().string() +
                                  "' '" QUOREDIT_BIN "' 2>/dev/null";
        std::FILE* p = ::popen(orden.c_str(), "r");
        if (p == nullptr) return -1;
        char trozo[512];
        std::size_t n;
        while ((n = std::fread(trozo, 1, sizeof trozo, p)) > 0)
            salida.append(trozo, n);
        const int estado = ::pclose(p);
        return WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
    }

    std::vector<std::int16_t> celdas_de(const char* icono) const {
        std::ifstream f(c_.ruta() / icono, std::ios::binary);
        std::vector<std::int16_t> celdas(1024, 17);
        for (std::int16_t& v : celdas) {
            const int bajo = f.get(), alto = f.get();
            if (!f) break;
            v = static_cast<std::int16_t>(bajo | (alto << 8));
        }
        return celdas;
    }
};

// The colours as the adapter shows them at power-on.
std::uint32_t rgb(int color) {
    const int mapa[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
    const int n = mapa[color & 15];
    auto canal = [](int v) { return static_cast<std::uint32_t>((v << 2) | (v >> 4)); };
    const int r = 42 * ((n >> 2) & 1) + 21 * ((n >> 5) & 1);
    const int g = 42 * ((n >> 1) & 1) + 21 * ((n >> 4) & 1);
    const int b = 42 * (n & 1) + 21 * ((n >> 3) & 1);
    return canal(r) << 16 | canal(g) << 8 | canal(b);
}

TEST_F(Programa, PaintsQuitsWithEscShowsTheClosingTextAndEndsAfterOneKey) {
    const fs::path foto_editor = c_.ruta() / "editor.png";
    const fs::path foto_texto = c_.ruta() / "texto.png";
    std::ostringstream guion;
    // A moment between clicks, so that each is a click of its own and not a drag.
    guion << "click 30 450\n"          // leaves
          << "click 10 10\nwait 2\n"   // cell 0
          << "click 70 40\nwait 2\n"   // cell 27
          << "click 230 450\n"         // creature
          << "click 300 300\nwait 2\n" // cell 126
          << "click 40 40\n"           // cell 14: the creature moves there
          << "move 400 300\nwait 5\n"
          << "shot " << foto_editor.string() << "\n"
          << "key esc\n"
          << "shot " << foto_texto.string() << "\n"
          << "key 'x'\n";
    std::string salida;
    ASSERT_EQ(ejecuta(guion.str(), salida), 0);

    png::imagen img;
    ASSERT_EQ(png::lee(foto_editor.string(), img), "");
    ASSERT_EQ(img.ancho, 640);
    ASSERT_EQ(img.alto, 480);
    auto en = [&img](int x, int y) { return img.pixeles[y * 640 + x] & 0xFFFFFFu; };
    // A 32 x 32 picture at (x, y) over a background colour.
    auto muestra = [&](int x, int y, const char* icono, int fondo) {
        const std::vector<std::int16_t> celdas = celdas_de(icono);
        for (int r = 0; r < 32; ++r)
            for (int c = 0; c < 32; ++c) {
                const std::int16_t v = celdas[r * 32 + c];
                if (x + c >= 640) continue;
                const std::uint32_t esperado = rgb(v == 17 ? fondo : v);
                if (en(x + c, y + r) != esperado) return false;
            }
        return true;
    };
    for (const herramienta& h : BARRA)
        EXPECT_TRUE(muestra(h.x, 440, h.icono, 7) || h.slot == 265 || h.slot == SLOT_FORMAS)
            << h.icono;
    // The creature tool, chosen last, and the shape tool rest pressed: dark top and left
    // edges where their pictures let them through, white right and bottom ones; the leaves
    // tool, chosen before, is flat again.
    for (const int x : {220, 300}) {
        EXPECT_EQ(en(x + 32, 456), rgb(15)) << x;
        EXPECT_EQ(en(x + 16, 472), rgb(15)) << x;
    }
    EXPECT_EQ(en(20 + 32, 456), rgb(7));
    EXPECT_TRUE(muestra(2, 2, "hojas.icc", 0));
    EXPECT_TRUE(muestra(66, 34, "hojas.icc", 0));
    EXPECT_TRUE(muestra(34, 34, "quor1-1.icc", 0));
    for (int k : {1, 13, 126, 259}) {
        const int x = 2 + 32 * (k / 13), y = 2 + 32 * (k % 13);
        bool negra = true;
        for (int r = 0; r < 32; ++r)
            for (int c = 0; c < 32 && x + c < 640; ++c)
                negra &= en(x + c, y + r) == rgb(0);
        EXPECT_TRUE(negra) << "cell " << k;
    }
    EXPECT_EQ(en(300, 430), rgb(7));
    EXPECT_EQ(en(300, 420), rgb(15));
    bool hay_titulo = false;
    for (int y = 422; y < 436; ++y)
        for (int x = 10; x < 160; ++x)
            hay_titulo |= en(x, y) == rgb(0);
    EXPECT_TRUE(hay_titulo);

    // The closing text: on the real standard output, and a text-mode screen in the shot.
    const char* partes[] = {"Vantoric Corporation", "Pintarel", "Programa:", "AVISO", "shareware"};
    std::size_t desde = 0;
    for (const char* parte : partes) {
        const std::size_t donde = salida.find(parte, desde);
        EXPECT_NE(donde, std::string::npos) << parte;
        if (donde != std::string::npos) desde = donde;
    }
    png::imagen texto;
    ASSERT_EQ(png::lee(foto_texto.string(), texto), "");
    EXPECT_EQ(texto.ancho, 640);
    EXPECT_EQ(texto.alto, 400);
}

TEST_F(Programa, WithoutTheFinalKeyTheRunWaitsAtTheClosingText) {
    std::string salida;
    EXPECT_EQ(ejecuta("click 550 450\n", salida), 3);
    EXPECT_NE(salida.find("AVISO"), std::string::npos);
}

} // namespace
