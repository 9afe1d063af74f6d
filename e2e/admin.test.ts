// The administration console in the browser, against the local backend.
import type { Browser, Locator, Page } from 'playwright-core';
import { addFault, requests, resetBackend } from './support/backend';
import { type AxeWaiver, expectAccessible } from './support/axe';
import { launchBrowser, openPage } from './support/browser';
import { hold } from './support/hold';
import { CLIENT } from './support/ports';
import { signInAs, type SeedUserId } from './support/session';

let browser: Browser;
beforeAll(async () => {
  browser = await launchBrowser();
});
afterAll(() => browser.close());
beforeEach(() => resetBackend());

const VIEWER = 'priya.nair@harrowgate.com';
const ATTORNEY = 'dana.okoro@harrowgate.com';
const ATTORNEY2 = 'marcus.bell@pellmanreyes.com';

async function openConsole(user: SeedUserId = 'u-admin', path = '/admin') {
  const opened = await openPage(browser, { viewport: { width: 1400, height: 900 } });
  await opened.context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: CLIENT });
  await signInAs(opened.context, user);
  await opened.page.goto(`${CLIENT}${path}`);
  return opened;
}

async function consoleReady(page: Page) {
  await page.getByRole('heading', { name: 'System Operations & Governance' }).waitFor();
  await userRow(page, VIEWER).waitFor();
}

const tab = (page: Page, name: string) =>
  page.getByRole('navigation', { name: 'Console sections' }).getByRole('button', { name, exact: true });
const userRow = (page: Page, email: string) =>
  page.getByRole('region', { name: 'Users' }).getByRole('row').filter({ hasText: email });
const toast = (page: Page, text: string) => page.locator('[data-sonner-toast]').filter({ hasText: text });
const userKeys = (page: Page) => page.getByRole('region', { name: 'API access (MCP)' });
const operatorKeys = (page: Page) => page.getByRole('region', { name: 'Operator keys (portfolio)' });
const keyRow = (section: Locator, name: string) => section.getByRole('row').filter({ hasText: name });
const clipboard = (page: Page) => page.evaluate(() => navigator.clipboard.readText());

/** Lets a held request go and waits until its answer has reached the page's scripts. */
async function answered(page: Page, path: string, release: () => Promise<void>) {
  const response = page.waitForResponse((r) => r.url().endsWith(path));
  await release();
  await (await response).finished();
  await page.evaluate(
    () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))),
  );
}

describe('the console page', () => {
  it('sends an attorney to the cases page', async () => {
    const { page, context } = await openConsole('u-attorney');
    await page.waitForURL(`${CLIENT}/cases`);
    await page.getByRole('heading', { name: 'Cases', exact: true }).waitFor();
    await expect.poll(() => page.getByText('System Operations & Governance').count()).toBe(0);
    await context.close();
  });

  it('locks the administrator’s own row and the system account’s protected controls', async () => {
    const { page, context, errors } = await openConsole();
    await consoleReady(page);
    const own = userRow(page, 'admin@velbrook.law');
    for (const control of [
      own.getByRole('combobox', { name: 'Role for admin@velbrook.law' }),
      own.getByRole('button', { name: 'Deactivate admin@velbrook.law', exact: true }),
      own.getByRole('button', { name: 'Remove admin@velbrook.law' }),
    ])
      await expect.poll(() => control.isDisabled()).toBe(true);
    await expect
      .poll(() => own.getByRole('combobox', { name: 'Firm for admin@velbrook.law' }).isDisabled())
      .toBe(false);

    const system = userRow(page, 'system@velbrook.law');
    await expect
      .poll(() => system.getByRole('button', { name: 'Remove system@velbrook.law' }).isDisabled())
      .toBe(true);
    await expect
      .poll(() =>
        system
          .getByRole('button', { name: 'Account setup for system@velbrook.law', exact: true })
          .isDisabled(),
      )
      .toBe(true);
    await expect
      .poll(() => system.getByRole('combobox', { name: 'Role for system@velbrook.law' }).isDisabled())
      .toBe(false);
    await expect
      .poll(() =>
        system.getByRole('button', { name: 'Deactivate system@velbrook.law', exact: true }).isDisabled(),
      )
      .toBe(false);
    expect(errors).toEqual([]);
    await context.close();
  });
});

