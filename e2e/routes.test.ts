import type { Browser } from 'playwright-core';
import { addFault, requests, resetBackend } from './support/backend';
import { BLANK_ENTRY, pathOf } from './support/app';
import { expectAccessible } from './support/axe';
import { launchBrowser, openPage } from './support/browser';
import { CLIENT } from './support/ports';
import { signInAs, type SeedUserId } from './support/session';

let browser: Browser;
beforeAll(async () => {
  browser = await launchBrowser();
});
afterAll(() => browser.close());
beforeEach(() => resetBackend());

async function openAs(id: SeedUserId) {
  const opened = await openPage(browser);
  await signInAs(opened.context, id);
  await opened.page.goto(BLANK_ENTRY);
  return opened;
}

describe('landing and redirects by role', () => {
  it.each<[SeedUserId, string, string, string]>([
    ['u-admin', '/', '/cases', 'Cases'],
    ['u-attorney', '/', '/cases', 'Cases'],
    ['u-viewer', '/', '/cases', 'Cases'],
    ['u-cfo', '/', '/reports', 'Reports'],
    ['u-viewer', '/pipeline', '/cases', 'Cases'],
    ['u-cfo', '/cases/7', '/reports', 'Reports'],
    ['u-cfo', '/admin', '/reports', 'Reports'],
    ['u-admin', '/admin', '/admin', 'System Operations & Governance'],
    ['u-cfo', '/settings', '/settings', 'Settings'],
    ['u-attorney', '/login', '/cases', 'Cases'],
  ])('%s opening %s ends on %s with no refused address left behind', async (id, path, end, title) => {
    const { page, context, errors } = await openAs(id);
    await page.goto(`${CLIENT}${path}`);
    await page.getByRole('heading', { name: title, exact: true }).waitFor();
    await expect.poll(() => pathOf(page)).toBe(end);
    await page.goBack();
    await expect.poll(() => page.url()).toBe(BLANK_ENTRY);
    expect(errors).toEqual([]);
    await context.close();
  });

  it('tells a user with an unknown role that nothing is available, everywhere, and still lets them sign out', async () => {
    const { page, context } = await openAs('u-paralegal');
    for (const [path, end] of [
      ['/', '/'],
      ['/cases', '/cases'],
      ['/settings', '/settings'],
      ['/admin', '/cases'],
    ]) {
      await page.goto(`${CLIENT}${path}`);
      await page
        .getByRole('alert')
        .filter({ hasText: 'No authorized application surface is available for this account.' })
        .waitFor();
      await expect.poll(() => pathOf(page)).toBe(end);
    }
    await expect.poll(() => page.getByRole('navigation', { name: 'Main' }).getByRole('link').count()).toBe(0);
    await expectAccessible(page, 'the page for a user with no known role');
    await page.getByRole('button', { name: 'Open account menu' }).click();
    await expect.poll(() => page.getByRole('button', { name: 'Sign out' }).isVisible()).toBe(true);
    await context.close();
  });

  it('shows a failed current-user read as a failure with a retry, never as a missing surface', async () => {
    await addFault({ method: 'GET', path: '/api/auth/me', status: 500, count: 1 });
    const { page, context } = await openAs('u-attorney');
    await page.goto(`${CLIENT}/cases`);
    const failure = page.getByRole('alert').filter({ hasText: 'Your account could not be loaded.' });
    await failure.waitFor();
    await expect.poll(() => page.getByText(/No authorized application surface/).count()).toBe(0);
    await expectAccessible(page, 'a failed read of the current user');
    await failure.getByRole('button', { name: 'Retry' }).click();
    await page.getByRole('heading', { name: 'Cases', exact: true }).waitFor();
    await page.getByRole('button', { name: 'Open account menu' }).waitFor();
    await context.close();
  });

  it('asks for the current user again when the connection returns', async () => {
    const { page, context } = await openAs('u-attorney');
    // The read gets no answer, as it would while the machine is offline.
    await context.route('**/api/auth/me', (route) => route.abort('internetdisconnected'));
    await page.goto(`${CLIENT}/cases`);
    await page.getByRole('alert').filter({ hasText: 'Could not reach the server.' }).waitFor();
    await context.unroute('**/api/auth/me');
    // The page must have seen the connection go, or going back online is no change to it.
    await context.setOffline(true);
    await expect.poll(() => page.evaluate(() => navigator.onLine)).toBe(false);
    await context.setOffline(false);
    await page.getByRole('heading', { name: 'Cases', exact: true }).waitFor();
    await context.close();
  });

  it.each<SeedUserId>(['u-attorney', 'u-cfo'])(
    'shows %s the not-found page inside the layout',
    async (id) => {
      const { page, context } = await openAs(id);
      await page.goto(`${CLIENT}/no/such/page?x=1`);
      await page.getByRole('heading', { name: '404 — Page not found' }).waitFor();
      await expect.poll(() => page.getByText('/no/such/page', { exact: true }).isVisible()).toBe(true);
      await expect.poll(() => page.getByRole('banner').isVisible()).toBe(true);
      await page.getByRole('link', { name: 'Back to cases' }).click();
      await page.waitForURL(id === 'u-cfo' ? `${CLIENT}/reports` : `${CLIENT}/cases`);
      await context.close();
    },
  );
});

describe('route paints from the mounted router', () => {
  const paints = async () =>
    (await requests((r) => r.path === '/api/telemetry/perf'))
      .sort((a, b) => a.seq - b.seq)
      .map(
        (r) => (r.body as { events: Array<{ name: string; metadata: Record<string, unknown> }> }).events[0]!,
      )
      .filter((event) => event.name === 'route.paint')
      .map((event) => event.metadata);

  it('reports the landing and each navigation, with the bearer of the session', async () => {
    const { page, context } = await openAs('u-attorney');
    await page.goto(`${CLIENT}/`);
    await page.getByRole('heading', { name: 'Cases', exact: true }).waitFor();
    await expect.poll(async () => (await paints()).at(-1)).toMatchObject({ path: '/cases' });
    await page.getByRole('navigation', { name: 'Main' }).getByRole('link', { name: 'Pipeline' }).click();
    await page.getByRole('heading', { name: 'Case intelligence pipeline' }).waitFor();
    await expect.poll(async () => (await paints()).at(-1)).toMatchObject({ path: '/pipeline' });
    const seen = await paints();
    expect(seen.at(-2)).toEqual({ path: '/cases', has_search: false, navigation_type: 'REPLACE' });
    expect(seen.at(-1)).toEqual({ path: '/pipeline', has_search: false, navigation_type: 'PUSH' });
    const posts = await requests((r) => r.path === '/api/telemetry/perf' && r.method === 'POST');
    expect(posts.at(-1)!.authorization).toMatch(/^Bearer /);
    await context.close();
  });
});
