// The settings page in the browser, against the local backend.
import type { Browser, Page } from 'playwright-core';
import { addFault, requests, resetBackend } from './support/backend';
import { expectAccessible } from './support/axe';
import { denyClipboardWrites, launchBrowser, openPage } from './support/browser';
import { hold } from './support/hold';
import { BACKEND, CLIENT, IDP } from './support/ports';
import { signInAs, type SeedUserId } from './support/session';

let browser: Browser;
beforeAll(async () => {
  browser = await launchBrowser();
});
afterAll(() => browser.close());
beforeEach(() => resetBackend());

async function openSettings(user: SeedUserId, options: { clipboard?: boolean; clock?: boolean } = {}) {
  const opened = await openPage(browser, { viewport: { width: 1280, height: 900 } });
  if (options.clipboard !== false)
    await opened.context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: CLIENT });
  if (options.clock) await opened.page.clock.install();
  const token = await signInAs(opened.context, user);
  await opened.page.goto(`${CLIENT}/settings`);
  await opened.page.getByRole('heading', { name: 'Settings', exact: true }).waitFor();
  return { ...opened, token };
}

const section = (page: Page, name: string) => page.getByRole('region', { name, exact: true });
const swatch = (page: Page, name: string) =>
  page.getByRole('radiogroup', { name: 'Your color' }).getByRole('radio', { name, exact: true });
const themeCard = (page: Page, name: string) =>
  page.getByRole('radiogroup', { name: 'Theme' }).getByRole('radio', { name: new RegExp(name) });
const providerRow = (page: Page, name: string) =>
  section(page, 'Chat Model Keys').getByRole('group', { name, exact: true });

/** Everything the page keeps: its document, its storage and its caches. */
const keptByPage = (page: Page) =>
  page.evaluate(async () => {
    const cached: string[] = [];
    for (const name of await caches.keys()) {
      const cache = await caches.open(name);
      for (const request of await cache.keys()) cached.push(await (await cache.match(request))!.text());
    }
    return [
      document.documentElement.outerHTML,
      JSON.stringify({ ...localStorage, ...sessionStorage }),
      ...cached,
    ].join('\n');
  });

describe('what a viewer sees', () => {
  it('shows the account, the personal keys, the desktop card and the guide, and never asks for provider keys', async () => {
    const { page, context, errors } = await openSettings('u-viewer');
    await page.getByText('Priya Nair').first().waitFor();
    for (const name of [
      'Your account',
      'Local agent access',
      'Velbrook Intelligence for Desktop',
      'Agent Instructions & MCP Integration Guide',
    ])
      await section(page, name).waitFor();
    await section(page, 'Local agent access').getByRole('button', { name: 'Create personal key' }).waitFor();
    await expect.poll(() => section(page, 'Appearance').count()).toBe(0);
    await expect.poll(() => section(page, 'Chat Model Keys').count()).toBe(0);
    await expect.poll(() => requests((r) => r.path.startsWith('/api/settings/'))).toEqual([]);
    await expectAccessible(page, 'the settings page of a viewer');
    expect(errors).toEqual([]);
    await context.close();
  });
});

describe('the account', () => {
  it('sets a colour, clears it, and shows a refusal’s detail', async () => {
    const { page, context } = await openSettings('u-attorney');
    const line = page.getByText(/^Everything you add to a case file is signed in your color/);
    await line.waitFor();
    await swatch(page, 'Navy').click();
    await page.getByText('Everything you add to a case file is signed in your color — Navy.').waitFor();
    await swatch(page, 'Navy').click();
    await page
      .getByText('Everything you add to a case file is signed in your color. Pick one below.')
      .waitFor();
    const saves = await requests((r) => r.method === 'PUT' && r.path === '/api/auth/me/color');
    expect(saves.map((r) => r.body)).toEqual([{ color: 'navy' }, { color: null }]);

    await addFault({
      method: 'PUT',
      path: '/api/auth/me/color',
      status: 400,
      body: { detail: 'Colours are locked for this firm.' },
    });
    await swatch(page, 'Rose').click();
    await section(page, 'Your account')
      .getByRole('alert')
      .getByText('Colours are locked for this firm.')
      .waitFor();
    await expect.poll(() => swatch(page, 'Rose').getAttribute('aria-checked')).toBe('false');
    await expect.poll(() => line.textContent()).toContain('Pick one below.');
    await context.close();
  });

  it('signs out: posts the refresh token, clears the session and leaves through the provider’s logout', async () => {
    const { page, context } = await openSettings('u-cfo');
    const { refresh_token } = JSON.parse(
      (await page.evaluate(() => localStorage.getItem('kestrin_session')))!,
    );
    const providerLogout = page.waitForRequest((r) => r.url().startsWith(`${IDP}/v2/logout`));
    await section(page, 'Your account').getByRole('button', { name: 'Sign out' }).click();
    expect(new URL((await providerLogout).url()).searchParams.get('returnTo')).toBe(CLIENT);
    await page.getByRole('heading', { name: 'Welcome to Velbrook' }).waitFor();
    await expect.poll(() => page.evaluate(() => localStorage.getItem('kestrin_session'))).toBeNull();
    const [logout] = await requests((r) => r.path === '/api/auth/logout');
    expect(logout!.body).toEqual({ refresh_token });
    await context.close();
  });
});

