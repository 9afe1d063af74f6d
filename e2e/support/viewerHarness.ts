// Until a product surface hands the document viewer a citation (the assistant's answers, the
// documents tab) or follows an upload with its live trace (the pipeline page), tests mount the
// client's own components through this harness: the viewer, the classification summary and the
// trace card built by Vite from the client's sources (with the test backend's address) into one
// script, which a page of the served client (or the desktop window) imports. The PDF worker it
// starts is the built client's own asset, loaded from the page's origin.
import { readdirSync } from 'node:fs';
import { createServer, type Server } from 'node:http';
import { resolve } from 'node:path';
import type { Page } from 'playwright-core';
import { build, type Rolldown } from 'vite';
import react from '@vitejs/plugin-react';
import type { EvidenceCitation } from '../../src/features/documents/evidence';
import { BACKEND, CLIENT } from './ports';

const ENTRY_ID = resolve('e2e/support/viewer-harness-entry.js');
const WORKER_IMPORT = 'pdfjs-dist/build/pdf.worker.min.mjs?url';
const WORKER_ID = '\0viewer-harness-worker';
const src = (file: string) => JSON.stringify(resolve('src', file));

const ENTRY = `
import { createElement, Fragment } from 'react';
import { createRoot } from 'react-dom/client';
import { BrowserRouter } from 'react-router';
import { ClassificationSummary, DocumentViewer } from ${src('features/documents/index.ts')};
import { DocumentTraceCard } from ${src('features/pipeline/index.ts')};
import { ToastHost } from ${src('components/toast.tsx')};
import { installFetchAuth } from ${src('lib/fetchAuth.ts')};
let root = null;
export const closed = [];
export const accessStates = [];
function mount() {
  installFetchAuth();
  if (!root) {
    const host = document.body.appendChild(document.createElement('div'));
    root = createRoot(host);
  }
  return root;
}
export function showTraceCard(props) {
  mount().render(createElement(BrowserRouter, null, createElement(DocumentTraceCard, props)));
}
export function showViewer({ summary, ...props }) {
  const root = mount();
  const footerSlot = summary ? createElement(ClassificationSummary, summary) : undefined;
  root.render(
    createElement(Fragment, null,
      createElement(DocumentViewer, {
        ...props,
        open: true,
        footerSlot,
        onClose: () => closed.push(Date.now()),
        onAccessStateChange: (state) => accessStates.push(state),
      }),
      createElement(ToastHost),
    ),
  );
}
`;

/** The built client's worker script, as the page asks for it. */
function workerAsset(): string {
  const name = readdirSync('dist/assets').find(
    (file) => file.startsWith('pdf.worker') && file.endsWith('.mjs'),
  );
  if (!name) throw new Error('dist/ holds no PDF worker: run `npm run build` first');
  return `/assets/${name}`;
}

let bundle: Promise<string> | null = null;

export function viewerHarnessCode(): Promise<string> {
  process.env.VITE_API_BASE = BACKEND;
  bundle ??= build({
    configFile: false,
    logLevel: 'warn',
    mode: 'production',
    plugins: [
      react(),
      {
        name: 'viewer-harness',
        enforce: 'pre',
        resolveId: (id) => (resolve(id) === ENTRY_ID ? ENTRY_ID : id === WORKER_IMPORT ? WORKER_ID : null),
        load: (id) =>
          id === ENTRY_ID
            ? ENTRY
            : id === WORKER_ID
              ? `export default ${JSON.stringify(workerAsset())};`
              : null,
      },
    ],
    define: { 'process.env.NODE_ENV': '"production"' },
    // The test runner's NODE_ENV would otherwise pick the development JSX runtime.
    oxc: { jsx: { runtime: 'automatic', development: false } },
    build: {
      write: false,
      minify: false,
      lib: { entry: ENTRY_ID, formats: ['es'], fileName: 'viewer-harness' },
      rolldownOptions: { output: { codeSplitting: false } },
    },
  }).then((result) => {
    const outputs = (Array.isArray(result) ? result : [result]) as Rolldown.RolldownOutput[];
    const chunk = outputs[0]!.output.find((file) => file.type === 'chunk');
    if (!chunk) throw new Error('the harness build produced no script');
    return chunk.code;
  });
  return bundle;
}

export interface ViewerHarnessProps {
  documentId: number;
  evidenceCitation?: EvidenceCitation | null;
  mode?: 'modal' | 'panel';
  summary?: {
    documentId: number;
    currentType: string;
    confidence?: number | null;
    method?: string | null;
    alternatives?: { document_type: string; confidence: number }[];
  };
}

/** The harness as the page sees it (`window.viewerHarness`). */
export interface ViewerHarness {
  showViewer(props: ViewerHarnessProps): void;
  showTraceCard(props: { documentId: number; pollMs?: number }): void;
  closed: number[];
  accessStates: string[];
}

declare global {
  interface Window {
    viewerHarness: ViewerHarness;
  }
}

const HARNESS_PATH = '/__viewer-harness.js';

/** Loads the harness into a page of the served client as `window.viewerHarness`. */
export async function loadViewerHarness(page: Page): Promise<void> {
  const code = await viewerHarnessCode();
  await page
    .context()
    .route(`${CLIENT}${HARNESS_PATH}`, (route) =>
      route.fulfill({ status: 200, contentType: 'text/javascript', body: code }),
    );
  await page.addScriptTag({
    type: 'module',
    content: `import * as harness from '${HARNESS_PATH}'; window.viewerHarness = harness;`,
  });
  await page.waitForFunction(() => window.viewerHarness !== undefined);
}

/** Serves the harness on loopback for a page of another origin (the desktop window) to import. */
export async function serveViewerHarness(): Promise<{ url: string; server: Server }> {
  const code = await viewerHarnessCode();
  const server = createServer((_request, response) => {
    response.writeHead(200, { 'content-type': 'text/javascript', 'access-control-allow-origin': '*' });
    response.end(code);
  });
  await new Promise<void>((done) => server.listen(0, '127.0.0.1', done));
  const address = server.address();
  const port = typeof address === 'object' && address ? address.port : 0;
  return { url: `http://127.0.0.1:${port}/viewer-harness.js`, server };
}