// The users table's status and set-up buttons show the row's state ("Active", "Setup / reset")
// but are named for what pressing them does, for whom ("Deactivate <email>", "Account setup for
// <email>"), so their visible words are not in their names.
const USER_ROW_NAMES: AxeWaiver[] = [
  { rule: 'label-content-name-mismatch', html: /aria-label="(Deactivate|Activate|Account setup for) [^"]+"/ },
];

describe('accessibility', () => {
  it('passes the automatic checks on every section of the console', async () => {
    const { page, context } = await openConsole();
    await consoleReady(page);
    await expectAccessible(page, 'the console with every section', USER_ROW_NAMES);
    for (const [name, regions] of [
      ['Submissions', ['Submissions']],
      ['Firms & Users', ['Firms', 'Users']],
      ['API & Keys', ['API access (MCP)', 'Operator keys (portfolio)']],
      ['Silo Health', ['Silo health']],
      ['Case Access', ['Case assignments', 'User case access']],
    ] as const) {
      await tab(page, name).click();
      await expect.poll(() => tab(page, name).getAttribute('aria-pressed')).toBe('true');
      for (const region of regions) await page.getByRole('region', { name: region, exact: true }).waitFor();
      await expectAccessible(page, `the console’s ${name} tab`, USER_ROW_NAMES);
    }
    await context.close();
  });
});

