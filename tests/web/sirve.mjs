// Serves the page's folder on 127.0.0.1 (make serve-web, and the browser test): plain files,
// with the types a browser needs to run WebAssembly. Usage: node sirve.mjs FOLDER [PORT]
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { pathToFileURL } from 'node:url';

const TIPOS = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
};

// Starts serving `carpeta`; resolves to the server once it listens (port 0: any free port).
export function sirve(carpeta, puerto) {
  const raiz = resolve(carpeta);
  const servidor = createServer(async (pedido, respuesta) => {
    const camino = decodeURIComponent(new URL(pedido.url, 'http://x').pathname);
    const ruta = normalize(join(raiz, camino === '/' ? 'index.html' : camino));
    // Only the page's own files: nothing above the folder, nor the build's work folder.
    if (!ruta.startsWith(raiz + sep) || ruta.startsWith(join(raiz, 'obra') + sep)) {
      respuesta.writeHead(404).end();
      return;
    }
    try {
      const datos = await readFile(ruta);
      respuesta.writeHead(200, {
        'Content-Type': TIPOS[extname(ruta)] || 'application/octet-stream',
        'Cache-Control': 'no-cache',
      });
      respuesta.end(datos);
    } catch {
      respuesta.writeHead(404).end();
    }
  });
  return new Promise((listo, fallo) => {
    servidor.once('error', fallo);
    servidor.listen(puerto, '127.0.0.1', () => listo(servidor));
  });
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const [carpeta = 'build-web', puerto = '8080'] = process.argv.slice(2);
  const servidor = await sirve(carpeta, Number(puerto));
  console.log(`Quorrel Editor: http://127.0.0.1:${servidor.address().port}/`);
}
