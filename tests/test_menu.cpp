// Tests of the event loop over scripted input: the rows of its hover, press and release table
// in both forms, the action codes, popup mode, Esc, a caller's own keys and passes without a
// button, and the clock text it keeps.
#include "toolkit/menu.h"

#include "ayuda.h"
#include "platform/core/texto.h"

#include <string>
#include <vector>

namespace {

// Three buttons in a row: two ordinary ones and a plain surface (inttag 1) at x 300.
//   0: (100, 100) - (160, 130)   1: (200, 100) - (260, 130)   2: (300, 100) - (360, 130)
constexpr int BOTONES = 3;
constexpr std::int16_t RESALTE = 1, LETRA_RESALTE = 15;

struct visto {
    int veces = 0;
    std::int16_t fondo = -1, valor = -1;
    std::uint64_t ms = 0; // virtual time when the action ran
    bool puntero = false; // the pointer was shown then
};
visto vistos[BOTONES];
char codigos[BOTONES];
bool ensucia = false; // button 0's action scribbles on button 2

char registra(cboton* me) {
    visto& v = vistos[me->inttag2];
    ++v.veces;
    v.fondo = me->fondo;
    v.valor = me->valor;
    v.ms = prueba::milisegundos();
    v.puntero = prueba::puntero_visible();
    if (ensucia) putpixel(330, 115, 12);
    return codigos[me->inttag2];
}

class Menu : public ::testing::Test {
  protected:
    ayuda::carpeta_c c_{"menu"};
    cboton b_[BOTONES];
    cboton* p_[BOTONES] = {&b_[0], &b_[1], &b_[2]};

    // A fresh machine on `guion` with the three buttons placed; every action returns `codigo`
    // unless set otherwise afterwards.
    void prepara(const std::string& guion, char codigo = 's') {
        ayuda::arranca_grafico(guion);
        for (int i = 0; i < BOTONES; ++i) {
            vistos[i] = visto{};
            codigos[i] = codigo;
            b_[i].inttag2 = static_cast<std::int16_t>(i);
            b_[i].inttag = i == 2 ? 1 : 0;
            // At rest again when an earlier row left it highlighted; drawn on the new screen.
            b_[i].fondo = 7;
            b_[i].color = 0;
            b_[i].valor = 2;
            b_[i].inicializar(static_cast<std::int16_t>(100 + 100 * i), 100, 60, 30, "", "ninguno",
                              registra);
            b_[i].actualizar();
        }
        ensucia = false;
    }

