// Reading the headless machine's script: one line a command, or the line that names the
// first fault.
#include "platform/backends/headless/guion.h"

#include <sstream>

namespace maquina::sin_ventana {

namespace {

// Parses an input script into a list of commands, stopping at the first line it cannot read. Each
// line is stripped of its ending and leading blanks, then its first word picks the command and how
// the rest is read: as separate words, as one trimmed argument, or as raw text. Smaller readers
// handle points, buttons, keys and bounded numbers; they fill the command or set an error text and
// return false. The outer loop puts the line number in front of that error.
std::string recorta(const std::string& s) {
    const auto a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return {};
    const auto b = s.find_last_not_of(" \t");
    return s.substr(a, b - a + 1);
}

// UTF-8 n and N with tilde become their code page 437 codes; other bytes pass as they are.
std::string a_cp437(const std::string& s) {
    std::string r;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The letters are the byte pairs C3 B1 and C3 91, each becoming one byte, hence the extra
        // step of `i`. A C3 at the very end has no partner and passes unchanged.
        if (c == 0xC3 && i + 1 < s.size() && (s[i + 1] == '\xB1' || s[i + 1] == '\x91')) {
            r += s[i + 1] == '\xB1' ? '\xA4' : '\xA5';
            ++i;
        } else {
            r += s[i];
        }
    }
    return r;
}

// [left|right|both] [ctrl] [shift], in this order; the button is left when not named.
bool lee_boton(std::istringstream& args, comando& c, std::string& error) {
    std::string s;
    args >> s;
    // Buttons are bits: left 1, right 2, both 3.
    c.botones = 1;
    if (s == "right")
        c.botones = 2;
    else if (s == "both")
        c.botones = 3;
    // `s` must be emptied before each read: at the end of the input >> leaves the string alone,
    // and the old word would then be reported as an unknown button.
    if (s == "left" || s == "right" || s == "both") s.clear(), args >> s;
    if (s == "ctrl") {
        c.mayusculas |= 4; // as the BIOS keeps them: Ctrl 4, left Shift 2
        s.clear();
        args >> s;
    }
    if (s == "shift") {
        c.mayusculas |= 2;
        s.clear();
        args >> s;
    }
    // Words out of order end up here too: in "shift ctrl" the test for ctrl has already passed
    // when ctrl is read. Success also means that no word is left in `args`.
    if (!s.empty()) {
        error = "unknown button '" + s + "' (left, right or both; then ctrl, shift)";
        return false;
    }
    return true;
}

bool lee_punto(std::istringstream& in, comando& c, std::string& error) {
    std::string sx, sy;
    in >> sx >> sy;
    long long x, y;
    // An empty `sy` covers a missing X as well, since Y is read second.
    if (sy.empty()) {
        error = "expected X and Y";
        return false;
    }
    if (!entero(sx, 0, 639, x)) {
        error = "x '" + sx + "' is not a screen column 0-639";
        return false;
    }
    if (!entero(sy, 0, 479, y)) {
        error = "y '" + sy + "' is not a screen row 0-479";
        return false;
    }
    c.x = static_cast<int>(x);
    c.y = static_cast<int>(y);
    return true;
}

// Tries function keys, names, ctrl with a letter, a quoted character and last a decimal code, so
// '5' in quotes is the digit and a bare 5 is code 5.
bool lee_tecla(const std::string& k, std::string& teclas, std::string& error) {
    static const struct {
        const char* nombre;
        const char* codigos;
        // The length is kept because extended keys start with a zero byte, which would end a C
        // string at once.
        int largo;
    } nombres[] = {
        {"esc", "\x1B", 1},   {"enter", "\r", 1}, {"backspace", "\b", 1}, {"tab", "\t", 1},
        {"up", "\0H", 2},     {"down", "\0P", 2}, {"left", "\0K", 2},     {"right", "\0M", 2},
        {"home", "\0G", 2},   {"end", "\0O", 2},  {"pgup", "\0I", 2},     {"pgdn", "\0Q", 2},
        {"delete", "\0S", 2},
    };
    // F1 to F10 are the scan codes 59 to 68, F11 and F12 133 and 134.
    long long f;
    // `entero` accepts leading zeros, so the last test is what refuses "f01".
    if (k.size() >= 2 && k[0] == 'f' && entero(k.substr(1), 1, 12, f) && k[1] != '0') {
        teclas.assign(1, '\0');
        teclas.push_back(static_cast<char>(f <= 10 ? 58 + f : 122 + f));
        return true;
    }
    for (const auto& n : nombres)
        if (k == n.nombre) {
            teclas.assign(n.codigos, static_cast<std::size_t>(n.largo));
            return true;
        }
    // Ctrl with a letter: its control code, 1 for ctrl+a to 26 for ctrl+z.
    if (k.size() == 6 && k.compare(0, 5, "ctrl+") == 0 && k[5] >= 'a' && k[5] <= 'z') {
        teclas.assign(1, static_cast<char>(k[5] - 'a' + 1));
        return true;
    }
    // Converted before the length test: a quoted n with tilde is 4 bytes in UTF-8 but 3 here.
    const std::string cp = a_cp437(k);
    if (cp.size() == 3 && cp.front() == '\'' && cp.back() == '\'') {
        teclas = cp.substr(1, 1);
        return true;
    }
    long long v;
    if (entero(k, 0, 255, v)) {
        teclas.assign(1, static_cast<char>(v));
        return true;
    }
    error = k.empty() ? "key needs a key" : "unknown key '" + k + "'";
    return false;
}

// One line into a command; false with the reason when it cannot be read.
bool lee_linea(const std::string& linea, comando& c, std::string& error) {
    std::istringstream in(linea);
    std::string palabra;
    in >> palabra;
    std::string resto;
    std::getline(in, resto);
    const std::string sin_espacio =
        resto.empty() ? resto : resto.substr(1); // one blank after the word
    // Pointer and wait lines may end in a comment; in the others '#' can be the text itself.
    const bool sin_texto =
        palabra != "key" && palabra != "type" && palabra != "shot" && palabra != "drop";
    const std::string argumentos = recorta(sin_texto ? resto.substr(0, resto.find('#')) : resto);
    std::istringstream args(argumentos);
    // True when a word is left over, with the error already set, so callers return its opposite.
    auto sobra = [&](std::istringstream& s) {
        std::string mas;
        if (s >> mas) {
            error = "unexpected '" + mas + "' after " + palabra;
            return true;
        }
        return false;
    };
    if (palabra == "move" || palabra == "click") {
        c.que = palabra == "move" ? orden::mover : orden::clic;
        if (!lee_punto(args, c, error)) return false;
        if (c.que == orden::clic && !lee_boton(args, c, error)) return false;
        return !sobra(args);
    }
    if (palabra == "press") {
        c.que = orden::pulsar;
        // No check for leftover words is needed, as lee_boton refuses them itself.
        return lee_boton(args, c, error);
    }
    if (palabra == "wheel") {
        c.que = orden::rueda;
        std::string n;
        args >> n;
        long long v;
        // `v` is looked at only after `entero` succeeds; malformed text leaves it unset.
        if (!entero(n, -127, 127, v) || v == 0) {
            error = "wheel needs steps -127 to 127 other than 0, not '" + n + "'";
            return false;
        }
        c.rueda = static_cast<int>(v);
        return !sobra(args);
    }
    if (palabra == "release" || palabra == "hide") {
        c.que = palabra == "release" ? orden::soltar : orden::oculta;
        return !sobra(args);
    }
    if (palabra == "key") {
        c.que = orden::tecla;
        return lee_tecla(argumentos, c.teclas, error);
    }
    if (palabra == "type") {
        c.que = orden::tecla;
        // Takes the untrimmed text, so further leading blanks and trailing ones are typed too.
        c.teclas = a_cp437(sin_espacio);
        if (c.teclas.empty()) error = "type needs a text";
        return !c.teclas.empty();
    }
    if (palabra == "wait") {
        c.que = orden::espera;
        std::string ms;
        args >> ms;
        long long v;
        if (!entero(ms, 0, 86400000, v)) {
            error = "wait needs milliseconds 0-86400000, not '" + ms + "'";
            return false;
        }
        // A full day is 86,400,000,000 microseconds, too many for 32 bits, so the value is widened
        // before multiplying.
        c.micros = static_cast<std::uint64_t>(v) * 1000;
        return !sobra(args);
    }
    if (palabra == "shot" || palabra == "drop") {
        c.que = palabra == "shot" ? orden::foto : orden::soltado;
        // The whole trimmed rest is the name, so it may contain blanks and '#'. The clipboard
        // command takes a single word instead, and '#' starts a comment there.
        c.archivo = argumentos;
        if (c.archivo.empty()) error = palabra + " needs a file";
        return !c.archivo.empty();
    }
    if (palabra == "clipboard") {
        c.que = orden::portapapeles;
        std::string como;
        args >> como >> c.archivo;
        c.cargar = como == "load";
        if ((como != "load" && como != "save") || c.archivo.empty()) {
            error = "clipboard needs load FILE or save FILE";
            return false;
        }
        return !sobra(args);
    }
    error = "unknown command '" + palabra + "'";
    return false;
}

} // namespace

