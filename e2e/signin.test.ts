import type { Browser, Page } from 'playwright-core';
import { requests, resetBackend } from './support/backend';
import { pathOf, signInOnPage } from './support/app';
import { expectAccessible } from './support/axe';
import { launchBrowser, openPage } from './support/browser';
import { BACKEND, CLIENT, IDP } from './support/ports';
import { loginAnswer, seedUser } from './support/session';

let browser: Browser;
beforeAll(async () => {
  browser = await launchBrowser();
});
afterAll(() => browser.close());
beforeEach(() => resetBackend());

const storedSession = (page: Page) => page.evaluate(() => localStorage.getItem('kestrin_session'));
const accountButton = (page: Page) => page.getByRole('button', { name: 'Open account menu' });

/**
 * The menu closes when the page's path changes, so open it once the landing page is shown: the
 * address bar already says /cases while the router still renders the path before it.
 */
async function signOutFromMenu(page: Page) {
  await accountButton(page).click();
  await page.getByRole('button', { name: 'Sign out' }).click();
}

describe('password sign-in', () => {
  it('completes the mail domain, stores the session and shows the application where sign-in began', async () => {
    const { page, context, errors } = await openPage(browser);
    await page.goto(`${CLIENT}/pipeline`);
    await signInOnPage(page, 'u-attorney', 'Dana.Okoro@Harrowgate');
    await page.getByRole('heading', { name: 'Case intelligence pipeline' }).waitFor();
    const [login] = await requests((r) => r.path === '/api/auth/login' && r.method === 'POST');
    expect(login!.body).toEqual({ email: 'dana.okoro@harrowgate.com', password: '[redacted]' });
    expect(JSON.parse((await storedSession(page))!)).toHaveProperty('refresh_token');
    await expect.poll(() => accountButton(page).innerText()).toContain('Dana Okoro');
    expect(errors).toEqual([]);
    await context.close();
  });

  it('shows the refusal and keeps the form', async () => {
    const { page, context } = await openPage(browser);
    await page.goto(`${CLIENT}/`);
    await page.getByLabel('Work email').waitFor();
    await expectAccessible(page, 'the signed-out sign-in page');
    await page.getByLabel('Work email').fill('dana.okoro@harrowgate.com');
    await page.getByLabel('Password').fill('not-the-password');
    await page.getByRole('button', { name: 'Sign in' }).click();
    await expect.poll(() => page.getByRole('alert').innerText()).toBe('Incorrect email or password.');
    await expectAccessible(page, 'the sign-in page with a refusal');
    await expect.poll(() => page.getByLabel('Work email').inputValue()).toBe('dana.okoro@harrowgate.com');
    await context.close();
  });
});

describe('identity-provider sign-in', () => {
  it('signs a Google user in through the tenant and back to where sign-in began', async () => {
    const { page, context, errors } = await openPage(browser);
    await page.goto(`${CLIENT}/cases/10?tab=Docket`);
    await page.getByRole('button', { name: 'Continue with Google' }).click();
    await page.waitForURL(`${IDP}/authorize?**`);
    await page.getByLabel('Google account email').fill('jordan.kim@gmail.com');
    await page.getByRole('button', { name: 'Continue' }).click();
    await page.getByText('KES-10', { exact: true }).first().waitFor();
    await expect.poll(() => page.url()).toBe(`${CLIENT}/cases/10?tab=Docket`);
    await expect.poll(() => accountButton(page).innerText()).toContain('Jordan Kim');

    const [me] = await requests((r) => r.path === '/api/auth/me' && r.method === 'GET');
    const header = JSON.parse(atob(me!.authorization!.slice('Bearer '.length).split('.')[0]!));
    expect(header.alg).toBe('RS256');
    await expect.poll(() => storedSession(page)).toBeNull();

    // The provider session survives a reload, through the SDK's own cache.
    await page.reload();
    await page.getByText('KES-10', { exact: true }).first().waitFor();
    expect(errors).toEqual([]);
    await context.close();
  });

  it('refuses an address that has no Google sign-in, on the tenant’s own page', async () => {
    const { page, context } = await openPage(browser);
    await page.goto(`${CLIENT}/`);
    await page.getByRole('button', { name: 'Continue with Google' }).click();
    await page.getByLabel('Google account email').fill(seedUser('u-attorney').email);
    await page.getByRole('button', { name: 'Continue' }).click();
    await page.getByRole('alert').waitFor();
    await expect.poll(() => page.url().startsWith(IDP)).toBe(true);
    await context.close();
  });
});

describe('sign-out', () => {
  it('ends the password session, then leaves through the provider’s logout back to the page', async () => {
    const { page, context } = await openPage(browser);
    await page.goto(`${CLIENT}/`);
    await signInOnPage(page, 'u-viewer');
    await page.getByRole('heading', { name: 'Cases', exact: true }).waitFor();
    const { refresh_token } = JSON.parse((await storedSession(page))!);
    const visited: string[] = [];
    page.on('request', (request) => {
      if (request.isNavigationRequest()) visited.push(request.url());
    });
    await signOutFromMenu(page);
    await page.getByRole('heading', { name: 'Welcome to Velbrook' }).waitFor();
    await page.waitForURL(`${CLIENT}/`);
    await expect.poll(() => storedSession(page)).toBeNull();
    const [logout] = await requests((r) => r.path === '/api/auth/logout');
    expect(logout!.body).toEqual({ refresh_token });
    const providerLogout = new URL(visited.find((url) => url.startsWith(`${IDP}/v2/logout`))!);
    expect(providerLogout.searchParams.get('returnTo')).toBe(CLIENT);
    // The refresh token no longer renews.
    const renewal = await fetch(`${BACKEND}/api/auth/refresh`, {
      method: 'POST',
      headers: { 'content-type': 'application/json' },
      body: JSON.stringify({ refresh_token }),
    });
    expect(renewal.status).toBe(401);
    await context.close();
  });

  it('signs a Google user out for good: a reload shows the sign-in page', async () => {
    const { page, context } = await openPage(browser);
    await page.goto(`${CLIENT}/`);
    await page.getByRole('button', { name: 'Continue with Google' }).click();
    await page.getByLabel('Google account email').fill('jordan.kim@gmail.com');
    await page.getByRole('button', { name: 'Continue' }).click();
    await page.getByRole('heading', { name: 'Cases', exact: true }).waitFor();
    await signOutFromMenu(page);
    await page.getByRole('heading', { name: 'Welcome to Velbrook' }).waitFor();
    await page.reload();
    await page.getByRole('heading', { name: 'Welcome to Velbrook' }).waitFor();
    await expect.poll(() => pathOf(page)).toBe('/');
    await context.close();
  });
});

