import type { Browser, Page } from 'playwright-core';
import {
  addFault,
  clearFaults,
  clearRequests,
  forgetSessions,
  requests,
  resetBackend,
  setTokenTtl,
} from './support/backend';
import { navigateInPage, pathOf, signInOnPage } from './support/app';
import { launchBrowser, openPage } from './support/browser';
import { openHarnessPage } from './support/libHarness';
import { BACKEND, CLIENT } from './support/ports';
import { seedUser, signInAs } from './support/session';

// The client renews a token once it ends within this margin.
const RENEWAL_MARGIN_SECONDS = 30;
// Tokens that turn "expiring" only when a test moves the page's clock on.
const MINUTE_TTL = RENEWAL_MARGIN_SECONDS + 60;
const ATTORNEY = seedUser('u-attorney');

let browser: Browser;
beforeAll(async () => {
  browser = await launchBrowser();
});
afterAll(() => browser.close());
beforeEach(() => resetBackend());

async function signedInPage() {
  await setTokenTtl({ access: MINUTE_TTL });
  const opened = await openHarnessPage(browser, '/cases');
  await opened.page.evaluate(async ({ email, password }) => {
    window.lib.installFetchAuth();
    await window.lib.signInWithPassword(email, password);
  }, ATTORNEY);
  const session = await opened.page.evaluate(() => window.lib.readSession());
  await clearRequests();
  return { ...opened, session: session! };
}

const poll = (page: Page, times: number, everyMs: number) =>
  page.evaluate(
    async ({ base, times, everyMs }) => {
      for (let i = 0; i < times; i += 1) {
        await fetch(`${base}/api/health`);
        await new Promise((resolve) => setTimeout(resolve, everyMs));
      }
    },
    { base: BACKEND, times, everyMs },
  );

/**
 * Moves the page's clock (not the backend's) to where the stored access token counts as
 * expiring, so the renewal comes when the test is ready for it.
 */
async function bringRenewalDue(page: Page) {
  const exp = await page.evaluate(() => {
    const token: string = JSON.parse(localStorage.getItem('kestrin_session') ?? '{}').access_token ?? '';
    const payload = token.split('.')[1]!.replace(/-/g, '+').replace(/_/g, '/');
    return (JSON.parse(atob(payload)) as { exp: number }).exp;
  });
  await page.clock.setSystemTime((exp - RENEWAL_MARGIN_SECONDS) * 1000);
}

const sent = async (path: string) =>
  (await requests((r) => r.path === path && r.method !== 'OPTIONS')).sort((a, b) => a.seq - b.seq);

