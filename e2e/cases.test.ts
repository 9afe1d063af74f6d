import type { Browser, Page } from 'playwright-core';
import { addFault, requests, resetBackend } from './support/backend';
import { pathOf } from './support/app';
import { expectAccessible } from './support/axe';
import { launchBrowser, openPage } from './support/browser';
import { BACKEND, CLIENT } from './support/ports';
import { signInAs, type SeedUserId } from './support/session';

interface ListedCase {
  id: number;
  case_caption: string | null;
  claimant_name: string | null;
  county: string | null;
  nyscef_index_number: string | null;
  accident_date: string | null;
  is_priority: boolean | null;
}

let browser: Browser;
beforeAll(async () => {
  browser = await launchBrowser();
});
afterAll(() => browser.close());
beforeEach(() => resetBackend());

async function openAs(id: SeedUserId, width = 1400) {
  const opened = await openPage(browser, { viewport: { width, height: 900 } });
  const token = await signInAs(opened.context, id);
  await opened.page.goto(`${CLIENT}/cases`);
  await opened.page.getByRole('heading', { name: 'Cases', exact: true }).waitFor();
  return { ...opened, token, cases: await listed(token) };
}

const api = (token: string, path: string, init: RequestInit = {}) =>
  fetch(`${BACKEND}${path}`, {
    ...init,
    headers: { authorization: `Bearer ${token}`, 'content-type': 'application/json' },
  });

/** The user's cases as the backend lists them. */
async function listed(token: string): Promise<ListedCase[]> {
  return ((await (await api(token, '/api/cases?limit=500')).json()) as { cases: ListedCase[] }).cases;
}

/**
 * Group labels with their counts, in the order the page must show them. The seed's dates of
 * loss are all valid and the build configures no hot-name fragments, so the flag alone decides.
 */
function expectedGroups(cases: ListedCase[]): string[] {
  const counts = new Map<string, number>();
  for (const c of cases) {
    const label = c.is_priority === true ? 'Hot Cases' : c.accident_date!.slice(0, 4);
    counts.set(label, (counts.get(label) ?? 0) + 1);
  }
  return [...counts.keys()]
    .sort((a, b) => (a === 'Hot Cases' ? -1 : b === 'Hot Cases' ? 1 : Number(a) - Number(b)))
    .map((label) => `${label}(${counts.get(label)})`);
}

/** A case whose caption is its own in the list (mixed case, so it shows as sent) and not hot. */
function plainCase(cases: ListedCase[], hot = false): ListedCase & { case_caption: string } {
  const found = cases.find(
    (c) =>
      (c.is_priority === true) === hot &&
      c.case_caption !== null &&
      c.case_caption !== c.case_caption.toUpperCase() &&
      cases.filter((other) => other.case_caption === c.case_caption).length === 1,
  );
  if (!found) throw new Error('the seed has no such case');
  return found as ListedCase & { case_caption: string };
}

const grid = (page: Page) => page.getByRole('table', { name: 'Cases' });
const groupToggles = (page: Page) => grid(page).locator('button[aria-expanded]:not([aria-label])');
const groupToggle = (page: Page, label: string) =>
  groupToggles(page).filter({ hasText: new RegExp(`^${label}\\(`) });
const openLinks = (page: Page) => grid(page).getByRole('link', { name: /^Open / });
const caseRow = (page: Page, caption: string) => grid(page).getByRole('row').filter({ hasText: caption });
const pager = (page: Page) => page.getByRole('navigation', { name: 'Case list pages' });
const search = (page: Page) => page.getByRole('searchbox', { name: 'Search cases' });

/** The reads of one case record the page sent (preflights left out). */
const recordReads = (id: number) => requests((r) => r.method === 'GET' && r.path === `/api/cases/${id}`);

const pageSize = (page: Page) => pager(page).getByRole('combobox', { name: 'Page size' });

/** Opens every group, on one page of 100 rows so that no group moves off the page meanwhile. */
async function expandAll(page: Page) {
  await pageSize(page).selectOption('100');
  for (const toggle of await groupToggles(page).all())
    if ((await toggle.getAttribute('aria-expanded')) === 'false') await toggle.click();
}

async function eventually(check: () => Promise<unknown>, expected: unknown) {
  await expect.poll(check).toEqual(expected);
}

