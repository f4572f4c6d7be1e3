// The page around the machine (built in ahead of the program): drive C: in the browser's
// storage, the canvas at its scale and the arrow over it, the speaker, the stage buttons, a
// stage dropped on the canvas, the stage reopened and the painting kept when the page is hidden
// or left, and the end of the program. The machine's side of these is web.cpp.

var quorrel = {
  escala: 1,
  flecha: null,         // the arrow's picture
  flecha_en: null,      // where the arrow's canvas shows it, or null
  despierta: null,      // wakes the program's wait early, when input arrives
  audio: null,          // the speaker, once a click has let the page make sound
  hercios: 0,
  etapa: null,          // the stage file last saved or opened, for "descargar"
  soltado: '',          // the host path of the stage last dropped on the canvas
  guarda: true,         // drive C: is kept in the browser's storage
  sincronizando: false,
  otra_vez: false,      // a save came while the storage was being written
  calma: [],            // waiting for the storage to be written
  primer_fotograma: 0,  // page time of the first frame shown
  terminado: false,     // the program has ended
  puestos: 0,           // files the page has put on drive C: since it started
  tras_primer_fotograma: null, // what waits for the first frame
  portapapeles: '',     // the clipboard's text as last read or written
};

var UNIDAD_C = '/c';
var SEMILLA = '/semilla'; // the pictures and sample stages the page carries
var BYTES_ETAPA = 520;
var RESCATE = UNIDAD_C + '/ETAPA_.RES'; // the program's rescue copy, in the start folder of C:
var RESCATE_GUARDADO = 'quorrel-rescate'; // the rescue copy in the browser's own storage
var ETAPA_GUARDADA = 'quorrel-etapa'; // there too, the host path of the stage being edited

function quorrel_elemento(id) { return document.getElementById(id); }

function quorrel_avisa(texto) { quorrel_elemento('aviso').textContent = texto; }

// The largest whole scale at which the editor's 640 x 480 picture and the buttons under it fit
// the window. The text screen (640 x 400) keeps that scale and the picture's top left, in the
// picture's frame, so nothing moves when the program changes mode. The arrow's canvas lies
// over the screen at the same size and scale.
// behaviour: pagina-texto
function quorrel_ajusta() {
  var lienzo = quorrel_elemento('pantalla');
  var debajo = 110;
  var e = Math.floor(Math.min(window.innerWidth / 640, (window.innerHeight - debajo) / 480));
  quorrel.escala = Math.max(1, e);
  lienzo.style.width = lienzo.width * quorrel.escala + 'px';
  lienzo.style.height = lienzo.height * quorrel.escala + 'px';
  var marco = quorrel_elemento('marco');
  marco.style.width = 640 * quorrel.escala + 'px';
  marco.style.height = 480 * quorrel.escala + 'px';
  var flecha = quorrel_elemento('puntero');
  flecha.style.width = lienzo.style.width;
  flecha.style.height = lienzo.style.height;
}

// A frame of another size (text mode is 640 x 400): both canvases take it, and start blank.
function quorrel_tamano(ancho, alto) {
  ['pantalla', 'puntero'].forEach(function (id) {
    var c = quorrel_elemento(id);
    c.width = ancho;
    c.height = alto;
  });
  quorrel.flecha_en = null;
  quorrel_ajusta();
}

// The changed rectangles of a frame: `zonas` holds x, y, width, height for each, `rgba` their
// pixels one rectangle after another. Only these reach the canvas.
function quorrel_pinta(rgba, zonas) {
  var ctx = quorrel_elemento('pantalla').getContext('2d');
  var desde = 0;
  for (var i = 0; i < zonas.length; i += 4) {
    var bytes = zonas[i + 2] * zonas[i + 3] * 4;
    var trozo = new Uint8ClampedArray(rgba.buffer, rgba.byteOffset + desde, bytes);
    ctx.putImageData(new ImageData(trozo, zonas[i + 2], zonas[i + 3]), zonas[i], zonas[i + 1]);
    desde += bytes;
  }
  if (!quorrel.primer_fotograma) {
    quorrel.primer_fotograma = performance.now();
    if (quorrel.tras_primer_fotograma) setTimeout(quorrel.tras_primer_fotograma, 0);
  }
}

