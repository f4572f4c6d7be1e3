// The page's load: time from navigation to the first frame in the canvas, and the bytes the
// page loads, against a baseline page that only puts one 640 x 480 picture in a canvas, served
// and measured the same way, and against that page when it first opens and reads a store of the
// browser's storage as the editor's page does (what no page that shows what it keeps there can
// do without), the three loaded in turn. Then what a frame costs at the canvas while the pointer moves
// (only the arrow's old and new places are sent) against putting the whole screen each time,
// in the same page. Run by hand after `make web` and `cd tests/web && npm ci`:
//   node bench/bench_web.mjs [PAGE_FOLDER] [RUNS]
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from '../tests/web/node_modules/playwright-core/index.mjs';
import { sirve } from '../tests/web/sirve.mjs';

const [pagina = 'build-web', vueltas = '7'] = process.argv.slice(2);

const PINTA = `var c = document.getElementById('pantalla'), d = new ImageData(640, 480);
for (var i = 3; i < d.data.length; i += 4) d.data[i] = 255;
c.getContext('2d').putImageData(d, 0, 0);
quorrel.primer_fotograma = performance.now();`;
const pagina_base = (guion) => `<!doctype html><html><head><meta charset="utf-8"><link rel="icon" href="data:,"></head><body>
<canvas id="pantalla" width="640" height="480"></canvas><script>
var quorrel = {};
${guion}
</script></body></html>`;
const BASE = pagina_base(PINTA);
// The store made and read as the page's head and the runtime's IDBFS do: its one object store
// and index made on the first opening, then the index's keys read in a transaction.
const BASE_ALMACEN = pagina_base(`var abierta = indexedDB.open('/c', 21);
abierta.onupgradeneeded = function () {
  abierta.result.createObjectStore('FILE_DATA').createIndex('timestamp', 'timestamp', { unique: false });
};
abierta.onsuccess = function () {
  var indice = abierta.result.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA').index('timestamp');
  indice.openKeyCursor().onsuccess = function (e) {
    if (e.target.result) return e.target.result.continue();
    ${PINTA}
  };
};`);

// One cold load of each page in turn, `vueltas` times, so that both meet the machine's busy and
// quiet moments alike; for each its median, its fastest load and the bytes it loaded.
async function mide(navegador, urls) {
  const tiempos = urls.map(() => []), bytes = urls.map(() => null);
  for (let i = 0; i < Number(vueltas); ++i) {
    for (let k = 0; k < urls.length; ++k) {
      const contexto = await navegador.newContext(); // nothing cached, no storage kept
      const page = await contexto.newPage();
      const cargados = [];
      page.on('response', (r) => cargados.push(r.body().then((b) => [new URL(r.url()).pathname, b.length], () => [r.url(), 0])));
      await page.goto(urls[k]);
      await page.waitForFunction(() => window.quorrel && quorrel.primer_fotograma > 0, null, { timeout: 30000 });
      tiempos[k].push(await page.evaluate(() => quorrel.primer_fotograma));
      if (bytes[k] === null) bytes[k] = await Promise.all(cargados);
      await contexto.close();
    }
  }
  return tiempos.map((t, k) => {
    t.sort((a, b) => a - b);
    return { mediana: t[Math.floor(t.length / 2)], minimo: t[0], bytes: bytes[k] };
  });
}