    // Highlighted: raised in the highlight colours; at rest: flat in its own colours. The
    // screen must agree with the fields.
    void espera_resaltado(int i, bool resaltado) {
        const cboton& b = b_[i];
        SCOPED_TRACE(testing::Message() << "button " << i);
        EXPECT_EQ(b.fondo, resaltado ? RESALTE : 7);
        EXPECT_EQ(b.color, resaltado ? LETRA_RESALTE : 0);
        EXPECT_EQ(b.valor, resaltado ? 0 : 2);
        EXPECT_EQ(static_cast<int>(getpixel(b.coord.x1 + 5, b.coord.y1 + 5)), b.fondo);
        EXPECT_EQ(static_cast<int>(getpixel(b.coord.x1, b.coord.y1 + 5)), resaltado ? 15 : 7);
    }
};

// Rows "enters eligible k", "moves straight from k to j", "over no eligible button", with the
// strict hit test: every row ends with Esc, which does not restore a highlight.
struct caso_resalte {
    const char* nombre;
    const char* guion;
    int resaltado; // -1 for none
};

TEST_F(Menu, HoverRowsOfTheArrayForm) {
    const caso_resalte casos[] = {
        {"enters", "move 130 115\nkey esc", 0},
        {"moves straight on", "move 130 115\nmove 230 115\nkey esc", 1},
        {"leaves to empty space", "move 130 115\nmove 50 50\nwait 3\nkey esc", -1},
        {"left outline", "move 100 115\nkey esc", -1},
        {"right outline", "move 160 115\nkey esc", -1},
        {"top outline", "move 130 100\nkey esc", -1},
        {"bottom outline", "move 130 130\nkey esc", -1},
        {"just inside the corner", "move 101 101\nkey esc", 0},
        {"onto the outline from inside", "move 130 115\nmove 160 115\nkey esc", -1},
        {"plain surface", "move 330 115\nkey esc", -1},
        {"onto a plain surface", "move 130 115\nmove 330 115\nkey esc", -1},
        {"back again after leaving", "move 130 115\nmove 50 50\nwait 3\nmove 131 116\nkey esc", 0},
        {"leaving a second time",
         "move 130 115\nmove 50 50\nwait 3\nmove 131 116\nmove 50 50\nwait 3\nkey esc", -1},
    };
    for (const caso_resalte& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        prepara(caso.guion);
        EXPECT_EQ(menu(b_, 0, 2, 0, RESALTE, LETRA_RESALTE), 's');
        for (int i = 0; i < 2; ++i)
            espera_resaltado(i, i == caso.resaltado);
        EXPECT_EQ(b_[2].fondo, 7);
        for (const visto& v : vistos)
            EXPECT_EQ(v.veces, 0);
    }
}

TEST_F(Menu, ButtonsOutsideTheRangeAreNeitherHitNorHighlighted) {
    prepara("move 230 115\nclick 230 115\nkey esc");
    EXPECT_EQ(menu(b_, 0, 0, 0, RESALTE, LETRA_RESALTE), 's');
    espera_resaltado(1, false);
    EXPECT_EQ(vistos[1].veces, 0);
}

// Row "left or right down": what the action sees of its own button, in both forms, on an
// ordinary button and on a plain surface.
struct caso_pulsacion {
    bool punteros;
    int boton;
    bool animado;
};

TEST_F(Menu, PressAnimationAndRestoreByForm) {
    const caso_pulsacion casos[] = {
        {false, 0, true}, {false, 2, false}, {true, 0, true}, {true, 2, true}};
    for (const caso_pulsacion& caso : casos) {
        SCOPED_TRACE(testing::Message()
                     << (caso.punteros ? "pointers" : "array") << " button " << caso.boton);
        const int x = 130 + 100 * caso.boton;
        prepara("move " + std::to_string(x) + " 115\nclick " + std::to_string(x) + " 115");
        const std::uint64_t antes = prueba::milisegundos();
        const char r = caso.punteros ? menu(p_, 0, 2, 0, RESALTE, LETRA_RESALTE)
                                     : menu(b_, 0, 2, 0, RESALTE, LETRA_RESALTE);
        EXPECT_EQ(r, 's');
        const visto& v = vistos[caso.boton];
        ASSERT_EQ(v.veces, 1);
        if (caso.animado) {
            // Pressed for 100 ms, then raised in the highlight colours when the action runs,
            // with the pointer hidden; flat in its own colours afterwards.
            EXPECT_GE(v.ms - antes, 100u);
            EXPECT_EQ(v.valor, 0);
            EXPECT_EQ(v.fondo, RESALTE);
            EXPECT_FALSE(v.puntero);
        } else {
            EXPECT_LT(v.ms - antes, 100u);
            EXPECT_EQ(v.valor, 2);
            EXPECT_EQ(v.fondo, 7);
            EXPECT_TRUE(v.puntero);
        }
        EXPECT_TRUE(prueba::puntero_visible()) << "shown again after the action";
        EXPECT_EQ(b_[caso.boton].valor, 2);
        EXPECT_EQ(b_[caso.boton].fondo, 7);
        EXPECT_EQ(b_[caso.boton].color, 0);
    }
}

// Which codes end the loop: button 0 returns the code; if the loop goes on, button 1's "s"
// ends it.
struct caso_codigo {
    bool punteros;
    std::int16_t pop;
    char codigo;
    char devuelto;
};

TEST_F(Menu, ActionCodesEndTheLoopOrRedraw) {
    const caso_codigo casos[] = {
        {false, 0, 's', 's'}, {false, 0, 'c', 'c'}, {false, 0, 'd', 'd'}, {false, 0, 'i', 'i'},
        {false, 0, 'z', 's'}, {false, 0, 'x', 's'}, {true, 0, 's', 's'},  {true, 0, 'c', 'c'},
        {true, 0, 'd', 'd'},  {true, 0, 'i', 's'},  {true, 0, 'z', 's'},  {false, 1, 'z', 'z'},
        {true, 1, 'i', 'i'},  {true, 5, 'z', 'z'},
    };
    for (const caso_codigo& caso : casos) {
        SCOPED_TRACE(testing::Message() << (caso.punteros ? "pointers" : "array") << " pop "
                                        << caso.pop << " code " << caso.codigo);
        prepara("click 130 115\nclick 230 115");
        codigos[0] = caso.codigo;
        const char r = caso.punteros ? menu(p_, 0, 2, caso.pop, RESALTE, LETRA_RESALTE)
                                     : menu(b_, 0, 2, caso.pop, RESALTE, LETRA_RESALTE);
        EXPECT_EQ(r, caso.devuelto);
        EXPECT_EQ(vistos[0].veces, 1);
        EXPECT_EQ(vistos[1].veces, caso.devuelto == caso.codigo ? 0 : 1);
    }
}

TEST_F(Menu, ACodeThatGoesOnRedrawsTheWholeRange) {
    // Popup mode returns at once and redraws nothing; otherwise the scribble is painted over.
    for (std::int16_t pop : {0, 1}) {
        SCOPED_TRACE(pop);
        prepara("click 130 115\nkey esc", 'z');
        ensucia = true;
        menu(b_, 0, 2, pop, RESALTE, LETRA_RESALTE);
        EXPECT_EQ(getpixel(330, 115), pop == 0 ? 7u : 12u);
    }
}

TEST_F(Menu, PopupMissReturnsIAfterRestoringTheHighlight) {
    const char* guiones[] = {"move 130 115\nclick 50 50", "move 130 115\nclick 100 115",
                             "click 330 115"};
    for (bool punteros : {false, true}) {
        for (const char* guion : guiones) {
            SCOPED_TRACE(testing::Message() << (punteros ? "pointers " : "array ") << guion);
            prepara(guion);
            const char r = punteros ? menu(p_, 0, 2, 1, RESALTE, LETRA_RESALTE)
                                    : menu(b_, 0, 2, 1, RESALTE, LETRA_RESALTE);
            const bool sobre_llano = std::string(guion) == "click 330 115";
            // A plain surface is a hit in either form, animated only by the pointer form.
            EXPECT_EQ(r, sobre_llano ? 's' : 'i');
            EXPECT_EQ(vistos[0].veces, 0);
            EXPECT_EQ(vistos[2].veces, sobre_llano ? 1 : 0);
            espera_resaltado(0, false);
        }
    }
}

// A held button is a click at every pass; the right button and both buttons count as well.
// The press animation's 100 ms use up a short wait, so the plain surface (no animation) shows
// the repeat at every pass best.
struct caso_boton_raton {
    const char* guion;
    int boton;
    int al_menos, a_lo_mas;
};

TEST_F(Menu, HeldButtonsActAtEveryPass) {
    const caso_boton_raton casos[] = {
        {"move 330 115\npress\nwait 20\nrelease\nkey esc", 2, 5, 1000},
        {"move 330 115\npress right\nwait 20\nrelease\nkey esc", 2, 5, 1000},
        {"move 130 115\npress\nwait 5\nrelease\nkey esc", 0, 2, 1000},
        {"click 130 115 right\nkey esc", 0, 1, 1},
        {"click 130 115 both\nkey esc", 0, 1, 1},
        {"click 130 115\nkey esc", 0, 1, 1},
    };
    for (const caso_boton_raton& caso : casos) {
        SCOPED_TRACE(caso.guion);
        prepara(caso.guion, 'z');
        EXPECT_EQ(menu(b_, 0, 2, 0, RESALTE, LETRA_RESALTE), 's');
        EXPECT_GE(vistos[caso.boton].veces, caso.al_menos);
        EXPECT_LE(vistos[caso.boton].veces, caso.a_lo_mas);
    }
}

// A button that rests pressed (a choice kept shown) comes back pressed after the highlight
// leaves it and after its click, in both forms; the others come back flat as ever.
TEST_F(Menu, AButtonComesBackToItsRestingLook) {
    for (const bool punteros : {false, true}) {
        SCOPED_TRACE(punteros ? "pointer form" : "array form");
        prepara("move 130 115\nwait 3\nmove 230 115\nwait 3\nmove 50 50\nwait 3\n"
                "click 130 115\nwait 200\nmove 50 50\nwait 3\nclick 230 115\nwait 200\n"
                "move 50 50\nwait 3\n",
                'z');
        codigos[1] = 's';
        b_[0].reposo = 1;
        b_[0].pulsado(1);
        EXPECT_EQ(punteros ? menu(p_, 0, 1, 0, RESALTE, LETRA_RESALTE)
                           : menu(b_, 0, 1, 0, RESALTE, LETRA_RESALTE),
                  's');
        EXPECT_EQ(vistos[0].veces, 1);
        EXPECT_EQ(b_[0].valor, 1);
        EXPECT_EQ(b_[0].fondo, 7);
        EXPECT_EQ(getpixel(b_[0].coord.x1, b_[0].coord.y1 + 5), 8u); // dark top and left
        EXPECT_EQ(getpixel(b_[0].coord.x2, b_[0].coord.y1 + 5), 15u);
        EXPECT_EQ(b_[1].valor, 2);
        b_[0].reposo = 2;
    }
}

TEST_F(Menu, OtherKeysAreDroppedAndEscEndsTheArrayForm) {
    prepara("key 'a'\nkey enter\nkey up\nkey ctrl+z\nkey esc");
    EXPECT_EQ(menu(b_, 0, 2, 0, RESALTE, LETRA_RESALTE), 's');
    for (const visto& v : vistos)
        EXPECT_EQ(v.veces, 0);
}

// A caller's own keys and its hearing of every mouse read, for one call.
int tecla_z = 0, tecla_y = 0, tecla_f1 = 0, sueltas = 0;
unsigned ultimos_botones = 0;            // what the caller heard last: bit 0 left, bit 1 right
std::vector<int> sueltas_al_actuar;      // `sueltas` each time the action ran
std::vector<unsigned> botones_al_actuar; // and what the caller had heard just before
void cuenta_z() {
    ++tecla_z;
}
void cuenta_y() {
    ++tecla_y;
}
void cuenta_f1() {
    ++tecla_f1;
}
void cuenta_suelta(std::uint8_t l, std::uint8_t r, std::int16_t, std::int16_t) {
    ultimos_botones = (l != 0 ? 1u : 0u) | (r != 0 ? 2u : 0u);
    if (ultimos_botones == 0) ++sueltas;
}
char anota_sueltas(cboton* /*me*/) {
    sueltas_al_actuar.push_back(sueltas);
    botones_al_actuar.push_back(ultimos_botones);
    return 'z';
}
constexpr tecla_menu TECLAS_PRUEBA[] = {
    {26, cuenta_z}, {25, cuenta_y}, {tecla_extendida(59), cuenta_f1}};

struct caso_tecla_propia {
    const char* guion;
    int z, y, f1;
};

TEST_F(Menu, KeysOfTheCallersTableRunTheirActionsAndTheLoopGoesOn) {
    const caso_tecla_propia casos[] = {
        {"key ctrl+z\nkey ctrl+y\nkey ctrl+z\nkey esc", 2, 1, 0},
        {"key 'a'\nkey enter\nkey ctrl+a\nkey esc", 0, 0, 0},
        // An extended key's scan code is no character: 0 then 26 is not Ctrl+Z.
        {"key 0\nkey 26\nkey ctrl+y\nkey 0\nkey 25\nkey esc", 0, 1, 0},
        {"key esc\nkey ctrl+z", 0, 0, 0},
        // F1 is 0 then 59; 59 alone is the character ';', and F2 is another key.
        {"key f1\nkey 59\nkey f2\nkey f1\nkey esc", 0, 0, 2},
    };
    for (const caso_tecla_propia& caso : casos) {
        SCOPED_TRACE(caso.guion);
        prepara(caso.guion, 'z');
        tecla_z = tecla_y = tecla_f1 = 0;
        EXPECT_EQ(menu(b_, 0, 2, 0, RESALTE, LETRA_RESALTE, {TECLAS_PRUEBA, nullptr}), 's');
        EXPECT_EQ(tecla_z, caso.z);
        EXPECT_EQ(tecla_y, caso.y);
        EXPECT_EQ(tecla_f1, caso.f1);
        for (const visto& v : vistos)
            EXPECT_EQ(v.veces, 0);
    }
    // Without the table the same keys are dropped.
    prepara("key ctrl+z\nkey ctrl+y\nkey esc");
    tecla_z = tecla_y = 0;
    EXPECT_EQ(menu(b_, 0, 2, 0, RESALTE, LETRA_RESALTE), 's');
    EXPECT_EQ(tecla_z + tecla_y, 0);
}

// The caller hears every mouse read before the buttons do: the passes before the press and
// after the release without a button, those held with the button that is held.
TEST_F(Menu, TheCallerHearsEveryMouseReadBeforeTheButtons) {
    for (const char* boton : {"left", "right", "both"}) {
        SCOPED_TRACE(boton);
        // The plain surface: no press animation, so its action runs at every pass held.
        prepara(std::string("move 330 115\nwait 3\npress ") + boton +
                "\nwait 20\nrelease\nwait 3\nkey esc");
        b_[2].funcion = anota_sueltas;
        sueltas = 0;
        sueltas_al_actuar.clear();
        botones_al_actuar.clear();
        EXPECT_EQ(menu(b_, 0, 2, 0, RESALTE, LETRA_RESALTE, {{}, cuenta_suelta}), 's');
        ASSERT_GE(sueltas_al_actuar.size(), 5u);
        EXPECT_GT(sueltas_al_actuar.front(), 0); // the passes before the press
        const unsigned esperado = std::string(boton) == "left" ? 1u : boton[0] == 'r' ? 2u : 3u;
        for (int n : sueltas_al_actuar)
            EXPECT_EQ(n, sueltas_al_actuar.front());
        for (unsigned b : botones_al_actuar)
            EXPECT_EQ(b, esperado);
        EXPECT_GT(sueltas, sueltas_al_actuar.front()); // and those after the release
    }
}

TEST_F(Menu, EmptyRangeEndsOnlyOnEscOrAPopupClick) {
    prepara("click 130 115\nkey esc");
    EXPECT_EQ(menu(b_, 2, 1, 0, RESALTE, LETRA_RESALTE), 's');
    prepara("click 130 115");
    EXPECT_EQ(menu(b_, 2, 1, 1, RESALTE, LETRA_RESALTE), 'i');
    EXPECT_EQ(vistos[0].veces, 0);
}

TEST_F(Menu, EscInThePointerFormEndsTheProgramWithStatusOne) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            prepara("move 130 115\nkey esc");
            menu(p_, 0, 2, 0, RESALTE, LETRA_RESALTE);
            std::exit(0);
        },
        ::testing::ExitedWithCode(1), "");
}

