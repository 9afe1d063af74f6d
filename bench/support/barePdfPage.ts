// The floor of the PDF viewer's figures: a page holding nothing but a button and a page box,
// which opens a PDF with the client's own build of the PDF library (its module, worker and
// standard fonts from `dist/`, configured as the viewer configures them) and draws its first
// page into a canvas as the viewer does. Served on loopback, so the desktop window shows it in
// its own web view, drawing as the shell draws, and Chromium alike.
import { readdirSync, readFileSync } from 'node:fs';
import { createServer, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import { extname, join } from 'node:path';

const TYPES: Record<string, string> = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.mjs': 'text/javascript',
  '.pdf': 'application/pdf',
};

/** The built asset of a file, by the name before its content hash ("pdf" → assets/pdf-<hash>.js). */
function assetsNamed(dist: string) {
  const files = readdirSync(join(dist, 'assets'));
  const find = (pattern: RegExp) => {
    const file = files.find((f) => pattern.test(f));
    if (!file) throw new Error(`no ${pattern} in ${dist}/assets`);
    return `/assets/${file}`;
  };
  const fonts = Object.fromEntries(
    files
      .map((f) => /^(.+)-[\w-]{8}(\.(?:pfb|ttf))$/.exec(f))
      .filter((m): m is RegExpExecArray => m !== null)
      .map((m) => [`${m[1]}${m[2]}`, `/assets/${m[0]}`]),
  );
  return { library: find(/^pdf-[\w-]{8}\.js$/), worker: find(/^pdf\.worker\.min-[\w-]{8}\.mjs$/), fonts };
}

// Opens `/warm.pdf` once (as the viewer had opened a PDF before), then on each click of the
// button the document at `/book.pdf`, drawing its first page at the scale the address names.
const page = (assets: ReturnType<typeof assetsNamed>) => `<!doctype html>
<html><head><meta charset="utf-8"><title>bare PDF page</title></head>
<body style="margin:0">
<button id="open">Open</button>
<div data-page-number="1" style="position:relative"></div>
<script type="module">
import * as lib from ${JSON.stringify(assets.library)};
const FONTS = ${JSON.stringify(assets.fonts)};
const worker = lib.PDFWorker.create({ port: new Worker(${JSON.stringify(assets.worker)}, { type: 'module' }) });
const read = new Map();
class Fonts {
  fetch({ filename }) {
    if (!read.has(filename))
      read.set(filename, fetch(FONTS[filename]).then((r) => r.arrayBuffer()).then((b) => new Uint8Array(b)));
    return read.get(filename);
  }
}
const scale = Number(new URLSearchParams(location.search).get('scale')) || 1;
const box = document.querySelector('[data-page-number]');
async function draw(address) {
  const bytes = new Uint8Array(await (await fetch(address)).arrayBuffer());
  const pdf = await lib.getDocument({
    data: bytes, worker, isEvalSupported: false, enableXfa: false, disableFontFace: true,
    StandardFontDataFactory: Fonts,
  }).promise;
  const first = await pdf.getPage(1);
  const viewport = first.getViewport({ scale });
  const ratio = window.devicePixelRatio || 1;
  const canvas = document.createElement('canvas');
  canvas.width = Math.floor(viewport.width * ratio);
  canvas.height = Math.floor(viewport.height * ratio);
  canvas.style.width = viewport.width + 'px';
  canvas.style.height = viewport.height + 'px';
  box.replaceChildren(canvas);
  await first.render({
    canvas, canvasContext: canvas.getContext('2d'), viewport,
    transform: ratio === 1 ? undefined : [ratio, 0, 0, ratio, 0, 0],
  }).promise;
  canvas.dataset.drawn = 'true';
}
draw('/warm.pdf').then(() => {
  box.replaceChildren();
  window.bareWarm = true;
});
document.getElementById('open').onclick = () => draw('/book.pdf');
</script>
</body></html>`;

export interface BarePdfPage {
  /** The page's address, drawing at this scale. */
  url(scale: number): string;
  close(): Promise<void>;
}

/** Serves the bare page, the built library and the two PDFs' bytes on a free loopback port. */
export async function serveBarePdfPage(
  dist: string,
  pdfs: { warm: Uint8Array; book: Uint8Array },
): Promise<BarePdfPage> {
  const html = page(assetsNamed(dist));
  const server: Server = createServer((request, response) => {
    const path = new URL(request.url ?? '/', 'http://localhost').pathname;
    const body =
      path === '/bare.html'
        ? html
        : path === '/warm.pdf'
          ? pdfs.warm
          : path === '/book.pdf'
            ? pdfs.book
            : path.startsWith('/assets/') && !path.includes('..')
              ? readFileSync(join(dist, path))
              : null;
    if (body === null) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, {
      'content-type': TYPES[extname(path)] ?? 'application/octet-stream',
      'cache-control': 'no-store',
    });
    response.end(body);
  });
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address() as AddressInfo;
  return {
    url: (scale) => `http://127.0.0.1:${port}/bare.html?scale=${scale}`,
    close: () => new Promise((resolve) => server.close(() => resolve())),
  };
}