// Pixels sent and time spent in the canvas per frame over `veces` pointer moves, and the time of
// putting the whole screen back as many times.
async function mide_fotogramas(navegador, url, veces) {
  const contexto = await navegador.newContext({ viewport: { width: 1400, height: 1100 } });
  const page = await contexto.newPage();
  await page.goto(url);
  await page.waitForFunction(() => window.quorrel && quorrel.primer_fotograma > 0, null, { timeout: 30000 });
  await page.evaluate(() => {
    const pinta = quorrel_pinta;
    window.medido = { ms: 0, pixeles: 0, fotogramas: 0 };
    quorrel_pinta = (rgba, zonas) => {
      const t = performance.now();
      pinta(rgba, zonas);
      medido.ms += performance.now() - t;
      for (let i = 0; i < zonas.length; i += 4) medido.pixeles += zonas[i + 2] * zonas[i + 3];
      ++medido.fotogramas;
    };
  });
  const caja = await page.locator('#pantalla').boundingBox();
  for (let i = 0; i < veces; ++i) {
    await page.mouse.move(caja.x + 40 + (i % 40) * 25, caja.y + 40 + Math.floor(i / 40) * 60);
    await page.waitForTimeout(20);
  }
  const m = await page.evaluate(() => medido);
  const entero = await page.evaluate((n) => {
    const ctx = document.getElementById('pantalla').getContext('2d');
    const d = ctx.getImageData(0, 0, 640, 480);
    const t = performance.now();
    for (let i = 0; i < n; ++i) ctx.putImageData(new ImageData(new Uint8ClampedArray(d.data), 640, 480), 0, 0);
    return (performance.now() - t) / n;
  }, m.fotogramas);
  await contexto.close();
  return { ms: m.ms / m.fotogramas, pixeles: m.pixeles / m.fotogramas, fotogramas: m.fotogramas, entero };
}

const base = mkdtempSync(join(tmpdir(), 'quorrel-bench-web-'));
mkdirSync(join(base, 'lienzo'));
mkdirSync(join(base, 'almacen'));
writeFileSync(join(base, 'lienzo', 'index.html'), BASE);
writeFileSync(join(base, 'almacen', 'index.html'), BASE_ALMACEN);
const servidor_pagina = await sirve(pagina, 0), servidor_base = await sirve(join(base, 'lienzo'), 0);
const servidor_almacen = await sirve(join(base, 'almacen'), 0);
const navegador = await chromium.launch({
  executablePath: process.env.QUORREL_CHROMIUM || execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim(),
  chromiumSandbox: process.getuid?.() !== 0,
  args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
         '--disable-component-update', '--disable-sync'],
});
try {
  const [b, a, e] = await mide(navegador, [`http://127.0.0.1:${servidor_base.address().port}/`,
                                            `http://127.0.0.1:${servidor_almacen.address().port}/`,
                                            `http://127.0.0.1:${servidor_pagina.address().port}/`]);
  const total = (m) => m.bytes.reduce((s, [, n]) => s + n, 0);
  console.log(`load to first frame, median of ${vueltas} cold loads of each in turn (fastest):`);
  console.log(`  baseline canvas page  ${b.mediana.toFixed(1)} ms (${b.minimo.toFixed(1)})`);
  console.log(`  the same, storage read first  ${a.mediana.toFixed(1)} ms (${a.minimo.toFixed(1)})  ` +
              `ratio ${(a.mediana / b.mediana).toFixed(1)}`);
  console.log(`  the editor's page     ${e.mediana.toFixed(1)} ms (${e.minimo.toFixed(1)})  ` +
              `ratio ${(e.mediana / b.mediana).toFixed(1)}`);
  console.log('what the page loads:');
  for (const [ruta, n] of e.bytes) console.log(`  ${ruta.padEnd(20)} ${String(n).padStart(9)} bytes`);
  console.log(`  total                ${String(total(e)).padStart(9)} bytes  ` +
              `(baseline ${total(b)} bytes, ratio ${(total(e) / total(b)).toFixed(0)})`);
  const f = await mide_fotogramas(navegador, `http://127.0.0.1:${servidor_pagina.address().port}/`, 200);
  console.log(`a frame at the canvas while the pointer moves, mean of ${f.fotogramas} frames:`);
  console.log(`  the editor's page     ${f.ms.toFixed(3)} ms, ${f.pixeles.toFixed(0)} pixels sent`);
  console.log(`  the whole screen      ${f.entero.toFixed(3)} ms, ${640 * 480} pixels  ` +
              `ratio ${(f.ms / f.entero).toFixed(3)}`);
} finally {
  await navegador.close();
  servidor_pagina.close();
  servidor_base.close();
  servidor_almacen.close();
  rmSync(base, { recursive: true, force: true });
}