// The clock text on entry and in the passes: hours after 12 are PM, 12 itself and 0 are AM.
struct caso_hora {
    const char* reloj;
    const char* texto;
};

TEST_F(Menu, ClockTextOfHora) {
    const caso_hora casos[] = {
        {"12:30", "  12:30 AM"}, {"13:05", "   1:05 PM"}, {"00:07", "   0:07 AM"},
        {"23:59", "  11:59 PM"}, {"09:00", "   9:00 AM"},
    };
    for (const caso_hora& caso : casos) {
        SCOPED_TRACE(caso.reloj);
        ::setenv("QUORREL_CLOCK", caso.reloj, 1);
        sec = -1;
        prepara("key esc");
        hora.valor = 2;
        EXPECT_EQ(menu(b_, 0, 2, 0, RESALTE, LETRA_RESALTE), 's');
        EXPECT_STREQ(la_hora, caso.texto);
        EXPECT_STREQ(hora.caption_, caso.texto);
        EXPECT_EQ(hora.valor, 1);
        EXPECT_EQ(sec, t.ti_min);
        EXPECT_EQ(hora.ya, falso); // never placed, so never drawn
    }
    ::unsetenv("QUORREL_CLOCK");
}

TEST_F(Menu, ThePointerFormLeavesHoraAloneOnEntry) {
    ::setenv("QUORREL_CLOCK", "13:05", 1);
    sec = 5; // this minute's text is already formatted
    copia_texto(la_hora, "antes");
    prepara("click 230 115");
    hora.valor = 2;
    EXPECT_EQ(menu(p_, 0, 2, 0, RESALTE, LETRA_RESALTE), 's');
    EXPECT_EQ(hora.valor, 2);
    EXPECT_STREQ(la_hora, "antes");
    ::unsetenv("QUORREL_CLOCK");
}

} // namespace
