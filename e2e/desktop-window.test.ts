// The built client in the real desktop window, against the test backend: what the browser
// tests check in Chromium has to hold in WebKitGTK on the shell's own origin too.
import { buildPortfolio } from '../devbackend/src/seed/portfolio';
import users from '../devbackend/src/seed/users.json' with { type: 'json' };
import {
  addFault,
  heldStreams,
  releaseStreams,
  requests,
  resetBackend,
  setStreamSwitches,
} from './support/backend';
import { desktopSessionForFile } from './support/desktopSession';
import type { DesktopWindow } from './support/desktopWindow';
import { BACKEND } from './support/ports';

const desktop = desktopSessionForFile();
let window: DesktopWindow;
beforeAll(() => {
  window = desktop.window;
});
beforeEach(() => resetBackend());

test('signs in from the local origin and lists the cases from the backend', async () => {
  await window.signInAs('u-attorney', '/cases');
  await window.waitFor(`[...document.querySelectorAll('h1')].some((h) => h.textContent === 'Cases')`);
  await window.waitFor(`document.querySelector('[role="row"]') !== null`);
  await expect.poll(() => window.evaluate<string>('location.origin')).toBe('kestrin://localhost');
});

test('shows a cases list and a case record it cannot read as their own errors, in no parser’s words', async () => {
  await addFault({ method: 'GET', path: '/api/cases', stage: 'response', truncate: 60 });
  await addFault({
    method: 'GET',
    path: '/api/cases/12',
    status: 200,
    body: '<!doctype html><p>Bad gateway',
  });
  // WebKit's parser says "JSON Parse error: Unexpected EOF" and the like.
  const parserWords = `/JSON|Unexpected|SyntaxError/i.test(document.body.innerText)`;
  await window.signInAs('u-attorney', '/cases');
  await window.waitFor(`document.body.innerText.includes('Error: Cases API error: 200')`);
  expect(await window.evaluate(parserWords)).toBe(false);
  await window.evaluate(
    `(history.pushState({}, '', '/cases/12'), dispatchEvent(new PopStateEvent('popstate')), true)`,
  );
  await window.waitFor(
    `document.body.innerText.includes('This case failed to load') && document.body.innerText.includes("The server's answer could not be read")`,
  );
  expect(await window.evaluate(parserWords)).toBe(false);
});

test('reads each face and module of a start once, and leaves no preload to go unused', async () => {
  await window.protocol('Network.enable');
  await window.protocol('Console.enable');
  const reads: string[] = [];
  const warnings: string[] = [];
  const stop = window.onEvent((method, params) => {
    const url = (params.request as { url?: string } | undefined)?.url;
    if (method === 'Network.requestWillBeSent' && url?.startsWith('kestrin://')) reads.push(url);
    const text = (params.message as { text?: string } | undefined)?.text;
    if (method === 'Console.messageAdded' && text?.includes('preload')) warnings.push(text);
  });
  try {
    await window.signInAs('u-attorney', '/cases/12');
    await window.waitFor(`document.querySelector('ul[aria-label="Recent changes"]')?.children.length > 0`);
    // A second lazy view of the same start: the documents tab's module and its own imports.
    await window.evaluate(`(document.querySelector('[role="tab"][id$="-tab-Documents"]').click(), true)`);
    await window.waitFor(`document.querySelector('input[placeholder^="Search documents"]')`);
    await window.waitFor(`document.fonts.status === 'loaded'`);
    expect(
      await window.evaluate<number>(
        `document.querySelectorAll('link[rel="preload"], link[rel="modulepreload"]').length`,
      ),
    ).toBe(0);
    const fonts = reads.filter((url) => url.endsWith('.woff2'));
    expect(fonts.length).toBeGreaterThanOrEqual(3);
    expect(reads.filter((url) => url.endsWith('.js')).length).toBeGreaterThan(10);
    expect(reads.filter((url, index) => reads.indexOf(url) !== index)).toEqual([]);
    expect(warnings).toEqual([]);
  } finally {
    stop();
    await window.protocol('Network.disable');
    await window.protocol('Console.disable');
  }
});