describe('the theme choice', () => {
  const storedPrefs = (token: string) =>
    fetch(`${BACKEND}/api/me/prefs`, { headers: { authorization: `Bearer ${token}` } }).then((r) => r.json());
  const pageWrites = async () =>
    (await requests((r) => r.method === 'PUT' && r.path === '/api/me/prefs' && r.origin === CLIENT)).map(
      (r) => r.body,
    );
  /** The application's own read at start, so what the test holds or fails is the section's. */
  const startRead = () =>
    expect
      .poll(async () => (await requests((r) => r.path === '/api/me/prefs' && r.origin === CLIENT)).length)
      .toBe(1);

  it('applies three quick choices at once and writes only the last, keeping the other keys', async () => {
    const { page, context, token } = await openSettings('u-attorney');
    const modules = { collapsed: { docket: true }, hidden: { coverage: true } };
    await fetch(`${BACKEND}/api/me/prefs`, {
      method: 'PUT',
      headers: { authorization: `Bearer ${token}`, 'content-type': 'application/json' },
      body: JSON.stringify({ theme: 'minimal', case_modules: modules }),
    });
    await themeCard(page, 'Zen Minimal').waitFor();
    await startRead();
    await providerRow(page, 'Anthropic').waitFor();
    await expectAccessible(page, 'the settings page of an attorney');
    // The first choice's read is held until the other two are made.
    const read = await hold(context, 'GET', '/api/me/prefs');
    await themeCard(page, 'Dark').click();
    await read.held;
    await themeCard(page, 'Supreme Court').click();
    await themeCard(page, 'Velbrook Light').click();
    await expect.poll(() => page.evaluate(() => document.documentElement.dataset.theme)).toBe('stock');
    await expect.poll(() => themeCard(page, 'Velbrook Light').getAttribute('aria-checked')).toBe('true');
    await read.release();

    await expect.poll(async () => (await storedPrefs(token)).theme).toBe('stock');
    await expect.poll(() => pageWrites()).toEqual([{ theme: 'stock', case_modules: modules }]);
    await expect.poll(() => storedPrefs(token)).toEqual({ theme: 'stock', case_modules: modules });
    await expect.poll(() => page.evaluate(() => localStorage.getItem('kestrin.theme'))).toBe('stock');
    await context.close();
  });

  it('writes nothing for a choice whose preference read fails', async () => {
    const { page, context } = await openSettings('u-admin');
    await themeCard(page, 'Zen Minimal').waitFor();
    await startRead();
    await addFault({ method: 'GET', path: '/api/me/prefs', status: 503, count: 1 });
    const failedRead = page.waitForResponse((r) => r.url().endsWith('/api/me/prefs') && r.status() === 503);
    await themeCard(page, 'Dark').click();
    await failedRead;
    await expect.poll(() => page.evaluate(() => document.documentElement.dataset.theme)).toBe('dark');
    // Saves run in turn, so a write of the first choice would stand before the second's.
    await themeCard(page, 'Supreme Court').click();
    await expect.poll(pageWrites).toEqual([{ theme: 'scotus' }]);
    await context.close();
  });
});