describe('local session in the browser', () => {
  it('renews itself in the mounted client while the page stays open, once per expiry', async () => {
    const { page, context } = await openPage(browser);
    await page.goto(`${CLIENT}/`);
    await signInOnPage(page, 'u-attorney');
    await page.getByRole('heading', { name: 'Cases', exact: true }).waitFor();
    // The sign-in's tokens last an hour: nothing renews before the test brings a renewal due.
    const session = (await page.evaluate(() => JSON.parse(localStorage.getItem('kestrin_session')!))) as {
      access_token: string;
      refresh_token: string;
    };
    // Moving between pages keeps the client talking to the backend (each move reports its paint).
    const nav = page.getByRole('navigation', { name: 'Main' });
    let moves = 0;
    const move = async () => {
      moves += 1;
      await nav.getByRole('link', { name: moves % 2 ? 'Chat' : 'Cases' }).click();
      await page.waitForURL(moves % 2 ? '**/chat' : '**/cases');
    };
    // Each renewal hands out a new refresh token, which the next renewal sends.
    const renewedWith: string[] = [];
    const storedToken = () =>
      page.evaluate(() => JSON.parse(localStorage.getItem('kestrin_session')!).access_token as string);
    let last = session.access_token;
    for (const round of [1, 2]) {
      renewedWith.push(
        await page.evaluate(() => JSON.parse(localStorage.getItem('kestrin_session')!).refresh_token),
      );
      // Each renewal's token outlasts the page's moved clock by more than the margin.
      await setTokenTtl({ access: 3600 + 60 * round });
      await bringRenewalDue(page);
      await move();
      await expect.poll(async () => (await sent('/api/auth/refresh')).length).toBe(round);
      // The page has stored the renewal's answer, whose expiry the next round reads.
      await expect.poll(storedToken).not.toBe(last);
      last = await storedToken();
    }
    // One more move, so the last renewal's token is in use.
    await move();
    await expect
      .poll(async () => (await requests((r) => r.authorization === `Bearer ${last}`)).length)
      .toBeGreaterThan(0);

    const renewals = await sent('/api/auth/refresh');
    const [login] = await sent('/api/auth/login');
    // Everything the client sent once signed in, but sign-in and renewal themselves.
    const bearers = (await requests((r) => r.path.startsWith('/api/') && r.method !== 'OPTIONS'))
      .filter((r) => r.seq > login!.seq && r.path !== '/api/auth/refresh')
      .sort((a, b) => a.seq - b.seq)
      .map((r) => r.authorization);
    expect(renewals).toHaveLength(2);
    expect(renewedWith[0]).toBe(session.refresh_token);
    expect(renewedWith[1]).not.toBe(session.refresh_token);
    renewals.forEach((renewal, i) => {
      expect(renewal.authorization).toBeNull();
      expect(renewal.body).toEqual({ refresh_token: renewedWith[i] });
    });
    expect(bearers.every((b) => b?.startsWith('Bearer '))).toBe(true);
    expect(bearers[0]).toBe(`Bearer ${session.access_token}`);
    // Each renewal brought one new token into use, and an old token never came back.
    const generations = bearers.filter((b, i) => b !== bearers[i - 1]);
    expect(generations).toHaveLength(renewals.length + 1);
    expect(new Set(generations).size).toBe(generations.length);
    await context.close();
  });

  /** Brings the sign-in token to its renewal margin, then makes one backend call under a renewal fault. */
  async function callDuringFailedRenewal(page: Page, fault: { drop?: boolean; status?: number }) {
    await clearRequests();
    // No count: the browser retries a request whose connection dropped on a reused socket.
    await addFault({ method: 'POST', path: '/api/auth/refresh', ...fault });
    // Counted from before the token is due, so a renewal the page's own calls start counts too.
    await page.evaluate(() => {
      const counter = window as unknown as { sessionChanges: number };
      counter.sessionChanges = 0;
      window.addEventListener(window.lib.SESSION_CHANGE_EVENT, () => (counter.sessionChanges += 1));
    });
    await bringRenewalDue(page);
    const outcome = await page.evaluate(async (base) => {
      await fetch(`${base}/api/health`);
      const changes = (window as unknown as { sessionChanges: number }).sessionChanges;
      return { changes, session: window.lib.readSession() };
    }, BACKEND);
    const [call] = await sent('/api/health');
    return { ...outcome, authorization: call!.authorization };
  }

  it('keeps the session when a renewal gets no answer, and renews on a later call', async () => {
    const { page, context, session } = await signedInPage();
    const outcome = await callDuringFailedRenewal(page, { drop: true });
    // The old token has not run out yet, so it still goes along.
    expect(outcome).toEqual({ changes: 0, session, authorization: `Bearer ${session.access_token}` });

    // The renewal's token outlasts the page's moved clock by more than the margin, so it is the
    // only one.
    await setTokenTtl({ access: 3600 });
    await clearFaults();
    await clearRequests();
    // The page's own calls (the signed-in view's loads) may renew first, or may have started a
    // renewal the fault still dropped, which a call now joins: calls go on until one renews.
    const changes = () =>
      page.evaluate(() => (window as unknown as { sessionChanges: number }).sessionChanges);
    await expect
      .poll(async () => {
        await poll(page, 1, 0);
        return changes();
      })
      .toBeGreaterThan(0);
    expect(await changes()).toBe(1);
    const renewed = await page.evaluate(() => window.lib.readSession());
    expect(renewed!.access_token).not.toBe(session.access_token);
    const later = (await sent('/api/health')).at(-1);
    expect(later!.authorization).toBe(`Bearer ${renewed!.access_token}`);
    await context.close();
  });

  it('drops the session when the backend refuses the renewal', async () => {
    const { page, context } = await signedInPage();
    const outcome = await callDuringFailedRenewal(page, { status: 401 });
    expect(outcome).toEqual({ changes: 1, session: null, authorization: null });
    await context.close();
  });

  it('shows the sign-in page, without a reload, once the backend refuses the renewal', async () => {
    await setTokenTtl({ access: MINUTE_TTL });
    const { page, context } = await openPage(browser);
    await page.goto(`${CLIENT}/`);
    await signInOnPage(page, 'u-attorney');
    await page.getByRole('heading', { name: 'Cases', exact: true }).waitFor();
    await page.evaluate(() => ((window as unknown as { sameLoad: boolean }).sameLoad = true));
    await addFault({ method: 'POST', path: '/api/auth/refresh', status: 401 });
    await bringRenewalDue(page);
    await page.getByRole('navigation', { name: 'Main' }).getByRole('link', { name: 'Chat' }).click();
    await page.getByRole('heading', { name: 'Welcome to Velbrook' }).waitFor();
    await expect
      .poll(() => page.evaluate(() => (window as unknown as { sameLoad?: boolean }).sameLoad))
      .toBe(true);
    await context.close();
  });
});