describe('the administration console in the window', () => {
  const button = (name: string) =>
    `[...document.querySelectorAll('button')].find((b) => b.textContent.trim() === ${JSON.stringify(name)})`;
  const token = `document.querySelector('[data-testid="issued-key-token"]')?.textContent ?? ''`;

  test('issues an operator key, copies it to the clipboard and forgets it after "Done"', async () => {
    await window.signInAs('u-admin', '/admin');
    await window.waitFor(button('API & Keys'));
    await window.evaluate(`${button('API & Keys')}.click()`);
    await window.waitFor(`document.querySelector('input[aria-label="New operator key label"]')`);
    // React reads a typed value through the input's own setter and an input event.
    await window.evaluate(`(() => {
      const input = document.querySelector('input[aria-label="New operator key label"]');
      Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(input, 'Desktop digest');
      input.dispatchEvent(new Event('input', { bubbles: true }));
      return true;
    })()`);
    await window.waitFor(`!${button('Issue operator key')}.disabled`);
    await window.evaluate(`${button('Issue operator key')}.click()`);
    await window.waitFor(`${token}.startsWith('vbk_')`);
    const issued = await window.evaluate<string>(token);

    await window.evaluate(`${button('Copy API key')}.click()`, undefined, { userGesture: true });
    await window.waitFor(
      `[...document.querySelectorAll('[data-sonner-toast]')].some((t) => t.textContent.includes('API key copied'))`,
    );
    await expect
      .poll(() => window.evaluate<string>('navigator.clipboard.readText()', undefined, { userGesture: true }))
      .toBe(issued);

    await window.evaluate(`${button('Done — I stored the key safely')}.click()`);
    await window.waitFor(`!document.querySelector('[data-testid="issued-key-token"]')`);
    const kept = await window.evaluate<string>(
      'document.documentElement.outerHTML + JSON.stringify({ ...localStorage, ...sessionStorage })',
    );
    expect(kept).not.toContain(issued);
    expect(kept).toContain(issued.slice(0, 12));
  });
});

test('reads an answer stream from the local origin token by token, before the answer ends', async () => {
  const attorney = users.find((u) => u.id === 'u-attorney')!;
  const caseId = buildPortfolio().find((c) => c.firm_id === attorney.org_id)!.id;
  // The backend holds the answer after its first tokens until released, so what the page has
  // read by then must have arrived while the answer was still open.
  await setStreamSwitches({ holdAfterTokens: 3 });
  await window.signInAs('u-attorney', '/cases');
  await window.evaluate(`(() => {
    const probe = { reads: [], done: null, failed: null };
    window.__chatProbe = probe;
    const { access_token } = JSON.parse(localStorage.getItem('kestrin_session'));
    fetch(${JSON.stringify(`${BACKEND}/api/chat/stream`)}, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json', Authorization: 'Bearer ' + access_token },
      body: JSON.stringify({ query: 'How did the accident happen?', scope: 'within_case', case_id: ${caseId} }),
    }).then(async (response) => {
      const reader = response.body.getReader();
      const decoder = new TextDecoder();
      for (;;) {
        const { done, value } = await reader.read();
        if (done) break;
        const text = decoder.decode(value, { stream: true });
        const at = performance.now();
        const finished = text.includes('event: done');
        probe.reads.push({ at, tokens: text.split('event: token').length - 1, done: finished });
        if (finished) probe.done = at;
      }
    }).catch((error) => { probe.failed = String(error); });
    return true;
  })()`);
  await window.waitFor('window.__chatProbe.reads.some((read) => read.tokens > 0)');
  await expect.poll(heldStreams).toBe(1);
  await expect.poll(() => window.evaluate('window.__chatProbe.done')).toBeNull();
  await releaseStreams();
  await window.waitFor('window.__chatProbe.done !== null || window.__chatProbe.failed !== null');
  const probe = await window.evaluate<{
    reads: { at: number; tokens: number }[];
    done: number;
    failed: string | null;
  }>('window.__chatProbe');
  expect(probe.failed).toBeNull();
  const firstToken = probe.reads.find((read) => read.tokens > 0)!;
  expect(firstToken.at).toBeLessThan(probe.done);
  expect(probe.reads.filter((read) => read.at < probe.done && read.tokens > 0).length).toBeGreaterThan(0);
});