describe('users', () => {
  it('removes on the second press of the armed row and puts the row back on a 409', async () => {
    await addFault({
      method: 'DELETE',
      path: '/api/access/users/u-attorney2',
      status: 409,
      body: { detail: 'Marcus Bell still owns open case assignments.' },
    });
    const { page, context } = await openConsole();
    await consoleReady(page);
    await userRow(page, VIEWER)
      .getByRole('button', { name: `Remove ${VIEWER}` })
      .click();
    await userRow(page, ATTORNEY2)
      .getByRole('button', { name: `Remove ${ATTORNEY2}` })
      .click();
    // The arming moved: the first row is plain again, the second asks for confirmation.
    await expect
      .poll(() =>
        userRow(page, VIEWER)
          .getByRole('button', { name: `Remove ${VIEWER}` })
          .textContent(),
      )
      .toBe('Remove');
    const confirm = userRow(page, ATTORNEY2).getByRole('button', { name: `Confirm removing ${ATTORNEY2}` });
    await expect.poll(() => confirm.textContent()).toBe('Confirm');
    await confirm.click();
    await toast(page, 'Marcus Bell still owns open case assignments.').waitFor();
    await userRow(page, ATTORNEY2)
      .getByRole('button', { name: `Remove ${ATTORNEY2}` })
      .waitFor();
    await expect.poll(() => requests((r) => r.method === 'DELETE')).toHaveLength(1);
    await context.close();
  });

  it('puts back only the failed change when another row’s change succeeds meanwhile', async () => {
    const { page, context } = await openConsole();
    await consoleReady(page);
    const roleChange = await hold(context, 'PATCH', '/api/access/users/u-viewer');
    const role = page.getByRole('combobox', { name: `Role for ${VIEWER}` });
    await role.selectOption('cfo');
    await roleChange.held;
    const firm = page.getByRole('combobox', { name: `Firm for ${ATTORNEY2}` });
    const firmSaved = page.waitForResponse(
      (r) => r.url().endsWith('/api/access/users/u-attorney2') && r.ok(),
    );
    await firm.selectOption({ label: 'Ostrander Vale PLLC' });
    await firmSaved;
    await roleChange.fail(500);
    await toast(page, `Could not change role for ${VIEWER}: Boom`).waitFor();
    await expect.poll(() => role.inputValue()).toBe('viewer');
    await expect.poll(() => firm.inputValue()).toBe('3');
    await context.close();
  });

  it('adds a user from an e-mail alone and hands the account over', async () => {
    const { page, context } = await openConsole();
    await consoleReady(page);
    await page.getByRole('textbox', { name: 'New user email' }).fill('  lena.ortiz@harrowgate.com ');
    await page.getByRole('button', { name: 'Add user' }).click();
    const dialog = page.getByRole('dialog', { name: 'Account Handoff Ready' });
    await dialog.waitFor();
    await toast(page, 'Created lena.ortiz@harrowgate.com and sent the account-ready email.').waitFor();
    await expectAccessible(page, 'the account handoff dialog', USER_ROW_NAMES);
    await expect
      .poll(() => dialog.innerText())
      .toContain(
        'Account for lena.ortiz@harrowgate.com is ready. The setup email was sent; you can also copy the handoff below.',
      );
    const [created] = await requests((r) => r.method === 'POST' && r.path === '/api/auth/users');
    expect(created!.body).toEqual({ email: 'lena.ortiz@harrowgate.com', role: 'attorney', send_email: true });

    await dialog.getByRole('button', { name: 'Copy Link' }).click();
    await toast(page, 'Login link copied to clipboard!').waitFor();
    const link = await clipboard(page);
    expect(link.startsWith(`${CLIENT}/account/setup?token=`)).toBe(true);
    await expect.poll(() => dialog.getByRole('textbox').inputValue()).toContain(`Finish setup: ${link}`);

    await dialog.getByRole('button', { name: 'Done' }).click();
    await dialog.waitFor({ state: 'detached' });
    await userRow(page, 'lena.ortiz@harrowgate.com').waitFor();
    await expect.poll(() => page.content()).not.toContain(link);
    await expect
      .poll(() => page.evaluate(() => JSON.stringify({ ...localStorage, ...sessionStorage })))
      .not.toContain(new URL(link).searchParams.get('token'));
    expect(JSON.stringify(await requests())).not.toContain(new URL(link).searchParams.get('token'));
    await context.close();
  });

  it.each([
    [
      'a mailed reset, whose link stays in the mailbox',
      VIEWER,
      'Sent priya.nair@harrowgate.com a secure account link.',
      'The setup email was sent.',
      false,
    ],
    [
      'a queued invite',
      'jordan.kim@gmail.com',
      'Secure account link ready to copy for jordan.kim@gmail.com.',
      'Email was not confirmed as sent, so copy the handoff below.',
      true,
    ],
  ])('hands over %s', async (_what, email, toastText, line, withLink) => {
    const { page, context } = await openConsole();
    await consoleReady(page);
    await userRow(page, email)
      .getByRole('button', { name: `Account setup for ${email}`, exact: true })
      .click();
    await page.getByRole('button', { name: 'Send secure setup/reset email' }).click();
    const dialog = page.getByRole('dialog', { name: 'Account Handoff Ready' });
    await dialog.waitFor();
    await toast(page, toastText).waitFor();
    const text = await dialog.innerText();
    expect(text).toContain(line);
    await expect.poll(() => dialog.getByRole('button', { name: 'Copy Link' }).count()).toBe(withLink ? 1 : 0);
    if (!withLink) {
      expect(text).toContain('No setup link came back');
      expect(text).not.toContain(CLIENT);
    }
    await dialog.getByRole('button', { name: 'Close' }).click();
    await dialog.waitFor({ state: 'detached' });
    // Closing the hand-off closes the set-up row too.
    await page.getByRole('button', { name: 'Send secure setup/reset email' }).waitFor({ state: 'detached' });
    await context.close();
  });
});