// Accepts an optional minus and digits only, so "+5" and "5 " fail. `v` is written even when the
// number is out of range.
bool entero(const std::string& s, long long minimo, long long maximo, long long& v) {
    // Twelve characters always fit a long long, so stoll below cannot throw for overflow.
    if (s.empty() || s.size() > 12) return false;
    std::size_t i = 0;
    if (s[0] == '-') i = 1;
    if (i == s.size()) return false;
    for (std::size_t k = i; k < s.size(); ++k)
        if (s[k] < '0' || s[k] > '9') return false;
    v = std::stoll(s);
    return v >= minimo && v <= maximo;
}

// Commands are appended to `guion`, which is not cleared first; after an error it still holds
// those read before the bad line.
std::string lee_guion(const std::string& texto, std::vector<comando>& guion) {
    std::istringstream in(texto);
    int n = 0;
    for (std::string linea; std::getline(in, linea);) {
        // Blank and comment lines count too, so the number matches the script as written.
        ++n;
        if (!linea.empty() && linea.back() == '\r') linea.pop_back();
        const std::string limpia = recorta(linea);
        if (limpia.empty() || limpia[0] == '#') continue;
        // `que` has no default value; lee_linea sets it in each branch that can succeed.
        comando c;
        c.linea = n;
        std::string error;
        // Only the blanks before the command go: `type` keeps the rest of its line whole.
        if (!lee_linea(linea.substr(linea.find_first_not_of(" \t")), c, error))
            return "QUORREL_SCRIPT line " + std::to_string(n) + ": " + error;
        guion.push_back(c);
    }
    return {};
}

} // namespace maquina::sin_ventana