describe('the settings page in the window', () => {
  const button = (name: string) =>
    `[...document.querySelectorAll('button')].find((b) => b.textContent.trim() === ${JSON.stringify(name)})`;
  const token = `document.querySelector('[data-testid="personal-key-token"]')?.textContent ?? ''`;

  test('creates a personal key, copies it, forgets it after "I stored it", and signs out', async () => {
    await window.signInAs('u-viewer', '/settings');
    const { refresh_token } = JSON.parse(
      (await window.evaluate<string>(`localStorage.getItem('kestrin_session')`))!,
    );
    await window.waitFor(`${button('Create personal key')} && !${button('Create personal key')}.disabled`);
    await window.evaluate(`${button('Create personal key')}.click()`);
    await window.waitFor(`${token}.startsWith('vbk_')`);
    const issued = await window.evaluate<string>(token);

    await window.evaluate(`${button('Copy key')}.click()`, undefined, { userGesture: true });
    // A good copy says nothing on the page, so ask the clipboard until the key is there.
    await expect
      .poll(() => window.evaluate<string>('navigator.clipboard.readText()', undefined, { userGesture: true }))
      .toBe(issued);
    await window.evaluate(`${button('Copy Config')}.click()`, undefined, { userGesture: true });
    await window.waitFor(`${button('Copied to Clipboard')}`);

    await window.evaluate(`${button('I stored it')}.click()`);
    await window.waitFor(`!document.querySelector('[data-testid="personal-key-token"]')`);
    const kept = await window.evaluate<string>(
      'document.documentElement.outerHTML + JSON.stringify({ ...localStorage, ...sessionStorage })',
    );
    expect(kept).not.toContain(issued);

    await window.evaluate(`${button('Sign out')}.click()`);
    await window.waitFor(
      `location.origin === 'kestrin://localhost' && [...document.querySelectorAll('h1, h2')].some((h) => h.textContent.includes('Welcome to Velbrook'))`,
    );
    await expect
      .poll(() => window.evaluate<string | null>(`localStorage.getItem('kestrin_session')`))
      .toBeNull();
    const [logout] = await requests((r) => r.path === '/api/auth/logout');
    expect(logout!.body).toEqual({ refresh_token });
  });
});

test('shows a case overview with its matter pulse and adds a note to the case', async () => {
  await window.signInAs('u-attorney', '/cases/12');
  const notes = `document.querySelector('section[aria-label="Notes"]')`;
  await window.waitFor(`document.querySelector('ul[aria-label="Recent changes"]')?.children.length > 0`);
  await window.waitFor(`${notes}?.querySelector('textarea') != null`);
  await window.evaluate(`(() => {
    const area = ${notes}.querySelector('textarea');
    Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value').set.call(area, 'Filed from the desktop window.');
    area.dispatchEvent(new Event('input', { bubbles: true }));
    return true;
  })()`);
  const add = `[...${notes}.querySelectorAll('button')].find((b) => b.textContent === 'Add')`;
  await window.waitFor(`${add}?.disabled === false`);
  await window.evaluate(`(${add}.click(), true)`);
  await window.waitFor(
    `[...${notes}.querySelectorAll('li')].some((li) => li.textContent.includes('Filed from the desktop window.'))`,
  );
});