describe('case access', () => {
  it('keeps the chosen firm’s assignments whatever order the answers come in, and saves them sorted', async () => {
    const { page, context } = await openConsole('u-admin');
    await consoleReady(page);
    await tab(page, 'Case Access').click();
    const assignments = page.getByRole('region', { name: 'Case assignments' });
    const firmA = await hold(context, 'GET', '/api/access/firms/1/cases');
    const choice = assignments.getByRole('combobox', { name: 'Assignment firm' });
    await choice.selectOption({ label: 'Harrowgate & Finch LLP' });
    await firmA.held;
    const firmB = page.waitForResponse((r) => r.url().endsWith('/api/access/firms/2/cases'));
    await choice.selectOption({ label: 'Pellman Reyes Defense Group' });
    const expected = ((await (await firmB).json()) as { case_ids: number[] }).case_ids;
    await answered(page, '/api/access/firms/1/cases', firmA.release);
    await assignments.getByText(`${expected.length} of `).waitFor();

    const boxes = assignments.getByRole('checkbox');
    const checked = () =>
      boxes.evaluateAll((els) =>
        (els as HTMLInputElement[])
          .filter((b) => b.checked)
          .map((b) => Number(b.closest('li')!.textContent!.split('#').pop()))
          .sort((a, b) => a - b),
      );
    await expect.poll(checked).toEqual([...expected].sort((a, b) => a - b));

    // Tick one more in the list (the first one not assigned) and save.
    const unticked = assignments.locator('li', { has: page.locator('input:not(:checked)') }).first();
    const added = Number((await unticked.textContent())!.split('#').pop());
    await unticked.getByRole('checkbox').check();
    await assignments.getByRole('button', { name: 'Save assignments' }).click();
    await toast(page, 'Assignments saved — 1 added, 0 removed').waitFor();
    const [saved] = await requests((r) => r.method === 'PUT' && r.path === '/api/access/firms/2/cases');
    expect((saved!.body as { case_ids: number[] }).case_ids).toEqual(
      [...expected, added].sort((a, b) => a - b),
    );
    await context.close();
  });
});