describe('the cases grid', () => {
  it.each<SeedUserId>(['u-admin', 'u-attorney', 'u-viewer'])(
    'shows %s its cases counted and grouped, the hot cases open and the years closed',
    async (id) => {
      const { page, context, cases, errors } = await openAs(id);
      await expect
        .poll(() =>
          page
            .getByRole('heading', { name: 'Cases', exact: true })
            .locator('xpath=following-sibling::span[1]')
            .textContent(),
        )
        .toBe(`${cases.length} cases`);
      await expect.poll(() => groupToggles(page).allTextContents()).toEqual(expectedGroups(cases));
      await expect
        .poll(() => openLinks(page).count())
        .toBe(cases.filter((c) => c.is_priority === true).length);
      await expectAccessible(page, `the cases grid of ${id}`);
      expect(errors).toEqual([]);
      await context.close();
    },
  );

  it('filters across columns with the search text, and by one column from its menu', async () => {
    const { page, context, cases } = await openAs('u-admin');
    const target = plainCase(cases);
    const claimant = target.claimant_name!;
    await search(page).fill(claimant.toLowerCase());
    const byClaimant = cases.filter(
      (c) => c.case_caption?.includes(claimant) || c.claimant_name === claimant,
    );
    await eventually(() => groupToggles(page).allTextContents(), expectedGroups(byClaimant));
    await expandAll(page);
    await expect.poll(() => openLinks(page).count()).toBe(byClaimant.length);

    await search(page).fill('');
    await page.getByRole('button', { name: 'County column menu' }).click();
    await page.getByRole('searchbox', { name: 'Filter County' }).fill(target.county!);
    await page.keyboard.press('Escape');
    await eventually(
      () => groupToggles(page).allTextContents(),
      expectedGroups(cases.filter((c) => c.county === target.county)),
    );
    await context.close();
  });

  it.each(['Docs', 'County'])(
    'closes the %s column menu on Escape and gives focus back to its button',
    async (label) => {
      const { page, context } = await openAs('u-admin');
      const menuButton = page.getByRole('button', { name: `${label} column menu` });
      await menuButton.click();
      const options = page.getByRole('group', { name: `${label} column options` });
      await options.waitFor();
      await expectAccessible(page, `the cases grid with its ${label} column menu open`);
      await page.keyboard.press('Escape');
      await options.waitFor({ state: 'detached' });
      await expect.poll(() => menuButton.evaluate((b) => b === document.activeElement)).toBe(true);
      await context.close();
    },
  );

  it('gives each column-resize separator its width and range', async () => {
    const { page, context } = await openAs('u-admin');
    const separator = page.getByRole('separator', { name: 'Resize Docs column' });
    await expect
      .poll(() =>
        separator.evaluate((s) =>
          ['aria-valuenow', 'aria-valuemin', 'aria-valuemax'].map((name) => Number(s.getAttribute(name))),
        ),
      )
      .toEqual([96, 40, 1200]);
    await context.close();
  });

  it('sorts inside the groups by a column header, keeps the groups in order, and resizes a column', async () => {
    const { page, context, cases } = await openAs('u-admin');
    const groups = expectedGroups(cases);
    const year = plainCase(cases).accident_date!.slice(0, 4);
    await pageSize(page).selectOption('100');
    await groupToggle(page, year).click();
    await page
      .getByRole('columnheader', { name: /Defendant/ })
      .getByRole('button', { name: 'Defendant', exact: true })
      .click();
    await expect.poll(() => groupToggles(page).allTextContents()).toEqual(groups);
    await expect
      .poll(() => page.getByRole('columnheader', { name: /Defendant/ }).getAttribute('aria-sort'))
      .toBe('ascending');
    const inYear = cases.filter((c) => c.is_priority !== true && c.accident_date!.startsWith(year));
    const shown = await grid(page)
      .getByRole('row')
      .filter({ has: page.getByRole('link', { name: /^Open / }) })
      .evaluateAll((rows) => rows.map((row) => row.querySelectorAll('[role="cell"]')[2]!.textContent));
    const yearDefendants = shown.slice(-inYear.length);
    expect(yearDefendants).toEqual(
      [...yearDefendants].sort((a, b) => a!.localeCompare(b!, 'en-US', { sensitivity: 'base' })),
    );

    const header = page.getByRole('columnheader', { name: /County/ });
    const before = (await header.boundingBox())!.width;
    await page.getByRole('separator', { name: 'Resize County column' }).focus();
    for (let i = 0; i < 4; i++) await page.keyboard.press('ArrowRight');
    expect((await header.boundingBox())!.width).toBeGreaterThan(before + 40);
    await context.close();
  });

  it('pages through the rows and offers the page sizes', async () => {
    const { page, context, cases } = await openAs('u-admin');
    await expect.poll(() => pager(page).innerText()).toContain('Page 1 of 1');
    await expandAll(page);
    const rows = cases.length + (await groupToggles(page).count());
    await pageSize(page).selectOption('25');
    await expect.poll(() => pager(page).innerText()).toContain(`1 to 25 of ${rows}`);
    await expect
      .poll(() => pageSize(page).locator('option').allTextContents())
      .toEqual(['10', '25', '50', '100']);
    await pageSize(page).selectOption('10');
    await expect.poll(() => pager(page).innerText()).toContain(`1 to 10 of ${rows}`);
    await pager(page).getByRole('button', { name: 'Next page' }).click();
    await expect.poll(() => pager(page).innerText()).toContain(`11 to 20 of ${rows}`);
    await expect.poll(() => grid(page).getByRole('row').count()).toBe(11);
    await pager(page).getByRole('button', { name: 'Last page' }).click();
    await expect.poll(() => pager(page).innerText()).toContain(`of ${rows}`);
    await expect.poll(() => pager(page).getByRole('button', { name: 'Next page' }).isDisabled()).toBe(true);
    await context.close();
  });

  it('selects rows by their boxes, every one from the header box', async () => {
    const { page, context } = await openAs('u-attorney');
    await expandAll(page);
    const all = page.getByRole('checkbox', { name: 'Select all cases' });
    await all.check();
    const boxes = grid(page).getByRole('checkbox', { name: /^Select (?!all)/ });
    for (const box of await boxes.all()) await expect.poll(() => box.isChecked()).toBe(true);
    await boxes.first().uncheck();
    await expect.poll(() => all.evaluate((box: HTMLInputElement) => box.indeterminate)).toBe(true);
    await expect
      .poll(() => grid(page).locator('[role="row"][aria-selected="true"]').count())
      .toBe((await boxes.count()) - 1);
    await context.close();
  });
});

