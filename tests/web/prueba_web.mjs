// The editor's page in a real browser: Debian's chromium, headless, driven through the DevTools
// protocol (playwright-core). The same input goes to the page and, as a script, to the headless
// machine of the native build; the canvas, read back from the page, must equal its shots pixel
// for pixel. Usage: node prueba_web.mjs PAGE_FOLDER NATIVE_BUILD
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { cpSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { crc32, deflateSync, inflateSync } from 'node:zlib';
import { chromium } from 'playwright-core';
import { sirve } from './sirve.mjs';

const [pagina = 'build-web', nativa = 'build'] = process.argv.slice(2);
const QUOREDIT = resolve(nativa, 'editor/quoredit');
const SEMILLA = resolve(pagina, 'obra/platform/backends/web/semilla');
const PAUSA_MS = 250; // between inputs, so the editor's loops see each one on its own
const PAUSA_TECLA_MS = 1000; // a text field notices a key within 400 ms, then sounds it for a while

// -------- the browser

// Chromium from PATH, or the one QUORREL_CHROMIUM names.
function chromium_en_path() {
  if (process.env.QUORREL_CHROMIUM) return process.env.QUORREL_CHROMIUM;
  return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
}

async function abre_navegador() {
  return chromium.launch({
    executablePath: chromium_en_path(),
    // The sandbox cannot run as root; any other user keeps it.
    chromiumSandbox: process.getuid?.() !== 0,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
  });
}

async function espera_fotograma(page) {
  await page.waitForFunction(() => window.quorrel && quorrel.primer_fotograma > 0, null, { timeout: 30000 });
}

// -------- one list of input for both machines

const clic = (x, y) => ({ clic: [x, y] });
const celda = (columna, fila) => clic(18 + 32 * columna, 18 + 32 * fila);
const arrastre = (...celdas) => ({ arrastre: celdas.map(([c, f]) => [18 + 32 * c, 18 + 32 * f]) });
const texto = (t) => ({ texto: t });
const derecho = (p) => ({ derecho: p.clic });          // a right-click
const con_ctrl = (p) => ({ con_ctrl: p.clic });        // a click with Ctrl held
const rueda = (pasos) => ({ rueda: pasos });           // wheel steps, away from the user positive
const tecla = (k) => ({ tecla: k });
const soltar = (nombre) => ({ soltar: nombre }); // a file of drive C: dropped on the screen
const OCULTA = { oculta: true }; // the page hidden and shown again (the script's hide)
// A text another program put on the clipboard: in the page through the browser's clipboard, on
// the headless machine through the script's clipboard, from a file of its own (in a folder the
// run removes as it ends).
const TEXTOS = mkdtempSync(join(tmpdir(), 'quorrel-portapapeles-'));
process.on('exit', () => rmSync(TEXTOS, { recursive: true, force: true }));
let textos = 0;
const carga = (t) => {
  const archivo = join(TEXTOS, `${++textos}.txt`);
  writeFileSync(archivo, t);
  return { carga: t, archivo };
};

const HOJAS = clic(30, 450), METAL = clic(70, 450), QUORREL = clic(230, 450), BORRA = clic(390, 450);
const GUARDA = clic(430, 450), ABRE = clic(470, 450), NUEVA = clic(510, 450), PUERTA = clic(550, 450);
const entrada_dialogo = (n) => clic(80, 74 + 22 * n); // the n-th file of the open dialog
const DISKETTE = clic(150, 40), ACEPTAR = clic(310, 287); // the dialog's drive A:, a box's button

const TECLAS_PAGINA = { enter: 'Enter', esc: 'Escape', 'ctrl+z': 'Control+z', f1: 'F1',
                        'ctrl+c': 'Control+c', 'ctrl+v': 'Control+v' };

function guion(pasos, c = '') {
  const l = [];
  for (const p of pasos) {
    if (p.soltar) l.push(`drop ${join(c, p.soltar)}`);
    if (p.clic) l.push(`click ${p.clic[0]} ${p.clic[1]}`);
    if (p.arrastre) {
      const [primero, ...resto] = p.arrastre;
      l.push(`move ${primero[0]} ${primero[1]}`, 'press left');
      for (const [x, y] of resto) l.push(`move ${x} ${y}`);
      l.push('release');
    }
    if (p.derecho) l.push(`click ${p.derecho[0]} ${p.derecho[1]} right`);
    if (p.con_ctrl) l.push(`click ${p.con_ctrl[0]} ${p.con_ctrl[1]} left ctrl`);
    if (p.rueda) l.push(`wheel ${p.rueda}`);
    if (p.texto) l.push(`type ${p.texto}`);
    if (p.tecla) l.push(`key ${/^[a-z0-9]$/.test(p.tecla) ? `'${p.tecla}'` : p.tecla}`);
    if (p.oculta) l.push('hide');
    if (p.carga) l.push(`clipboard load ${p.archivo}`);
    l.push(`wait ${PAUSA_MS}`);
  }
  return l;
}

async function en_pagina(page, pasos) {
  const caja = await page.locator('#pantalla').boundingBox();
  const escala = await page.evaluate(() => quorrel.escala);
  const punto = ([x, y]) => [caja.x + (x + 0.5) * escala, caja.y + (y + 0.5) * escala];
  for (const p of pasos) {
    if (p.clic) await page.mouse.click(...punto(p.clic));
    if (p.derecho) await page.mouse.click(...punto(p.derecho), { button: 'right' });
    if (p.con_ctrl) {
      await page.keyboard.down('Control');
      await page.mouse.click(...punto(p.con_ctrl));
      await page.keyboard.up('Control');
    }
    // A wheel step is a hundred pixels of scrolling; away from the user scrolls up.
    if (p.rueda) await page.mouse.wheel(0, -100 * p.rueda);
    if (p.arrastre) {
      const [primero, ...resto] = p.arrastre;
      await page.mouse.move(...punto(primero));
      await page.mouse.down();
      for (const c of resto) {
        await page.waitForTimeout(PAUSA_MS);
        await page.mouse.move(...punto(c));
      }
      await page.waitForTimeout(PAUSA_MS);
      await page.mouse.up();
    }
    if (p.texto) await page.keyboard.type(p.texto, { delay: 30 });
    if (p.tecla) await page.keyboard.press(TECLAS_PAGINA[p.tecla] ?? p.tecla);
    // Hidden as by another tab: the browser says so by the document's state and its event.
    if (p.oculta)
      await page.evaluate(() => {
        for (const estado of ['hidden', 'visible']) {
          Object.defineProperty(document, 'visibilityState', { value: estado, configurable: true });
          document.dispatchEvent(new Event('visibilitychange'));
        }
        delete document.visibilityState;
      });
    if (p.carga) await page.evaluate((t) => navigator.clipboard.writeText(t), p.carga);
    await page.waitForTimeout(p.tecla ? PAUSA_TECLA_MS : PAUSA_MS);
  }
  await page.waitForTimeout(400); // the last press animation, the last frame
}

// -------- the headless machine

// A drive C: of the page's seed plus `extra` files (name -> bytes).
function unidad(extra = {}) {
  const c = mkdtempSync(join(tmpdir(), 'quorrel-web-'));
  cpSync(SEMILLA, c, { recursive: true });
  rmSync(join(c, '.hecha'), { force: true });
  for (const [nombre, datos] of Object.entries(extra)) writeFileSync(join(c, nombre), datos);
  return c;
}

// Runs `pasos` on the headless editor in drive `c`, a shot after them; then leaves through
// Esc and a key (Esc alone in a message box, which ends the program with status 1). The shot
// as 0xRRGGBB numbers.
function en_sin_ventana(c, pasos, { en_caja = false } = {}) {
  const foto = join(c, '.foto.png');
  const script = join(c, '.guion');
  const fin = en_caja ? ['key esc'] : ['key esc', "key 'x'"];
  writeFileSync(script, [...guion(pasos, c), `shot ${foto}`, ...fin, ''].join('\n'));
  const r = spawnSync(QUOREDIT, [], {
    env: { ...process.env, QUORREL_VIDEO: 'headless', QUORREL_C: c, QUORREL_SCRIPT: script },
    encoding: 'utf8',
  });
  assert.equal(r.status, en_caja ? 1 : 0, `headless editor: ${r.stderr}`);
  const imagen = lee_png(readFileSync(foto));
  rmSync(foto);
  rmSync(script);
  return imagen;
}

// The machine's shots: 8-bit RGB or RGBA PNG, not interlaced.
function lee_png(bytes) {
  assert.equal(bytes.toString('latin1', 1, 4), 'PNG');
  let ancho = 0, alto = 0, tipo = 0;
  const idat = [];
  for (let i = 8; i < bytes.length;) {
    const largo = bytes.readUInt32BE(i), nombre = bytes.toString('latin1', i + 4, i + 8);
    const datos = bytes.subarray(i + 8, i + 8 + largo);
    if (nombre === 'IHDR') {
      ancho = datos.readUInt32BE(0);
      alto = datos.readUInt32BE(4);
      tipo = datos[9];
      assert.ok(datos[8] === 8 && (tipo === 2 || tipo === 6) && datos[12] === 0, 'an 8-bit RGB shot');
    }
    if (nombre === 'IDAT') idat.push(datos);
    i += 12 + largo;
  }
  const crudo = inflateSync(Buffer.concat(idat));
  const bpp = tipo === 6 ? 4 : 3, fila = ancho * bpp;
  const px = Buffer.alloc(fila * alto);
  for (let y = 0; y < alto; ++y) {
    const filtro = crudo[y * (fila + 1)];
    for (let x = 0; x < fila; ++x) {
      const v = crudo[y * (fila + 1) + 1 + x];
      const a = x >= bpp ? px[y * fila + x - bpp] : 0;
      const b = y > 0 ? px[(y - 1) * fila + x] : 0;
      const c = x >= bpp && y > 0 ? px[(y - 1) * fila + x - bpp] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const prediccion = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filtro];
      px[y * fila + x] = (v + prediccion) & 255;
    }
  }
  const rgb = [];
  for (let i = 0; i < ancho * alto; ++i)
    rgb.push((px[i * bpp] << 16) | (px[i * bpp + 1] << 8) | px[i * bpp + 2]);
  return { ancho, alto, rgb };
}