function quorrel_dibuja_flecha(rgba, ancho, alto) {
  quorrel.flecha = new ImageData(new Uint8ClampedArray(rgba), ancho, alto);
}

// The arrow, tip at x, y in the canvas's own pixels, on its canvas over the screen: only its
// old place is cleared and its new one drawn (the canvas clips what falls outside).
function quorrel_puntero(visible, x, y) {
  var antes = quorrel.flecha_en, ahora = visible ? { x: x, y: y } : null;
  if (antes && ahora && antes.x === x && antes.y === y) return;
  var ctx = quorrel_elemento('puntero').getContext('2d');
  if (antes) ctx.clearRect(antes.x, antes.y, quorrel.flecha.width, quorrel.flecha.height);
  if (ahora) ctx.putImageData(quorrel.flecha, x, y);
  quorrel.flecha_en = ahora;
}

// Browsers let a page make sound only after the user has done something on it.
function quorrel_empieza_sonido() {
  if (quorrel.audio) return;
  var Contexto = window.AudioContext || window.webkitAudioContext;
  if (!Contexto) return;
  try {
    var ctx = new Contexto();
    var onda = ctx.createOscillator();
    onda.type = 'square';
    var volumen = ctx.createGain();
    volumen.gain.value = 0;
    onda.connect(volumen);
    volumen.connect(ctx.destination);
    onda.start();
    quorrel.audio = { ctx: ctx, onda: onda, volumen: volumen };
    quorrel_tono(quorrel.hercios);
  } catch (e) {
    quorrel.audio = null;
  }
}

function quorrel_tono(hercios) {
  quorrel.hercios = hercios;
  var a = quorrel.audio;
  if (!a) return;
  var t = a.ctx.currentTime;
  // Above half the sampling rate a square wave only aliases; such a tone is inaudible anyway.
  if (hercios > 0 && hercios < a.ctx.sampleRate / 2) {
    a.onda.frequency.setValueAtTime(hercios, t);
    a.volumen.gain.setValueAtTime(0.1, t);
  } else {
    a.volumen.gain.setValueAtTime(0, t);
  }
}

function quorrel_duerme(milisegundos, sigue) {
  var reloj = setTimeout(fin, milisegundos), hecho = false;
  function fin() {
    if (hecho) return; // the time and the input may both come
    hecho = true;
    clearTimeout(reloj);
    quorrel.despierta = null;
    sigue();
  }
  quorrel.despierta = fin;
}

// Called from inside the program's event handlers: the program resumes only after they return.
function quorrel_despierta() {
  var despierta = quorrel.despierta;
  if (despierta) Promise.resolve().then(despierta);
}

// -------- the clipboard

// The browser's: what the program copies is written to it, and a paste reads it, once the
// browser allows (it may ask the user first). Where the browser refuses either, the page's
// copy of the text the program last wrote stands in, so a copy still pastes within the page.
function quorrel_pon_portapapeles(texto) {
  quorrel.portapapeles = texto;
  if (navigator.clipboard && navigator.clipboard.writeText)
    navigator.clipboard.writeText(texto).catch(function () {});
}

function quorrel_lee_portapapeles(sigue) {
  if (!navigator.clipboard || !navigator.clipboard.readText) return sigue();
  navigator.clipboard.readText().then(function (texto) {
    quorrel.portapapeles = texto;
    sigue();
  }, function () { sigue(); });
}

// -------- drive C: in the browser's storage

function quorrel_sin_almacen() { // behaviour: pagina-almacen
  quorrel.guarda = false;
  var linea = quorrel_elemento('almacen');
  linea.textContent = 'El navegador no deja guardar: las etapas no se conservarán al cerrar la página.';
  linea.hidden = false;
}

function quorrel_en_calma() {
  if (!quorrel.sincronizando) return Promise.resolve();
  return new Promise(function (listo) { quorrel.calma.push(listo); });
}

