// Until the client's boot tree mounts these services, browser tests load the client's own
// session, request-wrapper, telemetry and chat modules into a page of the served client: built
// by Vite with the test backend's address, served at the client's origin through a route.
import { resolve } from 'node:path';
import type { Browser } from 'playwright-core';
import { build, type Rolldown } from 'vite';
import react from '@vitejs/plugin-react';
import { clearRequests, requests } from './backend';
import { openPage } from './browser';
import { PATIENCE_MS } from './patience';
import { BACKEND, CLIENT } from './ports';

const HARNESS_PATH = '/__lib-harness.js';
// Never written to disk: the build plugin below answers for this path.
const ENTRY_ID = resolve('e2e/support/lib-harness-entry.js');
const lib = (file: string) => JSON.stringify(resolve('src/lib', file));
// The chat services only, not the feature's views.
const chat = (file: string) => JSON.stringify(resolve('src/features/chat', file));

// What a test can reach as `window.lib` in the page.
const ENTRY = `
import { createElement } from 'react';
import { createRoot } from 'react-dom/client';
import { createBrowserRouter, RouterProvider } from 'react-router';
import { RoutePaintTracker } from ${lib('RoutePaintTracker.tsx')};
export { readSession, signInWithPassword, SESSION_CHANGE_EVENT } from ${lib('session.ts')};
export { installFetchAuth } from ${lib('fetchAuth.ts')};
export { perfMark, perfNow, perfReport } from ${lib('telemetry.ts')};
export { streamChat } from ${chat('api.ts')};
export { useChatStore } from ${chat('store.ts')};
export { chatStoreCallbacks } from ${chat('storeCallbacks.ts')};
export function mountRouteTracker() {
  const router = createBrowserRouter([{ path: '*', element: createElement(RoutePaintTracker) }]);
  const host = document.body.appendChild(document.createElement('div'));
  createRoot(host).render(createElement(RouterProvider, { router }));
  return (to, options) => router.navigate(to, options);
}
`;

type HarnessFormat = 'es' | 'iife';
const bundles = new Map<HarnessFormat, Promise<string>>();
/** The global a classic-script build of the harness assigns. */
const CLASSIC_NAME = '__velbrookLib';

function buildHarness(format: HarnessFormat): Promise<string> {
  process.env.VITE_API_BASE = BACKEND;
  return build({
    configFile: false,
    logLevel: 'warn',
    mode: 'production',
    plugins: [
      react(),
      {
        name: 'lib-harness-entry',
        resolveId: (id) => (resolve(id) === ENTRY_ID ? ENTRY_ID : null),
        load: (id) => (id === ENTRY_ID ? ENTRY : null),
      },
    ],
    define: { 'process.env.NODE_ENV': '"production"' },
    build: {
      write: false,
      minify: false,
      lib: { entry: ENTRY_ID, formats: [format], fileName: 'lib-harness', name: CLASSIC_NAME },
    },
  }).then((result) => {
    const outputs = (Array.isArray(result) ? result : [result]) as Rolldown.RolldownOutput[];
    const chunk = outputs[0]!.output.find((file) => file.type === 'chunk');
    if (!chunk) throw new Error('the harness build produced no script');
    return chunk.code;
  });
}

function harnessBundle(format: HarnessFormat): Promise<string> {
  let bundle = bundles.get(format);
  if (!bundle) {
    bundle = buildHarness(format);
    bundles.set(format, bundle);
  }
  return bundle;
}

/**
 * The harness as a classic script that sets `window.lib`, for a page no module can be added to
 * (the desktop window, driven through its inspector).
 */
export async function harnessClassicScript(): Promise<string> {
  return `${await harnessBundle('iife')}\n;window.lib = ${CLASSIC_NAME};`;
}

async function waitForBootPaint(): Promise<void> {
  await vi.waitFor(
    async () => {
      const posts = await requests((r) => r.path === '/api/telemetry/perf');
      if (!posts.some((r) => JSON.stringify(r.body).includes('app.shell_paint')))
        throw new Error('the client never reported its boot paint');
    },
    { timeout: PATIENCE_MS, interval: 100 },
  );
}

/** A page of the served client at `path` with the harness loaded as `window.lib`. */
export async function openHarnessPage(browser: Browser, path = '/') {
  const code = await harnessBundle('es');
  const opened = await openPage(browser);
  await opened.context.route(`${CLIENT}${HARNESS_PATH}`, (route) =>
    route.fulfill({ status: 200, contentType: 'text/javascript', body: code }),
  );
  await opened.page.goto(`${CLIENT}${path}`);
  // The client's own boot reports its paint; let it arrive, then start the log afresh so a
  // test sees only what it caused.
  await waitForBootPaint();
  await clearRequests();
  // A module script tag rather than import() inside evaluate, which the test runner would rewrite.
  await opened.page.addScriptTag({
    type: 'module',
    content: `import * as lib from '${HARNESS_PATH}'; window.lib = lib;`,
  });
  await opened.page.waitForFunction(() => window.lib !== undefined);
  return opened;
}

/** The harness as the page sees it (`window.lib`). */
export interface HarnessLib {
  signInWithPassword(email: string, password: string): Promise<unknown>;
  readSession(): { access_token?: string; refresh_token?: string } | null;
  SESSION_CHANGE_EVENT: string;
  installFetchAuth(): void;
  perfNow(): number;
  perfMark(
    name: string,
    start: number,
    metadata?: Record<string, unknown>,
    options?: { always?: boolean; thresholdMs?: number },
  ): unknown;
  perfReport(
    name: string,
    start: number,
    status: number | 'error',
    metadata?: Record<string, unknown>,
  ): unknown;
  mountRouteTracker(): (to: string, options?: { replace?: boolean }) => Promise<void>;
  streamChat(request: Record<string, unknown>, callbacks: object): { abort(): void };
  chatStoreCallbacks(options?: Record<string, unknown>): object;
  useChatStore: {
    getState(): HarnessChatState;
    subscribe(listener: (state: HarnessChatState) => void): () => void;
  };
}

/** What the browser tests read of the chat store. */
export interface HarnessChatState {
  messages: { role: string; content?: string; citations?: { document_id?: number; quote?: string }[] }[];
  isStreaming: boolean;
  streamingText: string;
  error: string | null;
  addUserMessage(text: string): void;
  startStreaming(): void;
}

declare global {
  interface Window {
    lib: HarnessLib;
  }
}