// -------- the page's canvas and drive

async function lienzo(page) {
  const { ancho, alto, rgba } = await page.evaluate(() => {
    const c = document.getElementById('pantalla');
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    return { ancho: c.width, alto: c.height, rgba: Array.from(d) };
  });
  const rgb = [];
  for (let i = 0; i < ancho * alto; ++i) rgb.push((rgba[i * 4] << 16) | (rgba[i * 4 + 1] << 8) | rgba[i * 4 + 2]);
  return { ancho, alto, rgb };
}

// An 8-bit RGB PNG of a picture, to look at when pictures differ.
function escribe_png(ruta, img) {
  const trozo = (nombre, datos) => {
    const cabeza = Buffer.alloc(8);
    cabeza.writeUInt32BE(datos.length, 0);
    cabeza.write(nombre, 4, 'latin1');
    const cola = Buffer.alloc(4);
    cola.writeUInt32BE(crc32(Buffer.concat([cabeza.subarray(4), datos])) >>> 0, 0);
    return Buffer.concat([cabeza, datos, cola]);
  };
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(img.ancho, 0);
  ihdr.writeUInt32BE(img.alto, 4);
  ihdr[8] = 8;
  ihdr[9] = 2;
  const crudo = Buffer.alloc((img.ancho * 3 + 1) * img.alto);
  img.rgb.forEach((v, i) => {
    const o = Math.floor(i / img.ancho) * (img.ancho * 3 + 1) + 1 + (i % img.ancho) * 3;
    crudo[o] = v >> 16;
    crudo[o + 1] = (v >> 8) & 255;
    crudo[o + 2] = v & 255;
  });
  writeFileSync(ruta, Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), trozo('IHDR', ihdr),
                                     trozo('IDAT', deflateSync(crudo)), trozo('IEND', Buffer.alloc(0))]));
}