// Writes drive C: back to the browser's storage; one write at a time, and one more after it
// when saves came meanwhile.
function quorrel_sincroniza() {
  if (!quorrel.guarda) return;
  if (quorrel.sincronizando) {
    quorrel.otra_vez = true;
    return;
  }
  quorrel.sincronizando = true;
  FS.syncfs(false, function (error) {
    quorrel.sincronizando = false;
    if (error) {
      quorrel_sin_almacen();
    } else if (quorrel.otra_vez) {
      quorrel.otra_vez = false;
      quorrel_sincroniza();
      return;
    }
    var esperan = quorrel.calma;
    quorrel.calma = [];
    esperan.forEach(function (listo) { listo(); });
  });
}

function quorrel_en_c(ruta) { return typeof ruta === 'string' && ruta.indexOf(UNIDAD_C + '/') === 0; }

// The entry of drive C:'s top folder with this name, whatever its case; null when none.
function quorrel_busca_en_c(nombre) {
  var mayusculas = nombre.toUpperCase();
  var nombres = FS.readdir(UNIDAD_C);
  for (var i = 0; i < nombres.length; ++i)
    if (nombres[i].toUpperCase() === mayusculas) return UNIDAD_C + '/' + nombres[i];
  return null;
}

// DOS's 8.3 names: up to eight characters, then optionally a dot and up to three.
var NOMBRE_DOS = /^[A-Z0-9!#$%&'()\-@^_`{}~]{1,8}(\.[A-Z0-9!#$%&'()\-@^_`{}~]{1,3})?$/i;
// What the open tool lists (etapa?.*): ETAPA, at most one more character, any extension.
var NOMBRE_ETAPA = /^ETAPA[^.]?(\.[^.]{1,3})?$/i;
// DOS's devices, whatever the extension: a file of such a name cannot be opened.
var DISPOSITIVO = /^(CON|NUL|AUX|PRN|COM[1-4]|LPT[1-3])(\..*)?$/i;
// The program's own files besides the seed's pictures and font: its screen dumps.
var VOLCADOS = ['ABRIR.TMP', 'BORRAME.TMP', '1MENU.TMP'];

// The program's own files: the pictures and the font the page carries, and the dumps.
function quorrel_es_propio(nombre) {
  var mayusculas = nombre.toUpperCase();
  return VOLCADOS.indexOf(mayusculas) >= 0 || FS.readdir(SEMILLA).some(function (n) {
    return n.charAt(0) !== '.' && !NOMBRE_ETAPA.test(n) && n.toUpperCase() === mayusculas;
  });
}

function quorrel_iguales(a, b) {
  if (a.length !== b.length) return false;
  for (var i = 0; i < a.length; ++i)
    if (a[i] !== b[i]) return false;
  return true;
}

// `datos` at `ruta` (read-only there or not), 0644 as the machine's own new files are.
function quorrel_pon_en_c(ruta, datos) {
  if (FS.analyzePath(ruta).exists) FS.chmod(ruta, 420);
  FS.writeFile(ruta, datos);
  FS.chmod(ruta, 420);
  ++quorrel.puestos;
}

// A file drive C: lacks, made straight in its folder (`carpeta`, the mount's root node) as
// the file system makes a new file, with the mode of the machine's own new files (0644) and a
// copy of `datos`: the file system's path walks and checks cost more than the copy, for a name
// known to be free. The in-memory file system keeps a file's bytes in `contents`, `usedBytes`
// of them in use.
function quorrel_pon_nuevo_en_c(carpeta, nombre, datos) {
  var archivo = carpeta.node_ops.mknod(carpeta, nombre, 32768 | 420, 0);
  archivo.contents = datos.slice();
  archivo.usedBytes = datos.length;
  ++quorrel.puestos;
}

// The sample stages the drive lacks, and the program's own pictures and font as this build
// has them: one that is missing or differs (whatever its case) is put back, so nothing kept
// in the storage can break the editor. A stage on the drive is never replaced. Returns the
// names put back over something else.
// behaviour: pagina-subidas
function quorrel_siembra() {
  var repuestos = [], en_c = {}; // drive C:'s names by their capitals
  FS.readdir(UNIDAD_C).forEach(function (n) {
    var mayusculas = n.toUpperCase();
    (en_c[mayusculas] = en_c[mayusculas] || []).push(n);
  });
  var semilla = FS.lookupPath(SEMILLA).node, carpeta = FS.lookupPath(UNIDAD_C).node;
  FS.readdir(SEMILLA).forEach(function (nombre) {
    if (nombre.charAt(0) === '.') return; // dot-names are no DOS files
    var sembrado = FS.lookupNode(semilla, nombre);
    var datos = sembrado.contents.subarray(0, sembrado.usedBytes); // in the page's data file
    var hay = en_c[nombre.toUpperCase()] || [];
    if (hay.length === 0) {
      quorrel_pon_nuevo_en_c(carpeta, nombre, datos);
      return;
    }
    if (NOMBRE_ETAPA.test(nombre)) return;
    hay.forEach(function (n) {
      var ruta = UNIDAD_C + '/' + n;
      try {
        if (FS.isFile(FS.stat(ruta).mode) && quorrel_iguales(FS.readFile(ruta), datos)) return;
        if (!FS.isFile(FS.stat(ruta).mode)) FS.rmdir(ruta);
        quorrel_pon_en_c(ruta, datos);
        repuestos.push(n);
      } catch (e) {
        repuestos.push(n + ' (no se pudo)');
      }
    });
  });
  return repuestos;
}

// The machine trusts a folder's listing only once its last change is more than two seconds old
// (a change within the same second leaves the stamps as they were), so a drive filled just now
// would be listed again at every lookup of the first screen. Nothing else writes to the drive
// before the program starts, so once the page has put its files there the drive's stamp may say
// that it has been quiet since before that margin; any later change (an upload) stamps it anew.
function quorrel_calma_la_unidad() {
  var antes = Date.now() - 3000;
  FS.utime(UNIDAD_C, antes, antes);
}

// Emscripten flushes a file (fsync) by writing the whole storage and sleeping until it is
// written, so the rescue copy written on the way out would stop half-way when the page is
// left. The page writes the storage itself after every save (below): a flush has nothing
// more to do.
// behaviour: pagina-vaciado
_fd_sync = function () { return 0; };

// The program saves by writing a new file and renaming it over the old one: that rename is
// the save, and the storage is written after it.
function quorrel_vigila_archivos() {
  var renombra = FS.rename;
  FS.rename = function (antes, despues) {
    renombra.apply(FS, arguments);
    if (quorrel_en_c(despues)) {
      quorrel.etapa = despues;
      quorrel_sincroniza();
    }
  };
  var abre = FS.open;
  FS.open = function (ruta) {
    var flujo = abre.apply(FS, arguments);
    if (flujo && quorrel_en_c(flujo.path) && FS.isFile(flujo.node.mode) &&
        FS.stat(flujo.path).size === BYTES_ETAPA)
      quorrel.etapa = flujo.path;
    return flujo;
  };
}

function quorrel_prepara_unidad() {
  ENV.QUORREL_C = UNIDAD_C;
  FS.mkdir(UNIDAD_C);
  quorrel_vigila_archivos();
  var listo = function () { removeRunDependency('unidad-c'); };
  addRunDependency('unidad-c');
  try {
    FS.mount(IDBFS, {}, UNIDAD_C);
  } catch (e) {
    quorrel_sin_almacen();
    listo();
    return;
  }
  quorrel_arranque.almacen.then(function (db) {
    if (db && db.version === IDBFS.DB_VERSION) IDBFS.dbs[UNIDAD_C] = db;
    FS.syncfs(true, function (error) {
      if (error) {
        // An in-memory drive instead: the editor works, nothing is kept.
        FS.unmount(UNIDAD_C);
        quorrel_sin_almacen();
      }
      listo();
    });
  });
}

// The code the page's head began to compile, made an instance of with the runtime's imports.
Module.instantiateWasm = function (importaciones, recibe) {
  quorrel_arranque.codigo
    .then(function (codigo) { return WebAssembly.instantiate(codigo, importaciones); })
    .then(function (instancia) { recibe(instancia); }, function (e) {
      err('failed to asynchronously prepare wasm: ' + e);
      abort(e);
    });
  return {}; // its exports come through `recibe`
};

// -------- the stage buttons

function quorrel_descarga() {
  var ruta = quorrel.etapa;
  if (!ruta || !FS.analyzePath(ruta).exists) {
    quorrel_avisa('Aún no hay etapa que descargar: guarde una o ábrala.');
    return;
  }
  var nombre = ruta.substring(ruta.lastIndexOf('/') + 1);
  var url = URL.createObjectURL(new Blob([FS.readFile(ruta)], { type: 'application/octet-stream' }));
  var enlace = document.createElement('a');
  enlace.href = url;
  enlace.download = nombre;
  document.body.appendChild(enlace);
  enlace.click();
  enlace.remove();
  setTimeout(function () { URL.revokeObjectURL(url); }, 10000);
  quorrel_avisa('Descargada ' + nombre + '.');
}

// behaviour: pagina-subidas
// Why a file is no stage to upload, or null when it is one.
function quorrel_no_es_etapa(archivo) {
  if (!NOMBRE_DOS.test(archivo.name)) return 'no es un nombre de DOS';
  if (DISPOSITIVO.test(archivo.name)) return 'es el nombre de un dispositivo de DOS';
  if (quorrel_es_propio(archivo.name)) return 'es un archivo del propio editor';
  if (!NOMBRE_ETAPA.test(archivo.name)) return 'no se llama como una etapa, ETAPA?.*';
  if (archivo.size !== BYTES_ETAPA)
    return 'tiene ' + archivo.size + ' bytes y una etapa tiene ' + BYTES_ETAPA;
  return null;
}

function quorrel_sube(archivos) {
  var hechos = [], rechazados = [];
  var pendientes = Array.prototype.map.call(archivos, function (archivo) {
    var razon = quorrel_no_es_etapa(archivo);
    if (razon) {
      rechazados.push(archivo.name + ' (' + razon + ')');
      return Promise.resolve();
    }
    return archivo.arrayBuffer().then(function (datos) {
      var ruta = quorrel_busca_en_c(archivo.name) || UNIDAD_C + '/' + archivo.name.toUpperCase();
      var hay = FS.analyzePath(ruta);
      if (hay.exists && (!FS.isFile(hay.object.mode) || (hay.object.mode & 128) === 0)) {
        rechazados.push(archivo.name + ' (hay ahí una carpeta o un archivo de solo lectura)');
        return;
      }
      FS.writeFile(ruta, new Uint8Array(datos));
      FS.chmod(ruta, 420);
      hechos.push(ruta.substring(UNIDAD_C.length + 1));
    });
  });
  return Promise.all(pendientes).then(function () {
    if (hechos.length) Module._quorrel_subidas(); // the program lists drive C: afresh
    quorrel_sincroniza();
    var texto = [];
    if (hechos.length) texto.push('Subidas a C: ' + hechos.join(', ') + '.');
    if (rechazados.length) texto.push('No se suben: ' + rechazados.join(', ') + '.');
    quorrel_avisa(texto.join(' '));
    return hechos;
  });
}

// A stage dropped on the canvas: uploaded as "Subir etapas" does, with its checks, then handed
// to the program, which opens it as if picked in its file dialog.
function quorrel_suelta(archivos) {
  if (!archivos || !archivos.length) return Promise.resolve();
  return quorrel_sube([archivos[0]]).then(function (subidas) {
    if (!subidas.length || typeof _quorrel_soltado !== 'function') return;
    quorrel.soltado = UNIDAD_C + '/' + subidas[0];
    _quorrel_soltado();
  });
}

// -------- leaving the page

// The program's title starts with '*' while the grid differs from what was last saved.
function quorrel_sin_guardar() { return !quorrel.terminado && document.title.charAt(0) === '*'; }

// The stage named in the program's title: its DOS path and its host path on drive C:; null
// when it names none.
function quorrel_etapa_del_titulo(titulo) {
  var m = / - (\S+) \((.+)\)$/.exec(titulo);
  return m ? { dos: m[1], ruta: m[2] } : null;
}

// The browser's own storage, which may refuse (a private window): then nothing is remembered.
function quorrel_recuerda(clave, valor) {
  try {
    if (valor === null) localStorage.removeItem(clave);
    else localStorage.setItem(clave, valor);
  } catch (e) {}
}

// The program's title, set at every save, open, new stage and first change: the stage it
// names is the one the next load reopens, and once nothing is unsaved a rescue copy kept by
// the page is no longer the painting to bring back.
// behaviour: pagina-reabre
function quorrel_titulo(titulo) {
  document.title = titulo;
  var etapa = quorrel_etapa_del_titulo(titulo);
  quorrel_recuerda(ETAPA_GUARDADA, etapa ? etapa.ruta : null);
  if (titulo.charAt(0) !== '*') quorrel_recuerda(RESCATE_GUARDADO, null);
}

// The program has just written its rescue copy on drive C:: it goes to the browser's own
// storage at once as well, with the stage it came from, since the drive's write to the
// storage may not finish before the page is gone.
function quorrel_guarda_rescate() {
  if (!FS.analyzePath(RESCATE).exists) return;
  var etapa = quorrel_etapa_del_titulo(document.title);
  quorrel_recuerda(RESCATE_GUARDADO, JSON.stringify({ etapa: etapa && etapa.dos,
                                                      datos: Array.from(FS.readFile(RESCATE)) }));
}

// The page is left with unsaved painting: the program ends as on the host's SIGTERM, writing
// its rescue copy to drive C: (and so to the browser's storage, above).
function quorrel_deja() {
  if (!quorrel_sin_guardar()) return;
  Module._quorrel_deja_pagina();
  var despierta = quorrel.despierta;
  if (despierta) despierta(); // the program reads its input now, and ends
}

// The page is hidden with unsaved painting: the browser may discard it later without a word,
// so the program writes its rescue copy now, and goes on.
// behaviour: pagina-oculta
function quorrel_oculta() {
  if (document.visibilityState !== 'hidden') return;
  if (quorrel_sin_guardar()) Module._quorrel_oculta_pagina();
  quorrel_sincroniza();
}

// The stage last being edited, when drive C: still has it; null for none.
function quorrel_etapa_recordada() {
  var ruta = null;
  try {
    ruta = localStorage.getItem(ETAPA_GUARDADA);
  } catch (e) {
    return null;
  }
  if (!quorrel_en_c(ruta)) return null;
  var hay = FS.analyzePath(ruta);
  return hay.exists && FS.isFile(hay.object.mode) ? ruta : null;
}

// The rescue copy the page kept when it was last hidden or left: back on drive C: when the
// storage's drive lost it or holds an older one. The line that says so; null when there is none.
function quorrel_recoge_rescate() {
  var guardado = null;
  try {
    guardado = JSON.parse(localStorage.getItem(RESCATE_GUARDADO));
    localStorage.removeItem(RESCATE_GUARDADO);
  } catch (e) {
    return null;
  }
  if (!guardado || !Array.isArray(guardado.datos) || guardado.datos.length !== BYTES_ETAPA)
    return null;
  var datos = new Uint8Array(guardado.datos);
  if (!FS.analyzePath(RESCATE).exists || !quorrel_iguales(FS.readFile(RESCATE), datos))
    quorrel_pon_en_c(RESCATE, datos);
  return 'Abierta C:\\ETAPA_.RES: la pintura sin guardar de ' +
         (guardado.etapa || 'una etapa sin nombre') + ' cuando se dejó la página.';
}

// The program's standard error goes to the browser's console; its lines on the rescue copies
// are said on the page too, and ETAPA_.RES is kept in the browser's storage as well.
function quorrel_error_del_programa(linea) {
  console.warn(linea);
  var copia = /unsaved painting (is kept|could not be kept)(?: in \/c\/(\S+))?/.exec(linea);
  if (!copia) return;
  var en = copia[2] ? ' en C:\\' + copia[2].replace(/\//g, '\\') : ''; // none: no free name
  if (copia[1] !== 'is kept') {
    quorrel_avisa('No se pudo guardar la pintura sin guardar' + en + '.');
    return;
  }
  if (UNIDAD_C + '/' + copia[2] === RESCATE) quorrel_guarda_rescate();
  quorrel_avisa('La pintura sin guardar está' + en + '; la herramienta de abrir la lista.');
}

// -------- the page

function quorrel_enfoca() { quorrel_elemento('pantalla').focus(); }

function quorrel_prepara_pagina() {
  var lienzo = quorrel_elemento('pantalla');
  lienzo.addEventListener('mousedown', function () {
    quorrel_enfoca();
    quorrel_empieza_sonido();
  });
  lienzo.addEventListener('dragover', function (e) { e.preventDefault(); });
  lienzo.addEventListener('drop', function (e) {
    e.preventDefault();
    quorrel_suelta(e.dataTransfer && e.dataTransfer.files).then(quorrel_enfoca);
  });
  // The right button is the program's, not the browser's menu.
  lienzo.addEventListener('contextmenu', function (e) { e.preventDefault(); });
  window.addEventListener('resize', quorrel_ajusta);
  quorrel_elemento('descargar').addEventListener('click', function () {
    quorrel_descarga();
    quorrel_enfoca();
  });
  var archivos = quorrel_elemento('archivos');
  quorrel_elemento('subir').addEventListener('click', function () { archivos.click(); });
  archivos.addEventListener('change', function () {
    quorrel_sube(archivos.files).then(function () {
      archivos.value = '';
      quorrel_enfoca();
    });
  });
  quorrel_elemento('otra_vez').addEventListener('click', function () {
    quorrel_en_calma().then(function () { location.reload(); });
  });
  // The browser asks before the page is left with unsaved painting; left all the same, the
  // painting is kept (quorrel_deja).
  // behaviour: pagina-dejar
  window.addEventListener('beforeunload', function (e) {
    if (!quorrel_sin_guardar()) return;
    e.preventDefault();
    e.returnValue = '';
  });
  window.addEventListener('pagehide', quorrel_deja);
  document.addEventListener('visibilitychange', quorrel_oculta);
  // Back from the browser's page cache after the program ended there: a fresh start.
  window.addEventListener('pageshow', function (e) {
    if (e.persisted && quorrel.terminado) location.reload();
  });
  quorrel_ajusta();
  quorrel_enfoca();
}

quorrel_prepara_pagina();

Module.printErr = quorrel_error_del_programa;
// The storage, opened from the page's head, is read while the program's code is still being
// compiled (preInit comes as soon as the runtime's own script has run). The seed arrives with
// the page's data file, which may come after the storage has been read: both are in once the
// runtime starts. What the seed put on the drive is written back to the storage once the first
// frame is out; a rescue copy at once. The program then starts on the rescue copy, or else on
// the stage last being edited: the runtime hands this same list to main after
// onRuntimeInitialized.
Module.preInit = [quorrel_prepara_unidad];
Module.arguments = [];
Module.onRuntimeInitialized = function () {
  var repuestos = quorrel_siembra();
  var rescate = quorrel_recoge_rescate();
  var etapa = rescate ? RESCATE : quorrel_etapa_recordada(); // behaviour: pagina-reabre
  if (etapa) Module.arguments.push(etapa);
  if (rescate) quorrel_sincroniza();
  else if (quorrel.puestos > 0) quorrel.tras_primer_fotograma = quorrel_sincroniza;
  quorrel_calma_la_unidad();
  var texto = [];
  if (rescate) texto.push(rescate);
  if (repuestos.length)
    texto.push('Se han puesto otra vez los dibujos del editor que faltaban o estaban dañados: ' +
               repuestos.join(', ') + '.');
  if (texto.length) quorrel_avisa(texto.join(' '));
};

// The program has ended (the door, Esc): the last screen stays, the page offers a new start.
Module.onExit = function () {
  quorrel.terminado = true;
  quorrel_puntero(0, 0, 0);
  quorrel_elemento('fin').hidden = false;
  quorrel_elemento('otra_vez').focus();
};
Module.onAbort = function () {
  quorrel_avisa('El editor se ha detenido por un error.');
  quorrel_elemento('fin').hidden = false;
};
