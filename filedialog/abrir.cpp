// The file-open dialog: a window over the top left of the screen with drive buttons, a sunken
// area of up to 30 entries (folders first, then the matching files in name order) and page buttons.
#include "filedialog/abrir.h"

#include "filedialog/carpetas.h"
#include "platform/disk/disco.h"
#include "platform/video/graficos.h"
#include "platform/core/texto.h"
#include "toolkit/menu.h"
#include "toolkit/pedazo.h"
#include "toolkit/raton.h"
#include "toolkit/ventana.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

constexpr int MAX_ENTRADAS = 200;
constexpr int POR_PAGINA = 30;
constexpr int BOTONES_DIALOGO = 77;
constexpr int PRIMERA_ENTRADA = 4;

struct boton_fijo {
    const char* caption;
    const char* icono;
    std::int16_t x, y, ancho, alto;
    accion funcion;
};

constexpr std::int16_t SIGUIENTE = 0, ATRAS = 1;
const boton_fijo fijos[PRIMERA_ENTRADA] = {
    {"Siguiente", "trian3.icc", 440, 211, 85, 20, funcion2},
    {"Atras", "trian4.icc", 35, 211, 85, 20, funcion3},
    {"Disco Duro", "dduro.icc", 20, 32, 100, 16, discoduro},
    {"Disco de 3\xAB", "disco.icc", 130, 32, 100, 16, disco},
};

// The sunken entry area.
constexpr std::int16_t PANEL_X = 15, PANEL_Y = 50, PANEL_ANCHO = 520, PANEL_ALTO = 160;

struct tipo_entrada {
    const char* icono;
    accion funcion;
};

// By entry type: EXE, CPP, C, ICC, FCC, any other extension, folder.
const tipo_entrada tipos[TIPO_CARPETA + 1] = {
    {"exe.icc", abrir}, {"cpp.icc", abrir},  {"cpp.icc", abrir},       {"icc.icc", abrir},
    {"fcc.icc", abrir}, {"file.icc", abrir}, {"folder2.icc", carpeta},
};

// A file's type by the text after the first "." of its name; a name without one is a file
// like any other (folders are told by their attribute alone).
std::int16_t tipo_de_archivo(const char* nombre) {
    const char* punto = std::strchr(nombre, '.');
    const char* const conocidas[] = {"EXE", "CPP", "C", "ICC", "FCC"};
    for (std::int16_t k = 0; k < 5 && punto != nullptr; ++k)
        if (std::strcmp(punto + 1, conocidas[k]) == 0) return k;
    return 5;
}

// The entries of one scan of a folder.
struct listado {
    char archivos[MAX_ENTRADAS][13];
    std::int16_t tipo[MAX_ENTRADAS];
    char* cad[MAX_ENTRADAS];
    std::int16_t* tip[MAX_ENTRADAS];
    int conta = 0;
    int contacarpeta = 0;

    void toma(const char* nombre, std::int16_t codigo) {
        copia_texto(archivos[conta], nombre);
        tipo[conta] = codigo;
        ++conta;
    }
};

void lee_carpeta(listado& l) {
    l.conta = 0;
    l.contacarpeta = 0;
    const int unidad = std::toupper(static_cast<unsigned char>(nuevaruta[0])) - 'A';
    dos::setdisk(unidad);
    // A folder that cannot be entered (gone since it was listed) lists nothing.
    if (dos::chdir(nuevaruta) == 0) { // behaviour: carpeta-ida
        dos::find_t f;
        // behaviour: lista-dialogo
        for (unsigned r = dos::_dos_findfirst("*.*", dos::A_CARPETA, &f);
             r == 0 && l.conta < MAX_ENTRADAS; r = dos::_dos_findnext(&f)) {
            if (f.attrib == dos::A_CARPETA) { // behaviour: nombres-etapa
                l.toma(f.name, TIPO_CARPETA);
                ++l.contacarpeta;
            }
        }
        for (unsigned r = dos::_dos_findfirst(filepath, dos::A_CARPETA, &f);
             r == 0 && l.conta < MAX_ENTRADAS; r = dos::_dos_findnext(&f)) {
            if (f.attrib != dos::A_CARPETA) l.toma(f.name, tipo_de_archivo(f.name));
        }
    }
    for (int k = 0; k < MAX_ENTRADAS; ++k) {
        l.cad[k] = l.archivos[k];
        l.tip[k] = &l.tipo[k];
    }
    ordenarcad(l.cad, ascendentecad, static_cast<std::int16_t>(l.conta), l.tip);
}

std::int16_t x_de_entrada(int k) {
    return static_cast<std::int16_t>(20 + 102 * (k / 6));
}
std::int16_t y_de_entrada(int k) {
    return static_cast<std::int16_t>(65 + 22 * (k % 6));
}

} // namespace