// Equal pictures, or the first pixel that differs and how many do (both kept as PNG files).
function mismas(a, b, que) {
  assert.deepEqual([a.ancho, a.alto], [b.ancho, b.alto], `${que}: size`);
  let distintos = 0, primero = -1;
  for (let i = 0; i < a.rgb.length; ++i)
    if (a.rgb[i] !== b.rgb[i]) {
      if (primero < 0) primero = i;
      ++distintos;
    }
  if (distintos === 0) return;
  const base = join(tmpdir(), 'quorrel-web-' + que.replace(/\W+/g, '-'));
  escribe_png(base + '-pagina.png', a);
  escribe_png(base + '-sin-ventana.png', b);
  assert.fail(`${que}: ${distintos} pixels differ, the first at (${primero % a.ancho}, ` +
              `${Math.floor(primero / a.ancho)}); see ${base}-pagina.png and -sin-ventana.png`);
}

// The grid's part of a picture (20 x 13 cells of 32 pixels from (2, 2)).
function rejilla(img) {
  const rgb = [];
  for (let y = 2; y < 2 + 13 * 32; ++y) rgb.push(...img.rgb.slice(y * img.ancho + 2, y * img.ancho + 2 + 20 * 32));
  return { ancho: 640, alto: 13 * 32, rgb };
}

const lee_en_c = (page, nombre) =>
  page.evaluate((n) => { const r = quorrel_busca_en_c(n); return r ? Array.from(FS.readFile(r)) : null; }, nombre);
const modo_en_c = (page, nombre) =>
  page.evaluate((n) => FS.stat(quorrel_busca_en_c(n)).mode & 0o777, nombre);

// -------- the tests

const PINTURA = [
  NUEVA, texto('ETAPA7.DAT'), tecla('enter'),
  HOJAS, celda(0, 0), celda(1, 0), arrastre([3, 2], [4, 2], [5, 2], [5, 3]),
  METAL, METAL, celda(10, 10), celda(11, 10),
  QUORREL, celda(8, 6), BORRA, celda(1, 0), celda(10, 10), tecla('ctrl+z'),
  GUARDA,
];
const OTRA_PINTURA = [ABRE, entrada_dialogo(2), HOJAS, celda(19, 12), GUARDA];