const ENDED = 'Your session has ended. Sign in again to continue.';
const signInPage = (page: Page) => page.getByRole('heading', { name: 'Welcome to Velbrook' });
const markLoad = (page: Page) =>
  page.evaluate(() => ((window as unknown as { sameLoad: boolean }).sameLoad = true));
const sameLoad = (page: Page) =>
  page.evaluate(() => (window as unknown as { sameLoad?: boolean }).sameLoad === true);

/** Ends the page's session on the server, as a sign-out in another window or a revocation does. */
async function endSessionOnServer(page: Page) {
  const { refresh_token } = await page.evaluate(() => JSON.parse(localStorage.getItem('kestrin_session')!));
  const answer = await fetch(`${BACKEND}/api/auth/logout`, {
    method: 'POST',
    headers: { 'content-type': 'application/json' },
    body: JSON.stringify({ refresh_token }),
  });
  expect(answer.status).toBe(204);
}

describe('a session the server no longer takes', () => {
  it('ends on the sign-in page at Send, without a reload, and the note goes once after signing in again', async () => {
    const { page, context, errors } = await openPage(browser, { viewport: { width: 1400, height: 900 } });
    await signInAs(context, 'u-attorney');
    await page.goto(`${CLIENT}/cases/6`);
    const thread = page.getByRole('region', { name: 'Activity Thread' });
    const composer = thread.getByRole('textbox', { name: 'Message the case team' });
    await composer.fill('Scaffold photos are in the shared folder.');
    await markLoad(page);
    await endSessionOnServer(page);
    await thread.getByRole('button', { name: 'Send' }).click();

    await signInPage(page).waitFor();
    await expect.poll(() => page.getByRole('status').filter({ hasText: ENDED }).count()).toBe(1);
    expect(await sameLoad(page)).toBe(true);
    await expect.poll(() => page.evaluate(() => localStorage.getItem('kestrin_session'))).toBeNull();

    await signInOnPage(page, 'u-attorney');
    await expect.poll(() => composer.inputValue()).toBe('Scaffold photos are in the shared folder.');
    await expect.poll(() => pathOf(page)).toBe('/cases/6');
    await thread.getByRole('button', { name: 'Send' }).click();
    await thread
      .getByRole('list', { name: 'Thread entries' })
      .getByText('Scaffold photos are in the shared folder.')
      .waitFor();
    // The refused send and the one after signing in carry one key, so the backend keeps one message.
    const posts = await requests((r) => r.method === 'POST' && r.path === '/api/cases/6/messages');
    expect(posts.map((p) => (p.body as { client_key: string }).client_key)).toEqual([
      (posts[0]!.body as { client_key: string }).client_key,
      (posts[0]!.body as { client_key: string }).client_key,
    ]);
    expect(await sameLoad(page)).toBe(true);
    expect(errors).toEqual([]);
    await context.close();
  });

  it('ends on the sign-in page at a reload once the server forgot every session', async () => {
    const { page, context } = await openPage(browser);
    await signInAs(context, 'u-attorney');
    await page.goto(`${CLIENT}/cases/6`);
    await page.getByText('KES-6', { exact: true }).first().waitFor();
    await forgetSessions();
    await page.reload();
    await signInPage(page).waitFor();
    await expect.poll(() => page.getByRole('status').filter({ hasText: ENDED }).count()).toBe(1);
    await expect.poll(() => page.evaluate(() => localStorage.getItem('kestrin_session'))).toBeNull();
    await context.close();
  });

  it('ends an identity-provider session the backend refuses on the sign-in page, also after a reload', async () => {
    const { page, context } = await openPage(browser);
    await page.goto(`${CLIENT}/cases`);
    await page.getByRole('button', { name: 'Continue with Google' }).click();
    await page.getByLabel('Google account email').fill('jordan.kim@gmail.com');
    await page.getByRole('button', { name: 'Continue' }).click();
    await page.getByRole('heading', { name: 'Cases', exact: true }).waitFor();
    await markLoad(page);
    // The provider and the backend forget it, as a restart does: no fresh token comes.
    await forgetSessions();
    await navigateInPage(page, '/cases/10');
    await signInPage(page).waitFor();
    await expect.poll(() => page.getByRole('status').filter({ hasText: ENDED }).count()).toBe(1);
    expect(await sameLoad(page)).toBe(true);
    const refused = await requests((r) => r.path.startsWith('/api/') && r.authorization !== null);
    expect(refused.length).toBeGreaterThan(0);
    await page.reload();
    await signInPage(page).waitFor();
    await context.close();
  });
});