describe('a second user without a reload', () => {
  it('sees only their own account once another window signed the first one out', async () => {
    const { page, context } = await openPage(browser);
    await page.goto(`${CLIENT}/`);
    await signInOnPage(page, 'u-attorney');
    await page.getByRole('heading', { name: 'Cases', exact: true }).waitFor();
    await page.evaluate(() => ((window as unknown as { sameLoad: boolean }).sameLoad = true));

    // Another window of the same browser signs out.
    const other = await context.newPage();
    await other.goto(`${CLIENT}/cases`);
    await signOutFromMenu(other);
    await page.getByRole('heading', { name: 'Welcome to Velbrook' }).waitFor();

    await signInOnPage(page, 'u-viewer');
    await page.getByRole('heading', { name: 'Cases', exact: true }).waitFor();
    await expect.poll(() => accountButton(page).innerText()).toContain('Priya Nair');
    await expect
      .poll(() => page.getByRole('navigation', { name: 'Main' }).getByRole('link').allInnerTexts())
      .toEqual(['Cases']);
    await accountButton(page).click();
    await expect.poll(() => page.getByText('viewer', { exact: true }).isVisible()).toBe(true);
    await expect
      .poll(() => page.evaluate(() => (window as unknown as { sameLoad?: boolean }).sameLoad))
      .toBe(true);

    const viewerToken = (await loginAnswer('u-viewer')).access_token as string;
    const meCalls = (await requests((r) => r.path === '/api/auth/me')).sort((a, b) => a.seq - b.seq);
    const last = JSON.parse(atob(meCalls.at(-1)!.authorization!.split('.')[1]!));
    expect(last.sub).toBe(JSON.parse(atob(viewerToken.split('.')[1]!)).sub);
    await context.close();
  });
});

describe('account set-up link', () => {
  it('takes an invited user from the link to their first sign-in', async () => {
    const admin = (await loginAnswer('u-admin')).access_token as string;
    const created = await fetch(`${BACKEND}/api/auth/users`, {
      method: 'POST',
      headers: { 'content-type': 'application/json', authorization: `Bearer ${admin}` },
      body: JSON.stringify({
        email: 'lena.ortiz@harrowgate.com',
        role: 'attorney',
        org_id: 1,
        send_email: false,
      }),
    }).then((res) => res.json());
    const link: string = created.account_setup.url;
    expect(link.startsWith(`${CLIENT}/account/setup?token=`)).toBe(true);

    const { page, context, errors } = await openPage(browser);
    await page.goto(link);
    await page.getByRole('heading', { name: 'Finish your account' }).waitFor();
    await expectAccessible(page, 'the account set-up form');
    await page.getByLabel('New password').fill('a-long-new-password');
    await page.getByLabel('Confirm password').fill('a-long-new-password');
    await page.getByRole('radio', { name: 'Cobalt' }).click();
    await page.getByRole('button', { name: 'Save password' }).click();
    await page.getByRole('heading', { name: 'Password ready' }).waitFor();
    await expectAccessible(page, 'the finished account set-up');
    await expect.poll(() => page.url()).toBe(`${CLIENT}/account/setup/complete`);

    // The link is used up.
    const again = await fetch(
      `${BACKEND}/api/auth/password/setup/verify?token=${new URL(link).searchParams.get('token')}`,
    );
    expect(again.status).toBe(404);

    await page.getByRole('link', { name: 'Continue to sign in' }).click();
    await page.getByLabel('Work email').fill('lena.ortiz@harrowgate');
    await page.getByLabel('Password').fill('a-long-new-password');
    await page.getByRole('button', { name: 'Sign in' }).click();
    await page.getByRole('heading', { name: 'Cases', exact: true }).waitFor();
    const me = await page.evaluate(async (base) => (await fetch(`${base}/api/auth/me`)).json(), BACKEND);
    expect(me).toMatchObject({ email: 'lena.ortiz@harrowgate.com', color: 'cobalt', role: 'attorney' });
    expect(errors).toEqual([]);
    await context.close();
  });

  it('shows the set-up page even to a signed-in user, and tells a used link', async () => {
    const { page, context } = await openPage(browser);
    await page.goto(`${CLIENT}/`);
    await signInOnPage(page, 'u-attorney');
    await page.goto(`${CLIENT}/account/setup?token=not-a-real-token`);
    await expect
      .poll(() => page.getByRole('alert').innerText())
      .toBe('This setup link is invalid or has expired.');
    await expectAccessible(page, 'a used set-up link');
    await expect
      .poll(() => page.getByRole('banner').getByRole('button', { name: 'Open account menu' }).count())
      .toBe(0);
    await page.getByRole('link', { name: 'Return to sign in' }).click();
    await page.getByRole('heading', { name: 'Cases', exact: true }).waitFor();
    await context.close();
  });
});
