// Child processes and private X servers for the window tests and benchmarks: a program run
// with an environment of its own and its output read through pipes, and an Xvfb server on a
// display number it picks itself, looked at through Xlib.
#pragma once

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace prueba_x {

// A child process with its standard output and error read through pipes.
struct proceso {
    pid_t pid = -1;
    int salida = -1, errores = -1;
    std::string leido, errores_leidos;
    std::size_t consumido = 0; // lines already matched by espera_linea
    rusage uso{};              // what the child used, once termina has seen it end

    // Runs `programa` with the test's environment, minus `quitar`, plus `poner` ("NAME=value").
    // Its standard error goes nowhere when `sin_errores` (a chatty server must not fill the pipe).
    bool arranca(const std::vector<std::string>& argumentos, const std::vector<std::string>& quitar,
                 const std::vector<std::string>& poner, bool sin_errores = false) {
        std::vector<std::string> entorno;
        for (char** e = environ; *e != nullptr; ++e) {
            std::string v = *e;
            bool fuera = false;
            for (const std::string& q : quitar)
                fuera = fuera || v.compare(0, q.size() + 1, q + "=") == 0;
            for (const std::string& p : poner)
                fuera = fuera || v.compare(0, p.find('=') + 1, p, 0, p.find('=') + 1) == 0;
            if (!fuera) entorno.push_back(v);
        }
        entorno.insert(entorno.end(), poner.begin(), poner.end());
        std::vector<char*> env, argv;
        for (std::string& v : entorno)
            env.push_back(v.data());
        env.push_back(nullptr);
        std::vector<std::string> args = argumentos;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        int tubo_salida[2], tubo_errores[2];
        if (pipe(tubo_salida) != 0 || pipe(tubo_errores) != 0) return false;
        pid = fork();
        if (pid == 0) {
            int nulo = open("/dev/null", O_RDWR);
            dup2(nulo, 0);
            dup2(tubo_salida[1], 1);
            dup2(sin_errores ? nulo : tubo_errores[1], 2);
            close(tubo_salida[0]);
            close(tubo_errores[0]);
            execve(argv[0], argv.data(), env.data());
            _exit(127);
        }
        close(tubo_salida[1]);
        close(tubo_errores[1]);
        salida = tubo_salida[0];
        errores = tubo_errores[0];
        return pid > 0;
    }

    // Reads what the child wrote, waiting at most `ms`; false when nothing more will come.
    bool lee(int ms) {
        pollfd p[2] = {{salida, POLLIN, 0}, {errores, POLLIN, 0}};
        if (poll(p, 2, ms) <= 0) return true;
        bool vivo = false;
        for (int i = 0; i < 2; ++i) {
            if ((p[i].revents & (POLLIN | POLLHUP)) == 0) {
                vivo = true;
                continue;
            }
            char buf[4096];
            ssize_t n = read(p[i].fd, buf, sizeof buf);
            if (n > 0) (i == 0 ? leido : errores_leidos).append(buf, static_cast<std::size_t>(n));
            vivo = vivo || n > 0;
        }
        return vivo;
    }

    // Waits at most `ms` for a whole line starting with `prefijo` after the lines seen so far;
    // returns it, or "" on time out.
    std::string espera_linea(const std::string& prefijo, int ms) {
        auto fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (true) {
            std::size_t fin_linea;
            while ((fin_linea = leido.find('\n', consumido)) != std::string::npos) {
                std::string linea = leido.substr(consumido, fin_linea - consumido);
                consumido = fin_linea + 1;
                if (linea.compare(0, prefijo.size(), prefijo) == 0) return linea;
            }
            auto queda = std::chrono::duration_cast<std::chrono::milliseconds>(
                fin - std::chrono::steady_clock::now());
            if (queda.count() <= 0 || !lee(static_cast<int>(queda.count()))) return "";
        }
    }

    // Waits at most `ms` for the child to end (killing it after that): its exit status, or -1.
    int termina(int ms) {
        auto fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        int estado = 0;
        while (true) {
            pid_t r = wait4(pid, &estado, WNOHANG, &uso);
            if (r == pid) break;
            if (std::chrono::steady_clock::now() >= fin) {
                kill(pid, SIGKILL);
                wait4(pid, &estado, 0, &uso);
                pid = -1;
                return -1;
            }
            lee(20);
        }
        for (int i = 0; i < 50 && lee(20); ++i) {
        }
        pid = -1;
        return WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
    }

    ~proceso() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (salida >= 0) close(salida);
        if (errores >= 0) close(errores);
    }
};

inline int ignora_errores_x(Display*, XErrorEvent*) {
    return 0;
} // windows may vanish while we look

// A private X server of the given size, on a display number it picks itself.
struct servidor_x {
    proceso xvfb;
    Display* d = nullptr;
    std::string nombre;

    bool arranca(int ancho, int alto) {
        std::string pantalla = std::to_string(ancho) + "x" + std::to_string(alto) + "x24";
        // -displayfd 1: the server writes the display number it took on its standard output.
        if (!xvfb.arranca(
                {"/usr/bin/Xvfb", "-displayfd", "1", "-screen", "0", pantalla, "-nolisten", "tcp"},
                {}, {}, true))
            return false;
        std::string numero = xvfb.espera_linea("", 10000);
        if (numero.empty()) return false;
        nombre = ":" + numero;
        XSetErrorHandler(ignora_errores_x);
        d = XOpenDisplay(nombre.c_str());
        return d != nullptr;
    }

    ~servidor_x() {
        if (d != nullptr) XCloseDisplay(d);
        if (xvfb.pid > 0) {
            kill(xvfb.pid, SIGTERM);
            xvfb.termina(5000);
        }
    }

    Window busca(Window w, const char* titulo) {
        char* nombre_ventana = nullptr;
        if (XFetchName(d, w, &nombre_ventana) != 0 && nombre_ventana != nullptr) {
            bool es = std::strcmp(nombre_ventana, titulo) == 0;
            XFree(nombre_ventana);
            if (es) return w;
        }
        Window raiz, padre, *hijas = nullptr;
        unsigned n = 0;
        Window hallada = 0;
        if (XQueryTree(d, w, &raiz, &padre, &hijas, &n) != 0) {
            for (unsigned i = 0; i < n && hallada == 0; ++i)
                hallada = busca(hijas[i], titulo);
            if (hijas != nullptr) XFree(hijas);
        }
        return hallada;
    }

    // The mapped window with this title, waiting at most `ms`.
    Window espera_ventana(const char* titulo, int ms) {
        auto fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < fin) {
            Window w = busca(DefaultRootWindow(d), titulo);
            XWindowAttributes a;
            if (w != 0 && XGetWindowAttributes(d, w, &a) != 0 && a.map_state == IsViewable)
                return w;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return 0;
    }
};

} // namespace prueba_x