describe('personal agent keys', () => {
  it('creates a key under the default label, copies it, and forgets it after "I stored it"; then revokes it', async () => {
    const { page, context } = await openSettings('u-viewer');
    const keys = section(page, 'Local agent access');
    await keys.getByRole('textbox', { name: 'Personal key label' }).fill('   ');
    await keys.getByRole('button', { name: 'Create personal key' }).click();
    const shown = keys.getByTestId('personal-key-token');
    await shown.waitFor();
    const token = (await shown.textContent())!;
    expect(token.startsWith('vbk_')).toBe(true);
    await expectAccessible(page, 'the settings page showing a new personal key');
    const [issue] = await requests((r) => r.method === 'POST' && r.path === '/api/portal/credentials');
    expect(issue!.body).toEqual({ label: 'My local agent' });

    await keys.getByRole('button', { name: 'Copy key' }).click();
    await expect.poll(() => page.evaluate(() => navigator.clipboard.readText())).toBe(token);
    await keys.getByRole('button', { name: 'Copy Codex setup' }).click();
    await expect.poll(() => page.evaluate(() => navigator.clipboard.readText())).toContain(`Bearer ${token}`);
    await expect.poll(() => keys.getByRole('alert').count()).toBe(0);

    await keys.getByRole('button', { name: 'I stored it' }).click();
    await shown.waitFor({ state: 'detached' });
    const kept = await keptByPage(page);
    expect(kept).not.toContain(token);
    expect(kept).toContain(token.slice(0, 12));
    expect(JSON.stringify(await requests())).not.toContain(token);

    await keys.getByRole('button', { name: 'Revoke My local agent' }).click();
    await keys.getByText('Revoked').waitFor();
    await expect.poll(() => keys.getByRole('button', { name: 'Revoke My local agent' }).count()).toBe(0);
    await page.reload();
    await section(page, 'Local agent access').getByText('Revoked').waitFor();
    await context.close();
  });
});

describe('chat model keys', () => {
  it('saves a trimmed key, reads "Saved" for 1.8 s, and removing it goes back to the server default', async () => {
    const { page, context } = await openSettings('u-attorney', { clock: true });
    const row = providerRow(page, 'Anthropic');
    await row.getByText('Server default', { exact: true }).waitFor();
    const input = row.getByLabel('Anthropic', { exact: true });
    await expect.poll(() => input.getAttribute('type')).toBe('password');
    await page.clock.pauseAt((await page.evaluate(() => Date.now())) + 1000);

    await input.fill('  sk-ant-own-key  ');
    const sent = page.waitForRequest(
      (r) => r.method() === 'PUT' && r.url().endsWith('/api/settings/api-keys/anthropic'),
    );
    await row.getByRole('button', { name: 'Save' }).click();
    expect((await sent).postDataJSON()).toEqual({ api_key: 'sk-ant-own-key' });
    const saved = row.getByRole('button', { name: 'Saved' });
    await saved.waitFor();
    await row.getByText('Your key', { exact: true }).waitFor();
    await expect.poll(() => input.inputValue()).toBe('');
    await page.clock.runFor(1799);
    await expect.poll(() => saved.isDisabled()).toBe(true);
    await page.clock.runFor(1);
    await row.getByRole('button', { name: 'Save', exact: true }).waitFor();

    const [logged] = await requests(
      (r) => r.method === 'PUT' && r.path === '/api/settings/api-keys/anthropic',
    );
    expect(logged!.body).toEqual({ api_key: '[redacted]' });
    await expect.poll(() => keptByPage(page)).not.toContain('sk-ant-own-key');

    await row.getByRole('button', { name: 'Remove' }).click();
    await row.getByText('Server default', { exact: true }).waitFor();
    await row.getByText('Chat is using the server default until you add your own key.').waitFor();
    await expect.poll(() => row.getByRole('button', { name: 'Remove' }).count()).toBe(0);
    await context.close();
  });
});

describe('the agent guide', () => {
  it('carries a manifest that parses with its members in order', async () => {
    const { page, context } = await openSettings('u-viewer');
    const text = await page.locator('#velbrook-agent-instructions-manifest').textContent();
    const manifest = JSON.parse(text!);
    expect(Object.keys(manifest)).toEqual([
      'title',
      'mcp_endpoint',
      'protocol',
      'supported_platforms',
      'available_tools',
      'documentation',
    ]);
    expect(manifest).toMatchObject({ mcp_endpoint: `${BACKEND}/mcp`, protocol: 'MCP_SSE_v1' });
    await context.close();
  });

  it('says the copy failed when the clipboard is denied', async () => {
    const { page, context } = await openSettings('u-viewer', { clipboard: false });
    await denyClipboardWrites(browser, page, CLIENT);
    const guide = section(page, 'Agent Instructions & MCP Integration Guide');
    await guide.getByRole('button', { name: 'Copy Config' }).click();
    await guide.getByRole('button', { name: /Copy failed/ }).waitFor();
    await expect.poll(() => guide.getByText('Copied to Clipboard').count()).toBe(0);
    await context.close();
  });
});
