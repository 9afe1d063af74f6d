// Build step: the PDF library's run-time files (character maps, standard fonts, image decoders
// and the colour profile they read), copied from the package under one folder named by the
// library's version. The library's worker fetches them itself by file name from that folder, so
// they keep their names; the version in the folder's name keeps a cached copy from outliving the
// worker code it belongs to. None is precached: the service worker's patterns leave them out.
import { readFileSync, readdirSync } from 'node:fs';
import { extname, join, resolve } from 'node:path';
import type { Plugin } from 'vite';
import { runtimeFolder } from '../src/features/documents/components/pdf/runtimeFiles.ts';

/** The library's folders and which of their files the worker may ask for (licences go along). */
const FOLDERS: Record<string, (file: string) => boolean> = {
  cmaps: (file) => file.endsWith('.bcmap'),
  standard_fonts: (file) => /\.(pfb|ttf)$/.test(file),
  // The script fallback stands in for WebAssembly, which both engines have: it stays out.
  wasm: (file) => file.endsWith('.wasm'),
  iccs: (file) => file.endsWith('.icc'),
};

const TYPES: Record<string, string> = {
  '.bcmap': 'application/octet-stream',
  '.pfb': 'application/x-font-type1',
  '.ttf': 'font/ttf',
  '.wasm': 'application/wasm',
  '.icc': 'application/vnd.iccprofile',
  '': 'text/plain',
};

export interface RuntimeFile {
  /** Below the build folder, "/"-separated. */
  fileName: string;
  path: string;
}

export function pdfRuntimeFiles(packageRoot: string): RuntimeFile[] {
  const { version } = JSON.parse(readFileSync(join(packageRoot, 'package.json'), 'utf8')) as {
    version: string;
  };
  return Object.entries(FOLDERS).flatMap(([folder, wanted]) =>
    readdirSync(join(packageRoot, folder))
      .filter((file) => wanted(file) || file.startsWith('LICENSE'))
      .sort()
      .map((file) => ({
        // A licence gets a type of its own: a name without an extension is served as a document.
        fileName: `${runtimeFolder(version)}/${folder}/${file}${extname(file) ? '' : '.txt'}`,
        path: join(packageRoot, folder, file),
      })),
  );
}

export function pdfRuntime(packageRoot = resolve('node_modules/pdfjs-dist')): Plugin {
  const files = () => pdfRuntimeFiles(packageRoot);
  return {
    name: 'pdf-runtime-files',
    configureServer(server) {
      const byUrl = new Map(files().map((file) => [`/${file.fileName}`, file]));
      server.middlewares.use((request, response, next) => {
        const file = byUrl.get((request.url ?? '').split('?')[0]!);
        if (!file) return next();
        response.setHeader('Content-Type', TYPES[extname(file.path)]!);
        response.end(readFileSync(file.path));
      });
    },
    generateBundle() {
      for (const file of files())
        this.emitFile({ type: 'asset', fileName: file.fileName, source: readFileSync(file.path) });
    },
  };
}
