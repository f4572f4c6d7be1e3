// The screen object: enters graphics mode when built; when destroyed, goes back to the text
// screen, prints the closing text and waits for one key.
#include "editor/pantalla.h"

#include "platform/bios/dos.h"
#include "platform/video/graficos.h"
#include "platform/core/texto.h"

#include <iostream>

// Puts the display in graphics mode for the object's lifetime and undoes it on destruction, in the
// reverse direction: graphics closed first, then the text screen, then the closing text on
// standard output. That text includes whatever credito holds at that moment, so a caller that
// wants a credit shown must fill it while the object is alive.
pantalla::pantalla() : mod(0), controlador(0), credito{} {
    copia_texto(credito, "");
    bgiauto();
}

pantalla::~pantalla() {
    closegraph();
    restorecrtmode();
    modotexto();
    std::cout << "Vantoric Corporation\n"
                 "Pintarel, biblioteca de pantalla, version 2.1\n"
                 "Copyright (c) 1999\n"
                 "\n"
                 "   /\\_/\\\n"
                 "  ( o.o )\n"
                 "   > ^ <\n"
                 "  /     \\\n"
                 " (_|   |_)\n"
                 "\n"
                 "Vantoric Corporation se reserva todos los derechos\n"
                 "sobre este programa y sobre la biblioteca Pintarel.\n"
                 "Programa: el equipo de Quorrel\n"
              << credito
              << "\n"
                 "Hecho en el taller de programas de Quorrel\n"
                 "\n"
                 "\n"
                 "AVISO\n"
                 "\n"
                 "Este programa no es shareware.\n"
                 "Usarlo sin el consentimiento de su autor\n"
                 "esta prohibido por la ley y sera perseguido\n"
                 "conforme a ella."
              << std::flush;
    dos::getch();
}

void pantalla::bgiauto() {
    // In BGI a driver of 0 is DETECT, which leaves the choice of driver and mode to initgraph.
    controlador = 0;
    initgraph(&controlador, &mod, "");
}

void pantalla::modotexto() {
    dos::REGS r = {};
    // AH 0 is the BIOS's set-mode function and AL 3 the 80-column colour text mode.
    r.ax = 3;
    dos::int86(0x10, &r, &r);
}