test('the page', async (t) => {
  const servidor = await sirve(pagina, 0);
  const url = `http://127.0.0.1:${servidor.address().port}/`;
  const navegador = await abre_navegador();
  const errores = [];
  t.after(async () => {
    await navegador.close();
    servidor.close();
  });

  const contexto = await navegador.newContext({ viewport: { width: 1400, height: 1100 }, acceptDownloads: true });
  const page = await contexto.newPage();
  page.on('pageerror', (e) => errores.push(e.stack));
  await page.goto(url);
  await espera_fotograma(page);
  const c = unidad();
  t.after(() => rmSync(c, { recursive: true, force: true }));

  await t.test('shows the screen at a whole scale, takes the keys, hides the pointer', async () => {
    const p = await page.evaluate(() => {
      const l = document.getElementById('pantalla'), s = getComputedStyle(l);
      return { titulo: document.title, ancho: l.width, alto: l.height, css: l.getBoundingClientRect().width,
               pixelado: s.imageRendering, cursor: s.cursor, foco: document.activeElement.id,
               escala: quorrel.escala, almacen: document.getElementById('almacen').hidden };
    });
    assert.equal(p.titulo, 'Quorrel Editor 1.0');
    assert.deepEqual([p.ancho, p.alto], [640, 480]);
    assert.equal(p.escala, 2); // 1400 x 1100 holds twice 640 x 480 and the buttons, not three times
    assert.equal(p.css, 1280);
    assert.equal(p.pixelado, 'pixelated');
    assert.equal(p.cursor, 'none');
    assert.equal(p.foco, 'pantalla');
    assert.equal(p.almacen, true, 'the storage works here');
    // The arrow is the machine's, on its own canvas over the screen, where the pointer is:
    // nothing of it stays at its old place, the canvas's edge clips it. While only the pointer
    // moves, the screen's canvas gets no more than the arrow's old and new places.
    await page.evaluate(() => {
      window.pinta_sin_contar = quorrel_pinta;
      window.pintado = [];
      quorrel_pinta = (rgba, zonas) => { pintado.push(...zonas); pinta_sin_contar(rgba, zonas); };
    });
    const caja = await page.locator('#pantalla').boundingBox();
    for (const [x, y] of [[600, 400], [3, 470], [630, 100]]) {
      await page.mouse.move(caja.x + (x + 0.5) * p.escala, caja.y + (y + 0.5) * p.escala);
      await page.waitForTimeout(300);
      const f = await page.evaluate(() => {
        const c = document.getElementById('puntero'), s = getComputedStyle(c);
        const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
        const puestos = [];
        for (let i = 0; i < c.width * c.height; ++i)
          if (d[i * 4 + 3]) puestos.push([i % c.width, Math.floor(i / c.width), d[i * 4], d[i * 4 + 3]]);
        const a = quorrel.flecha, dibujo = [];
        for (let i = 0; i < a.width * a.height; ++i)
          if (a.data[i * 4 + 3]) dibujo.push([i % a.width, Math.floor(i / a.width), a.data[i * 4], a.data[i * 4 + 3]]);
        return { puestos, dibujo, ancho: s.width, alto: s.height, w: c.width, h: c.height };
      });
      assert.deepEqual([f.ancho, f.alto, f.w, f.h], [`${p.css}px`, `${p.css * 3 / 4}px`, 640, 480], 'over the screen, as big');
      const esperados = f.dibujo.map(([dx, dy, v, a]) => [x + dx, y + dy, v, a]).filter(([px, py]) => px < 640 && py < 480);
      assert.deepEqual(f.puestos, esperados, `the arrow at (${x}, ${y}) and nowhere else`);
      assert.deepEqual(f.dibujo[0], [0, 0, 0, 255], 'the tip is black');
      assert.ok(f.dibujo.some(([, , v]) => v === 255), 'the arrow has white inside');
    }
    const zonas = await page.evaluate(() => pintado);
    assert.ok(zonas.length > 0, 'the arrow\'s places were sent again');
    for (let i = 0; i < zonas.length; i += 4)
      assert.ok(zonas[i + 2] <= 11 && zonas[i + 3] <= 16, `only the arrow's places: ${zonas.slice(i, i + 4)}`);
    await page.evaluate(() => { quorrel_pinta = pinta_sin_contar; });
  });

  await t.test('paints and saves as the headless machine does, pixel for pixel', async () => {
    // Every tone the program plays, as the page is asked for it.
    await page.evaluate(() => {
      const toca = quorrel_tono;
      window.tonos = [];
      quorrel_tono = (hercios) => { tonos.push(hercios); toca(hercios); };
    });
    await en_pagina(page, PINTURA);
    const esperado = en_sin_ventana(c, PINTURA);
    mismas(await lienzo(page), esperado, 'after painting and saving');
    assert.equal(await page.title(), 'Quorrel Editor 1.0 - C:\\ETAPA7.DAT (/c/ETAPA7.DAT)', 'the title follows the program');
    const guardada = await lee_en_c(page, 'ETAPA7.DAT');
    assert.deepEqual(guardada, Array.from(readFileSync(join(c, 'ETAPA7.DAT'))));
    assert.equal(await modo_en_c(page, 'ETAPA7.DAT'), 0o644);
    // Enter in the name field sounds 300 Hz; the first click let the page make sound.
    const sonido = await page.evaluate(() => ({ tonos, hay: !!quorrel.audio, ahora: quorrel.audio?.onda.frequency.value }));
    assert.ok(sonido.tonos.includes(300) && sonido.tonos.at(-1) === 0, `tones ${sonido.tonos}`);
    assert.equal(sonido.hay, true);
    assert.equal(sonido.ahora, 300);
    await page.evaluate(() => quorrel_en_calma());
  });

  await t.test('after a reload the saved stage is open, opens through the dialog, and saves again', async () => {
    const antes = rejilla(await lienzo(page));
    await page.reload();
    await espera_fotograma(page);
    assert.equal(await page.title(), 'Quorrel Editor 1.0 - C:\\ETAPA7.DAT (/c/ETAPA7.DAT)', 'reopened');
    mismas(rejilla(await lienzo(page)), antes, 'the grid as it was saved, at once');
    assert.equal(await modo_en_c(page, 'ETAPA7.DAT'), 0o644, 'readable and writable after the reload');
    const abre = [ABRE, entrada_dialogo(2)];
    await en_pagina(page, abre);
    const esperado = en_sin_ventana(c, abre);
    const ahora = await lienzo(page);
    mismas(ahora, esperado, 'the stage opened after the reload');
    mismas(rejilla(ahora), antes, 'the grid as it was saved');
    // Saving again after the reload: the file kept its write permission.
    await en_pagina(page, [HOJAS, celda(19, 12), GUARDA]);
    en_sin_ventana(c, OTRA_PINTURA);
    assert.deepEqual(await lee_en_c(page, 'ETAPA7.DAT'), Array.from(readFileSync(join(c, 'ETAPA7.DAT'))));
    await page.evaluate(() => quorrel_en_calma());
  });

  await t.test('uploads a stage, refuses other files, downloads', async (t) => {
    const etapa = Buffer.alloc(520);
    for (let i = 0; i < 260; ++i) etapa.writeInt16LE([0, 1, 2, 9, 10][i % 5], i * 2);
    const archivos = [
      { name: 'etapa8.dat', mimeType: 'application/octet-stream', buffer: etapa },
      { name: 'ETAPA9.DAT', mimeType: 'application/octet-stream', buffer: Buffer.alloc(521) },
      { name: 'etapa-larga.dat', mimeType: 'application/octet-stream', buffer: Buffer.alloc(10) },
      { name: 'ETAPA5.DATOS', mimeType: 'application/octet-stream', buffer: Buffer.alloc(10) },
    ];
    await page.setInputFiles('#archivos', archivos);
    await page.waitForFunction(() => document.getElementById('aviso').textContent.includes('Subidas'));
    const aviso = await page.locator('#aviso').textContent();
    for (const rechazado of ['ETAPA9.DAT', 'etapa-larga.dat', 'ETAPA5.DATOS'])
      assert.ok(aviso.includes(rechazado), `${rechazado} is named as refused: ${aviso}`);
    assert.deepEqual(await lee_en_c(page, 'ETAPA8.DAT'), Array.from(etapa));
    for (const rechazado of ['ETAPA9.DAT', 'etapa-larga.dat', 'ETAPA5.DATOS'])
      assert.equal(await lee_en_c(page, rechazado), null, `${rechazado} is not on C:`);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'pantalla', 'the keys go back to the editor');
    await page.locator('#subir').focus();
    await en_pagina(page, [clic(620, 430)]); // the panel, away from its buttons
    assert.equal(await page.evaluate(() => document.activeElement.id), 'pantalla', 'a click gives the keys back');

    // The page has no drive A:: the diskette shows its box. Then the uploaded stage opens as
    // the headless machine opens the same file.
    const d = unidad({ 'ETAPA7.DAT': readFileSync(join(c, 'ETAPA7.DAT')), 'ETAPA8.DAT': etapa });
    t.after(() => rmSync(d, { recursive: true, force: true }));
    // The page still shows ETAPA7.DAT as last saved, which is what opening it shows, and the
    // leaves tool, chosen last, pressed.
    const antes = [ABRE, entrada_dialogo(2), HOJAS], diskette = [ABRE, DISKETTE];
    await en_pagina(page, diskette);
    mismas(await lienzo(page), en_sin_ventana(d, [...antes, ...diskette], { en_caja: true }), 'no drive A:');
    const abre = [ACEPTAR, entrada_dialogo(3)];
    await en_pagina(page, abre);
    mismas(await lienzo(page), en_sin_ventana(d, [...antes, ...diskette, ...abre]), 'the uploaded stage');
    const [bajada] = await Promise.all([page.waitForEvent('download'), page.click('#descargar')]);
    assert.equal(bajada.suggestedFilename(), 'ETAPA8.DAT');
    assert.deepEqual(Array.from(readFileSync(await bajada.path())), Array.from(etapa));
    await page.evaluate(() => quorrel_en_calma());
  });

  await t.test('picks, draws a rectangle, steps by the wheel and fills as the headless machine does', async () => {
    // From an empty grid: a start with no stage to reopen, as on the first visit.
    await page.evaluate(() => localStorage.removeItem('quorrel-etapa'));
    await page.reload();
    await espera_fotograma(page);
    const AGUA = clic(190, 450);
    const PASOS = [
      METAL, METAL, METAL, celda(2, 2),          // metal 3
      HOJAS, derecho(celda(2, 2)), celda(4, 4),  // picked: metal 3 again
      tecla('p'), arrastre([5, 1], [7, 3], [9, 5]), // a filled rectangle of it
      AGUA, rueda(-1),                           // water 2, by the wheel
      tecla('f'), celda(15, 10),                 // the empty area round the painting
      QUORREL, con_ctrl(celda(6, 2)),            // every metal 3 gives way to one creature
      tecla('b'), celda(0, 12),
    ];
    await en_pagina(page, PASOS);
    const esperado = en_sin_ventana(c, PASOS);
    mismas(await lienzo(page), esperado, 'after picking, a rectangle, the wheel and the fills');
  });

  await t.test('a stage dropped on the canvas is uploaded with the upload\'s checks, then opened', async (t) => {
    const etapa = Buffer.alloc(520);
    for (let i = 0; i < 260; ++i) etapa.writeInt16LE([1, 0, 18, 0, 0, 33][i % 6], i * 2);
    const suelta = (nombre, bytes) => page.evaluate(([n, b]) => {
      const dt = new DataTransfer();
      dt.items.add(new File([new Uint8Array(b)], n));
      const l = document.getElementById('pantalla');
      l.dispatchEvent(new DragEvent('dragover', { dataTransfer: dt, bubbles: true, cancelable: true }));
      l.dispatchEvent(new DragEvent('drop', { dataTransfer: dt, bubbles: true, cancelable: true }));
    }, [nombre, Array.from(bytes)]);
    // Refused by the upload: too big. Nothing is opened.
    const antes = rejilla(await lienzo(page));
    await suelta('ETAPA3.DAT', Buffer.alloc(600));
    await page.waitForFunction(() => document.getElementById('aviso').textContent.includes('ETAPA3.DAT'));
    await page.waitForTimeout(400);
    mismas(rejilla(await lienzo(page)), antes, 'a refused drop changes nothing');
    assert.equal(await lee_en_c(page, 'ETAPA3.DAT'), null);
    // Taken: on drive C:, and open as the headless machine opens the same file dropped (the
    // page's line may then tell of the painting it replaced, kept as a rescue copy).
    await suelta('etapa4.dat', etapa);
    await page.waitForFunction(() => document.title.includes('ETAPA4.DAT'));
    await page.waitForTimeout(400);
    assert.equal(await page.title(), 'Quorrel Editor 1.0 - C:\\ETAPA4.DAT (/c/ETAPA4.DAT)');
    assert.deepEqual(await lee_en_c(page, 'ETAPA4.DAT'), Array.from(etapa));
    const d = unidad({ 'ETAPA4.DAT': etapa });
    t.after(() => rmSync(d, { recursive: true, force: true }));
    mismas(rejilla(await lienzo(page)), rejilla(en_sin_ventana(d, [soltar('ETAPA4.DAT')])), 'the dropped stage');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'pantalla', 'the keys stay with the editor');
    await page.evaluate(() => quorrel_en_calma());
  });

  await t.test('copies and pastes blocks through the browser\'s clipboard', async () => {
    await contexto.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: url });
    await page.evaluate(() => localStorage.removeItem('quorrel-etapa')); // an empty grid again
    await page.reload();
    await espera_fotograma(page);
    const SELECCION = clic(350, 450);
    const COPIA = [
      HOJAS, celda(1, 1), celda(2, 1), METAL, celda(2, 2),
      SELECCION, arrastre([1, 1], [2, 2]), tecla('ctrl+c'),
    ];
    await en_pagina(page, COPIA);
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()),
                 'quorrel-bloque 1 2 2\nho ho\n.. m1\n', 'the copy is on the browser\'s clipboard');
    // The block pastes where the pointer is (a click outside ends the selection first), and
    // so does one another program put there; a text that is no block pastes nothing.
    const PEGA = [
      celda(6, 4), tecla('ctrl+v'),
      carga('quorrel-bloque 1 3 1\r\nt7 t3 t8\r\n'), celda(10, 8), tecla('ctrl+v'),
      carga('no block'), celda(15, 2), tecla('ctrl+v'),
    ];
    await en_pagina(page, PEGA);
    mismas(await lienzo(page), en_sin_ventana(c, [...COPIA, ...PEGA]), 'after the pastes');
  });

  await t.test('the end: the closing text, its key, then the page offers a new start', async () => {
    // A window where the 400 rows of the text screen alone would fit a larger scale.
    await page.setViewportSize({ width: 2000, height: 1350 });
    await page.locator('#pantalla').focus();
    const donde = () => page.evaluate(() => {
      const c = document.getElementById('pantalla').getBoundingClientRect();
      const m = document.getElementById('mandos').getBoundingClientRect();
      return { x: c.x, y: c.y, ancho: c.width, alto: c.height, mandos: m.y, escala: quorrel.escala };
    });
    const grafico = await donde();
    assert.deepEqual([grafico.ancho, grafico.alto, grafico.escala], [1280, 960, 2]);
    await en_pagina(page, [PUERTA]);
    const texto = await lienzo(page);
    assert.deepEqual([texto.ancho, texto.alto], [640, 400], 'the text screen');
    assert.deepEqual(await donde(), { ...grafico, alto: 800 },
                     'the text at the picture\'s scale and top left, the buttons where they were');
    assert.equal(await page.locator('#fin').isHidden(), true, 'the editor still waits for its key');
    // The headless machine's text screen after the door, before the key.
    const d = unidad();
    const script = join(d, '.guion'), foto = join(d, '.foto.png');
    writeFileSync(script, [...guion([PUERTA]), `shot ${foto}`, "key 'x'", ''].join('\n'));
    const r = spawnSync(QUOREDIT, [], { env: { ...process.env, QUORREL_VIDEO: 'headless', QUORREL_C: d, QUORREL_SCRIPT: script } });
    assert.equal(r.status, 0);
    mismas(texto, lee_png(readFileSync(foto)), 'the closing text');
    rmSync(d, { recursive: true, force: true });

    await page.keyboard.press('x');
    await page.waitForFunction(() => !document.getElementById('fin').hidden);
    await Promise.all([page.waitForNavigation(), page.click('#otra_vez')]);
    await espera_fotograma(page);
    assert.equal(await page.evaluate(() => document.getElementById('fin').hidden), true);
  });

  await t.test('storage the browser refuses, at start or once full, leaves a drive in memory and one line', async () => {
    const privado = await navegador.newContext({ viewport: { width: 700, height: 600 } });
    await privado.addInitScript(() => {
      IDBFactory.prototype.open = () => { throw new DOMException('The user denied permission.', 'SecurityError'); };
    });
    const p = await privado.newPage();
    p.on('pageerror', (e) => errores.push(e.stack));
    await p.goto(url);
    await espera_fotograma(p);
    const linea = p.locator('#almacen');
    assert.equal(await linea.isVisible(), true);
    assert.match(await linea.textContent(), /no se conservarán/);
    assert.equal(await p.evaluate(() => quorrel.escala), 1);
    // The editor still paints and saves, on the drive in memory.
    await en_pagina(p, PINTURA);
    mismas(await lienzo(p), en_sin_ventana(unidad(), PINTURA), 'painting without storage');
    assert.notEqual(await lee_en_c(p, 'ETAPA7.DAT'), null);
    await privado.close();

    // Storage that fills up later: the save still counts on the drive, and the line appears.
    const lleno = await navegador.newContext({ viewport: { width: 700, height: 600 } });
    const q = await lleno.newPage();
    q.on('pageerror', (e) => errores.push(e.stack));
    await q.goto(url);
    await espera_fotograma(q);
    await q.evaluate(() => quorrel_en_calma());
    assert.equal(await q.locator('#almacen').isVisible(), false);
    await q.evaluate(() => {
      IDBObjectStore.prototype.put = () => { throw new DOMException('The quota has been exceeded.', 'QuotaExceededError'); };
    });
    await en_pagina(q, [NUEVA, texto('ETAPA6.DAT'), tecla('enter'), HOJAS, celda(3, 3), GUARDA]);
    await q.waitForFunction(() => !document.getElementById('almacen').hidden);
    assert.match(await q.locator('#almacen').textContent(), /no se conservarán/);
    assert.notEqual(await lee_en_c(q, 'ETAPA6.DAT'), null);
    await lleno.close();
  });

  await t.test('uploads take stages only, each refusal with its reason', async () => {
    const otra = await navegador.newContext({ viewport: { width: 700, height: 600 } });
    const p = await otra.newPage();
    p.on('pageerror', (e) => errores.push(e.stack));
    await p.goto(url);
    await espera_fotograma(p);
    const etapa = Buffer.alloc(520, 1);
    const casos = [
      // name, size, why it is refused (null: it is a stage)
      ['etapa8.dat', 520, null],
      ['ETAPA3', 520, null],
      ['ETAPA_.RES', 520, null],
      ['etapa.001', 520, null],
      ['ETAPA9.DAT', 521, 'tiene 521 bytes'],
      ['ETAPA4.DAT', 100, 'tiene 100 bytes'],
      ['etapa-larga.dat', 520, 'no es un nombre de DOS'],
      ['ETAPA5.DATOS', 520, 'no es un nombre de DOS'],
      ['MIETAPA.DAT', 520, 'no se llama como una etapa'],
      ['ETAPA12.DAT', 520, 'no se llama como una etapa'],
      ['HOJAS.ICC', 15, 'del propio editor'],
      ['letras.fcc', 3, 'del propio editor'],
      ['cerca.icc', 520, 'del propio editor'],
      ['ABRIR.TMP', 520, 'del propio editor'],
      ['BORRAME.TMP', 520, 'del propio editor'],
      ['CON', 520, 'dispositivo'],
      ['NUL.DAT', 520, 'dispositivo'],
      ['aux.etp', 520, 'dispositivo'],
      ['PRN', 520, 'dispositivo'],
      ['COM1.DAT', 520, 'dispositivo'],
      ['com4', 520, 'dispositivo'],
      ['LPT3.TXT', 520, 'dispositivo'],
    ];
    const antes = {};
    for (const n of ['hojas.icc', 'letras.fcc', 'cerca.icc']) antes[n] = await lee_en_c(p, n);
    await p.setInputFiles('#archivos', casos.map(([name, largo]) =>
      ({ name, mimeType: 'application/octet-stream', buffer: largo === 520 ? etapa : Buffer.alloc(largo, 1) })));
    await p.waitForFunction(() => document.getElementById('aviso').textContent.includes('No se suben'));
    const aviso = await p.locator('#aviso').textContent();
    for (const [nombre, , razon] of casos) {
      if (razon === null) {
        assert.deepEqual(await lee_en_c(p, nombre), Array.from(etapa), `${nombre} is on C:`);
        assert.ok(aviso.split('No se suben')[0].includes(nombre.toUpperCase()), `${nombre} uploaded: ${aviso}`);
      } else {
        assert.ok(aviso.includes(`${nombre} (`) && aviso.includes(razon), `${nombre}: ${razon} in ${aviso}`);
        if (!antes[nombre.toLowerCase()]) assert.equal(await lee_en_c(p, nombre), null, `${nombre} is not on C:`);
      }
    }
    for (const [n, datos] of Object.entries(antes)) assert.deepEqual(await lee_en_c(p, n), datos, `${n} as it was`);
    // Painting left by the door: the rescue copy's line is said on the page, not only in the console.
    await en_pagina(p, [HOJAS, celda(1, 1), PUERTA]);
    assert.match(await p.locator('#aviso').textContent(), /C:\\ETAPA_\.RES/);
    await otra.close();
  });

  await t.test('pictures and font damaged or lost in the storage are put back on the next load', async () => {
    const otra = await navegador.newContext({ viewport: { width: 700, height: 600 } });
    const p = await otra.newPage();
    p.on('pageerror', (e) => errores.push(e.stack));
    await p.goto(url);
    await espera_fotograma(p);
    await p.evaluate(() => quorrel_en_calma());
    // Damaged in the storage as an old page's upload left them; a sample stage edited.
    await p.evaluate(() => {
      FS.writeFile('/c/hojas.icc', new Uint8Array(15));
      FS.unlink('/c/letras.fcc');
      FS.writeFile('/c/LETRAS.FCC', new Uint8Array(3));
      FS.unlink('/c/cerca.icc');
      FS.writeFile('/c/ETAPA1.DAT', new Uint8Array(520).fill(2));
      quorrel_sincroniza();
      return quorrel_en_calma();
    });
    await p.reload();
    await espera_fotograma(p);
    await p.waitForTimeout(500);
    for (const n of ['hojas.icc', 'letras.fcc', 'cerca.icc'])
      assert.deepEqual(await lee_en_c(p, n), Array.from(readFileSync(join(SEMILLA, n))), `${n} put back`);
    assert.deepEqual(await lee_en_c(p, 'ETAPA1.DAT'), Array(520).fill(2), 'a stage is never replaced');
    assert.match(await p.locator('#aviso').textContent(), /hojas\.icc.*LETRAS\.FCC|LETRAS\.FCC.*hojas\.icc/);
    // The tool bar as the editor draws it with its own pictures.
    mismas(await lienzo(p), en_sin_ventana(unidad(), []), 'the editor after the pictures were put back');
    // The next load finds nothing to put back and says nothing.
    await p.evaluate(() => quorrel_en_calma());
    await p.reload();
    await espera_fotograma(p);
    assert.equal(await p.locator('#aviso').textContent(), '');
    await otra.close();
  });

  await t.test('painting left unsaved: the browser is asked to prompt, and a reload brings it back', async () => {
    const otra = await navegador.newContext({ viewport: { width: 700, height: 600 } });
    const p = await otra.newPage();
    p.on('pageerror', (e) => errores.push(e.stack));
    p.on('dialog', (d) => d.accept()); // the prompt to leave, should the browser show it
    await p.goto(url);
    await espera_fotograma(p);
    // Whether leaving the page now would have the browser ask first.
    const pregunta = () => p.evaluate(() => {
      const e = new Event('beforeunload', { cancelable: true });
      window.dispatchEvent(e);
      return e.defaultPrevented;
    });
    assert.equal(await pregunta(), false, 'nothing painted yet');
    const pinta = [NUEVA, texto('ETAPA6.DAT'), tecla('enter'), HOJAS, celda(2, 2)];
    await en_pagina(p, pinta);
    assert.equal(await pregunta(), true, 'unsaved painting');
    await en_pagina(p, [GUARDA]);
    assert.equal(await pregunta(), false, 'after the save');
    const mas = [celda(4, 4), celda(5, 4)];
    await en_pagina(p, mas);
    assert.equal(await pregunta(), true, 'painted again');
    await p.reload();
    await espera_fotograma(p);
    // The rescue copy on drive C:, as the editor writes it when it ends over the same painting,
    // and open: the painting is back on the grid.
    const d = unidad();
    const pintado = en_sin_ventana(d, [...pinta, GUARDA, ...mas]);
    assert.deepEqual(await lee_en_c(p, 'ETAPA_.RES'), Array.from(readFileSync(join(d, 'ETAPA_.RES'))));
    assert.equal(await p.title(), 'Quorrel Editor 1.0 - C:\\ETAPA_.RES (/c/ETAPA_.RES)');
    mismas(rejilla(await lienzo(p)), rejilla(pintado), 'the painting back after the reload');
    assert.deepEqual(await lee_en_c(p, 'ETAPA6.DAT'), Array.from(readFileSync(join(d, 'ETAPA6.DAT'))), 'the save kept');
    rmSync(d, { recursive: true, force: true });
    const aviso = await p.locator('#aviso').textContent();
    assert.ok(aviso.includes('C:\\ETAPA6.DAT') && aviso.includes('Abierta C:\\ETAPA_.RES'), aviso);
    assert.equal(await p.evaluate(() => localStorage.getItem('quorrel-rescate')), null, 'said once');
    assert.equal(await pregunta(), false, 'a fresh start has nothing unsaved');
    await otra.close();
  });

  await t.test('a hidden page keeps the unsaved painting at once, and the editor goes on', async () => {
    const otra = await navegador.newContext({ viewport: { width: 700, height: 600 } });
    const p = await otra.newPage();
    p.on('pageerror', (e) => errores.push(e.stack));
    await p.goto(url);
    await espera_fotograma(p);
    const guardada = () => p.evaluate(() => JSON.parse(localStorage.getItem('quorrel-rescate')));
    // Hidden with nothing unsaved: no copy.
    await en_pagina(p, [OCULTA]);
    assert.equal(await guardada(), null, 'nothing to keep');
    assert.equal(await lee_en_c(p, 'ETAPA_.RES'), null);
    const pinta = [NUEVA, texto('ETAPA5.DAT'), tecla('enter'), HOJAS, celda(3, 3), GUARDA, celda(4, 4), OCULTA];
    await en_pagina(p, pinta);
    // The copy as the headless machine keeps it on the same hide, on drive C: and in the
    // browser's storage, named after its stage; the page says where it is.
    const d = unidad();
    t.after(() => rmSync(d, { recursive: true, force: true }));
    en_sin_ventana(d, pinta);
    const copia = Array.from(readFileSync(join(d, 'ETAPA_.RES')));
    assert.deepEqual(await lee_en_c(p, 'ETAPA_.RES'), copia);
    assert.deepEqual(await guardada(), { etapa: 'C:\\ETAPA5.DAT', datos: copia });
    assert.match(await p.locator('#aviso').textContent(), /pintura sin guardar está en C:\\ETAPA_\.RES/);
    // The editor goes on as the headless one does after its hide, and saves.
    assert.equal(await p.evaluate(() => quorrel.terminado), false);
    assert.match(await p.title(), /^\*/);
    const sigue = [celda(5, 4), GUARDA];
    await en_pagina(p, sigue);
    const d2 = unidad();
    t.after(() => rmSync(d2, { recursive: true, force: true }));
    const despues = en_sin_ventana(d2, [...pinta, ...sigue]);
    mismas(await lienzo(p), despues, 'painting and saving after the hide');
    // Saved: the kept copy is no painting to bring back, and the next load opens the stage.
    assert.equal(await guardada(), null, 'let go once saved');
    await p.evaluate(() => quorrel_en_calma());
    await p.reload();
    await espera_fotograma(p);
    assert.equal(await p.title(), 'Quorrel Editor 1.0 - C:\\ETAPA5.DAT (/c/ETAPA5.DAT)');
    assert.deepEqual(await lee_en_c(p, 'ETAPA5.DAT'), Array.from(readFileSync(join(d2, 'ETAPA5.DAT'))));
    mismas(rejilla(await lienzo(p)), rejilla(despues), 'the saved stage after the reload');
    assert.doesNotMatch(await p.locator('#aviso').textContent(), /ETAPA_\.RES/);
    await otra.close();
  });

  assert.deepEqual(errores, [], 'no errors in the page');
  await contexto.close();
});