describe('a cases list that cannot be read', () => {
  it.each<[string, Parameters<typeof addFault>[0]]>([
    [
      'an error page of a proxy',
      { method: 'GET', path: '/api/cases', status: 200, body: '<!doctype html><p>Bad gateway' },
    ],
    ['an empty body', { method: 'GET', path: '/api/cases', status: 200, body: '' }],
    ['a list cut short', { method: 'GET', path: '/api/cases', stage: 'response', truncate: 60 }],
  ])('shows %s as the list’s own error, with no parser’s words', async (_, fault) => {
    await addFault(fault);
    const { page, context } = await openPage(browser, { viewport: { width: 1400, height: 900 } });
    await signInAs(context, 'u-attorney');
    await page.goto(`${CLIENT}/cases`);
    await page.getByText('Error: Cases API error: 200').waitFor();
    await expect
      .poll(() => page.locator('body').innerText())
      .not.toMatch(/JSON|Unexpected (token|end|EOF)|SyntaxError/i);
    await context.close();
  });
});

describe('hot cases', () => {
  it('raises a case to the hot cases and relegates it back, regrouping from the backend’s answer', async () => {
    const { page, context, token, cases } = await openAs('u-attorney');
    const target = plainCase(cases);
    const year = target.accident_date!.slice(0, 4);
    const hotCount = cases.filter((c) => c.is_priority === true).length;
    await groupToggle(page, year).click();
    await caseRow(page, target.case_caption)
      .getByRole('button', { name: `Raise ${target.case_caption} to hot cases` })
      .click();

    await eventually(() => groupToggle(page, 'Hot Cases').textContent(), `Hot Cases(${hotCount + 1})`);
    const patches = await requests((r) => r.method === 'PATCH' && r.path === `/api/cases/${target.id}`);
    expect(patches.map((r) => r.body)).toEqual([{ is_priority: true }]);
    const stored = (await listed(token)).find((c) => c.id === target.id)!;
    expect(stored.is_priority).toBe(true);
    // It now stands among the hot cases, above every year group.
    await expect
      .poll(async () => {
        const rows = await grid(page).getByRole('row').allTextContents();
        const at = rows.findIndex((text) => text.includes(target.case_caption));
        return at > 0 && at < rows.findIndex((text) => /^\s*20\d\d\(/.test(text));
      })
      .toBe(true);

    await page.getByRole('button', { name: `Relegate ${target.case_caption} from hot cases` }).click();
    await eventually(() => groupToggle(page, 'Hot Cases').textContent(), `Hot Cases(${hotCount})`);
    await context.close();
  });

  it('gives a viewer no write control, and the backend refuses a viewer’s direct write', async () => {
    const { page, context, token, cases } = await openAs('u-viewer');
    await expandAll(page);
    await expect.poll(() => page.getByRole('button', { name: /hot cases$/ }).count()).toBe(0);
    const target = cases[0]!;
    const res = await api(token, `/api/cases/${target.id}`, {
      method: 'PATCH',
      body: JSON.stringify({ is_priority: !target.is_priority }),
    });
    expect(res.status).toBe(403);
    await expect(res.json()).resolves.toEqual({ detail: 'Your role does not allow changes' });
    expect((await listed(token)).find((c) => c.id === target.id)!.is_priority).toBe(target.is_priority);
    await context.close();
  });
});

describe('opening a case', () => {
  it('makes a clicked row the active case with its record prefetched, and opens it on a double click', async () => {
    const { page, context, cases } = await openAs('u-attorney');
    const target = plainCase(cases, true);
    await caseRow(page, target.case_caption).getByRole('cell').nth(2).click();
    await eventually(async () => (await recordReads(target.id)).length, 1);
    await expect.poll(() => page.evaluate(() => location.pathname)).toBe('/cases');
    await caseRow(page, target.case_caption).getByRole('cell').nth(2).dblclick();
    await page.getByText(`KES-${target.id}`, { exact: true }).first().waitFor();
    await expect.poll(() => pathOf(page)).toBe(`/cases/${target.id}`);
    // The case page is drawn from the prefetched record: it is not read a second time.
    await expect.poll(() => recordReads(target.id)).toHaveLength(1);
    await context.close();
  });

  it('prefetches on pointing at “Open →” and opens the case from it', async () => {
    const { page, context, cases } = await openAs('u-admin');
    const target = plainCase(cases, true);
    const link = page.getByRole('link', { name: `Open ${target.case_caption}` });
    await link.hover();
    await eventually(async () => (await recordReads(target.id)).length, 1);
    await link.click();
    await page.getByText(`KES-${target.id}`, { exact: true }).first().waitFor();
    await expect.poll(() => pathOf(page)).toBe(`/cases/${target.id}`);
    await context.close();
  });
});

describe('the card list at 767 px', () => {
  it('lists every case by group with unread badges, and opens a card or its chat', async () => {
    const { page, context, token, cases } = await openAs('u-attorney', 767);
    await expect.poll(() => grid(page).count()).toBe(0);
    await expect
      .poll(() => page.getByRole('heading', { level: 2 }).allTextContents())
      .toEqual(expectedGroups(cases));
    await expectAccessible(page, 'the card list');
    const { counts } = (await (await api(token, '/api/messages/unread')).json()) as {
      counts: Record<string, number>;
    };
    const [unreadId, unread] = Object.entries(counts)[0]!;
    const unreadCase = cases.find((c) => c.id === Number(unreadId))!;
    await search(page).fill(unreadCase.nyscef_index_number ?? unreadCase.claimant_name!);
    await page
      .getByTitle(`${unread} unread message${unread === 1 ? '' : 's'}`)
      .first()
      .waitFor();

    await search(page).fill('');
    const target = plainCase(cases);
    await page.getByRole('button', { name: `Chat about ${target.case_caption}` }).click();
    await page.getByText(`KES-${target.id}`, { exact: true }).first().waitFor();
    await expect
      .poll(() => new URL(page.url()).pathname + new URL(page.url()).search)
      .toBe(`/cases/${target.id}?chat=1`);
    await page.goBack();
    await page
      .getByRole('button', {
        name: new RegExp(`^${target.case_caption.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}`),
      })
      .click();
    await page.getByText(`KES-${target.id}`, { exact: true }).first().waitFor();
    await expect.poll(() => pathOf(page)).toBe(`/cases/${target.id}`);
    await context.close();
  });

  it('gives a viewer cards without flames or chat buttons', async () => {
    const { page, context, cases } = await openAs('u-viewer', 767);
    await expect
      .poll(() => page.getByRole('heading', { level: 2 }).count())
      .toBe(expectedGroups(cases).length);
    await expect.poll(() => page.getByRole('button', { name: /^Chat about / }).count()).toBe(0);
    await expect.poll(() => page.getByRole('button', { name: /hot cases$/ }).count()).toBe(0);
    await context.close();
  });
});