describe('agent keys', () => {
  it('shows the keys of the last user chosen, even when an earlier list answers later', async () => {
    const { page, context } = await openConsole();
    await consoleReady(page);
    await tab(page, 'Firms & Users').click();
    const first = await hold(context, 'GET', '/api/admin/mcp/users/u-attorney/credentials');
    await userRow(page, ATTORNEY)
      .getByRole('button', { name: `API keys for ${ATTORNEY}` })
      .click();
    // "Keys" on a tab without the key section leads to "API & Keys".
    await expect.poll(() => tab(page, 'API & Keys').getAttribute('aria-pressed')).toBe('true');
    await first.held;
    await tab(page, 'Firms & Users').click();
    await userRow(page, ATTORNEY2)
      .getByRole('button', { name: `API keys for ${ATTORNEY2}` })
      .click();
    await keyRow(userKeys(page), 'Marcus Perplexity').waitFor();
    await answered(page, '/u-attorney/credentials', first.release);
    await expect.poll(() => userKeys(page).getByText(`Managing keys for ${ATTORNEY2}`).count()).toBe(1);
    await expect.poll(() => keyRow(userKeys(page), 'Claude desktop').count()).toBe(0);
    await expect
      .poll(() => userKeys(page).getByRole('textbox', { name: 'New API key label' }).inputValue())
      .toBe(`${ATTORNEY2} — local agent`);
    await context.close();
  });

  it.each([
    ['a user', ['mcp:read', 'mcp:documents'], 'inherits this firm’s read access'],
    ['an operator', ['mcp:read', 'mcp:documents', 'mcp:portfolio'], 'reads across the whole portfolio'],
  ])('issues %s key with its scopes and forgets the token after "Done"', async (kind, scopes, foot) => {
    const { page, context, errors } = await openConsole();
    await consoleReady(page);
    await tab(page, 'API & Keys').click();
    let section: Locator;
    if (kind === 'a user') {
      await tab(page, 'All Controls').click();
      await userRow(page, VIEWER)
        .getByRole('button', { name: `API keys for ${VIEWER}` })
        .click();
      section = userKeys(page);
      await section.getByText('No API keys for this user yet — issue one below.').waitFor();
      await section.getByRole('button', { name: 'Issue key' }).click();
    } else {
      section = operatorKeys(page);
      await section.getByRole('textbox', { name: 'New operator key label' }).fill('Nightly digest');
      await section.getByRole('button', { name: 'Issue operator key' }).click();
    }
    const panel = section.getByRole('region', { name: 'API key ready' });
    await panel.waitFor();
    const token = (await panel.getByTestId('issued-key-token').textContent())!;
    expect(token).toMatch(/^vbk_/);
    await expect.poll(() => panel.innerText()).toContain(foot);
    await panel.getByRole('button', { name: 'Copy API key' }).click();
    await toast(page, 'API key copied').waitFor();
    await expect.poll(() => clipboard(page)).toBe(token);
    await panel.getByRole('button', { name: 'Codex', exact: true }).click();
    await expect.poll(() => panel.getByLabel('Codex setup').textContent()).toContain(`Bearer ${token}`);

    const [issue] = await requests((r) => r.method === 'POST' && r.path.includes('/api/admin/mcp/'));
    expect((issue!.body as { scopes: string[] }).scopes).toEqual(scopes);
    const prefix = token.slice(0, 12);
    await keyRow(section, prefix).waitFor();

    await panel.getByRole('button', { name: 'Done — I stored the key safely' }).click();
    await panel.waitFor({ state: 'detached' });
    await expect.poll(() => page.content()).not.toContain(token);
    await expect
      .poll(() => page.evaluate(() => JSON.stringify({ ...localStorage, ...sessionStorage })))
      .not.toContain(token);
    expect(JSON.stringify(await requests())).not.toContain(token);
    await expect.poll(() => keyRow(section, prefix).innerText()).toContain(scopes.join(', '));
    expect(errors).toEqual([]);
    await context.close();
  });

  it('revokes at once and deletes a revoked key on the second press', async () => {
    const { page, context } = await openConsole();
    await consoleReady(page);
    await userRow(page, ATTORNEY)
      .getByRole('button', { name: `API keys for ${ATTORNEY}` })
      .click();
    const section = userKeys(page);
    const active = keyRow(section, "Dana's Claude desktop");
    await active.waitFor();
    await expect.poll(() => active.innerText()).toContain('Last used 5m ago');
    await active.getByRole('button', { name: "Revoke key Dana's Claude desktop" }).click();
    await toast(page, 'Key "Dana\'s Claude desktop" revoked').waitFor();
    await active.getByText('Revoked').waitFor();

    const old = keyRow(section, 'Old laptop Codex');
    await old.getByRole('button', { name: 'Delete key Old laptop Codex' }).click();
    await active.getByRole('button', { name: "Delete key Dana's Claude desktop" }).click();
    await expect.poll(() => old.getByRole('button').textContent()).toBe('Delete');
    await expect.poll(() => active.getByRole('button').textContent()).toBe('Confirm delete');
    await active.getByRole('button').click();
    await toast(page, 'Key "Dana\'s Claude desktop" deleted').waitFor();
    await active.waitFor({ state: 'detached' });
    await expect.poll(() => old.getByRole('button').textContent()).toBe('Delete');
    expect((await requests((r) => r.method === 'DELETE')).map((r) => r.path)).toEqual([
      '/api/admin/mcp/credentials/1',
    ]);
    await context.close();
  });

  it('switches off the one unused test key in two steps', async () => {
    const { page, context } = await openConsole('u-admin', '/admin');
    await consoleReady(page);
    await tab(page, 'API & Keys').click();
    const cleanup = page.getByTestId('unused-test-key-cleanup');
    await cleanup.waitFor();
    await expect
      .poll(() => cleanup.innerText())
      .toContain(
        '1 of the keys above was created automatically by a test run, not by a person, and has never been used. You can switch it off in one step.',
      );
    await cleanup.getByRole('button', { name: 'Clean up 1 unused test key' }).click();
    await cleanup.getByRole('button', { name: 'Cancel' }).click();
    await cleanup.getByRole('button', { name: 'Clean up 1 unused test key' }).click();
    await cleanup.getByRole('button', { name: 'Confirm — switch off 1 unused test key' }).click();
    await toast(page, 'Switched off 1 leftover test key.').waitFor();
    await cleanup.waitFor({ state: 'detached' });
    await keyRow(operatorKeys(page), 'e2e-operator-test-0412').getByText('Revoked').waitFor();
    await expect
      .poll(() => requests((r) => r.path === '/api/admin/mcp/credentials/unused-test/revoke'))
      .toHaveLength(1);
    await context.close();
  });
});