void abrir(std::int16_t fondo, std::int16_t letra, std::int16_t fondo2, std::int16_t letra2,
           const char* ruta, const char* pattern) {
    cboton arreglo[BOTONES_DIALOGO];
    cboton panel;
    static listado l; // 200 names: kept out of the stack, rebuilt by every scan
    copia_texto(filepath, pattern);
    copia_texto(nuevaruta, ruta);
    copia_texto(laruta, ruta);
    salvapedazo(10, 10, 540, 235, "abrir.tmp");
    ventana(10, 10, 540, 235, "Abrir un archivo del disco");
    panel.inicializar(PANEL_X, PANEL_Y, PANEL_ANCHO, PANEL_ALTO);
    panel.caption("");
    panel.backcolor(fondo);
    panel.pulsado(1);

    bool salir = false;
    bool escanea = true;
    int inicio = 0, fin = POR_PAGINA, ultimo = 0;
    while (!salir) {
        if (escanea) {
            inicio = 0;
            fin = POR_PAGINA;
            ultimo = 0;
            lee_carpeta(l);
            dos::setdisk(2);
            dos::chdir(ruta);
            for (int k = 0; k < PRIMERA_ENTRADA; ++k) {
                const boton_fijo& b = fijos[k];
                arreglo[k].iconpos(1);
                arreglo[k].inicializar(b.x, b.y, b.ancho, b.alto, b.caption, b.icono, b.funcion);
            }
            for (int k = 0; k < POR_PAGINA && k < l.conta; ++k) {
                cboton& entrada = arreglo[PRIMERA_ENTRADA + k];
                const tipo_entrada& t_e = tipos[*l.tip[k]];
                entrada.iconpos(1);
                entrada.backcolor(fondo);
                entrada.forecolor(letra);
                entrada.pulsado(2);
                entrada.inicializar(x_de_entrada(k), y_de_entrada(k), 100, 20, "", t_e.icono,
                                    t_e.funcion);
                entrada.caption(l.cad[k]);
                entrada.settag(nuevaruta);
            }
            escanea = false;
        }

        borrar_raton();
        panel.pulsado(1);
        int mostradas = 0;
        for (int k = 0; k < POR_PAGINA && inicio + k < fin && inicio + k < l.conta; ++k) {
            const int e = inicio + k;
            cboton& entrada = arreglo[PRIMERA_ENTRADA + k];
            copia_texto(entrada.icon, tipos[*l.tip[e]].icono);
            entrada.funcion = tipos[*l.tip[e]].funcion;
            entrada.caption(l.cad[e]);
            ++mostradas;
        }
        arreglo[SIGUIENTE].actualizar();
        arreglo[ATRAS].actualizar();

        // The counter's whole place between the page buttons is cleared: a count of another
        // width leaves nothing of the last one behind.
        char cadena[LARGO_RUTA + 1 + LARGO_RUTA];
        const boton_fijo &atras = fijos[ATRAS], &siguiente = fijos[SIGUIENTE];
        const int cuenta_x1 = atras.x + atras.ancho + 1, cuenta_x2 = siguiente.x - 1;
        const int cuenta_y1 = siguiente.y, cuenta_y2 = siguiente.y + siguiente.alto;
        setcolor(0);
        std::snprintf(cadena, sizeof cadena, "%3i Archivos Encontrados", l.conta - l.contacarpeta);
        setfillstyle(RELLENO_SOLIDO, 7);
        bar(cuenta_x1, cuenta_y1, cuenta_x2, cuenta_y2); // behaviour: contador-dialogo
        outtextxy_recortado(220, 215, cadena, cuenta_x1, cuenta_y1, cuenta_x2, cuenta_y2);
        // A long path is cut at the entry area's inside edges, which the panel's redraw above
        // has just cleared, so no part of an earlier, longer path stays beside it.
        setcolor(14);
        std::snprintf(cadena, sizeof cadena, "%s\\%s", nuevaruta, pattern);
        // behaviour: ruta-dialogo
        outtextxy_recortado(20, 53, cadena, PANEL_X + 1, PANEL_Y + 1, PANEL_X + PANEL_ANCHO - 1,
                            PANEL_Y + PANEL_ALTO - 1);

        const char resp =
            menu(arreglo, 0, static_cast<std::int16_t>(3 + mostradas), fondo, fondo2, letra2);
        switch (resp) {
        case ACCION_DETALLE:
            if (fin >= l.conta) {
                fin = l.conta;
            } else {
                inicio += POR_PAGINA;
                if (fin + POR_PAGINA < l.conta) {
                    ultimo = POR_PAGINA;
                    fin += POR_PAGINA;
                } else {
                    ultimo = l.conta - fin;
                    fin = l.conta;
                }
            }
            break;
        case ACCION_CANCELA:
            if (inicio <= 0) {
                inicio = 0;
            } else {
                inicio -= POR_PAGINA;
                if (inicio <= 0) inicio = 0;
                fin -= ultimo;
                ultimo = POR_PAGINA;
            }
            break;
        case ACCION_RELEE:
            escanea = true;
            break;
        case ACCION_SALE:
            salir = true;
            break;
        default:
            break;
        }
    }

    dos::chdir(ruta);
    restaurapedazo(10, 10, 540, 235, "abrir.tmp");
    borra_pedazo("abrir.tmp");
}
