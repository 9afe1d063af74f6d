// The assistant in the mounted client: the panel beside the cases grid and in the case sidecar,
// and the chat page, against the backend's own answer stream. Held streams (the control
// surface's switches) let a test act mid-answer without depending on the machine's speed.
import type { Browser, BrowserContext, Locator, Page } from 'playwright-core';
import {
  addFault,
  heldStreams,
  releaseStreams,
  requests,
  resetBackend,
  setStreamSwitches,
} from './support/backend';
import { expectAccessible } from './support/axe';
import { navigateInPage, pathOf } from './support/app';
import { launchBrowser, openPage } from './support/browser';
import { BACKEND, CLIENT } from './support/ports';
import { loginAnswer, signInAs, type SeedUserId } from './support/session';

// Cases 12 and 15 are on the first attorney's access; case 12 holds documents 126 and on.
let browser: Browser;
beforeAll(async () => {
  browser = await launchBrowser();
});
afterAll(() => browser.close());
beforeEach(() => resetBackend());
// A page left open by a failed test would go on asking into the next one.
const contexts: BrowserContext[] = [];
afterEach(async () => {
  await Promise.all(contexts.splice(0).map((c) => c.close()));
});

/** Waits until the backend holds this many answer streams. */
const streamsHeld = (n: number) => expect.poll(heldStreams).toBe(n);

const STOPPED = '[Answer interrupted — stopped before completion.]';
const CLOSED = '[Answer interrupted — the panel was closed before completion.]';
const UUID = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;

async function openAs(path: string, { user = 'u-attorney' as SeedUserId, width = 1400 } = {}) {
  const opened = await openPage(browser, { viewport: { width, height: 900 } });
  contexts.push(opened.context);
  await signInAs(opened.context, user);
  await opened.page.goto(`${CLIENT}${path}`);
  await opened.page.getByRole('banner').waitFor();
  return opened;
}

/** The first hot case on the user's access: its group starts open in the grid. */
async function firstHotCase(user: SeedUserId): Promise<{ id: number; case_caption: string }> {
  const token = (await loginAnswer(user)).access_token as string;
  const res = await fetch(`${BACKEND}/api/cases?limit=500`, {
    headers: { authorization: `Bearer ${token}` },
  });
  const { cases } = (await res.json()) as {
    cases: { id: number; case_caption: string | null; is_priority: unknown }[];
  };
  return cases.find((c) => c.is_priority === true && c.case_caption) as { id: number; case_caption: string };
}

const panel = (page: Page) => page.getByRole('region', { name: 'Ask Velbrook', exact: true });
const composer = (scope: Locator | Page) => scope.getByRole('textbox', { name: 'Question for Ask Velbrook' });
const asked = () => requests((r) => r.method === 'POST' && r.path === '/api/chat/stream');

/** Types the question and sends it with Enter. */
async function ask(scope: Locator | Page, question: string) {
  await composer(scope).fill(question);
  await composer(scope).press('Enter');
}

/** Waits until the answer has ended: the composer offers "Send" again. */
const answered = (scope: Locator | Page) =>
  scope.getByRole('button', { name: 'Send', exact: true }).waitFor();

describe('the panel beside the cases grid', () => {
  it('asks across the portfolio without a case, then within the row made active', async () => {
    const { page, errors } = await openAs('/cases');
    await page.getByRole('button', { name: 'Chat', exact: true }).click();
    const chat = panel(page);
    await chat.getByRole('heading', { name: 'Kestrin', exact: true }).waitFor();
    await chat
      .getByRole('button', { name: 'Scope for the next question' })
      .getByText('Across the portfolio')
      .waitFor();

    await ask(chat, 'Which cases plead 240(1) claims?');
    await chat.getByText(/Across your portfolio/).waitFor();
    await answered(chat);
    await expectAccessible(page, 'the cases page with the assistant panel and its answer');

    const hot = await firstHotCase('u-attorney');
    await page
      .getByRole('table', { name: 'Cases' })
      .getByRole('row')
      .filter({ hasText: hot.case_caption })
      .getByRole('cell')
      .nth(2)
      .click();
    await chat.getByText(`This case: ${hot.case_caption}`).waitFor();
    // The case's own thread: the portfolio answer stays with the portfolio.
    await expect.poll(() => chat.getByText(/Across your portfolio/).count()).toBe(0);
    await ask(chat, 'How did the accident happen?');
    await chat
      .getByText(/How the accident happened/)
      .first()
      .waitFor();
    await answered(chat);

    const [first, second] = await asked();
    expect(first!.body).toEqual({
      query: 'Which cases plead 240(1) claims?',
      scope: 'cross_portfolio',
      model: 'fast',
      response_mode: 'targeted',
      include_dravolt: false,
    });
    expect(second!.body).toMatchObject({ scope: 'within_case', case_id: hot.id });
    expect(second!.body).not.toHaveProperty('conversation_id');

    await chat.getByRole('button', { name: 'Close chat' }).click();
    await expect.poll(() => chat.count()).toBe(0);
    expect(errors).toEqual([]);
  });
});

describe('the panel over a narrow cases page', () => {
  it('is a dialog: focus moves in, the page is inert, Escape stops the answer first, then closes', async () => {
    await setStreamSwitches({ holdAfterTokens: 3 });
    const { page, errors } = await openAs('/cases', { width: 500 });
    const toggle = page.getByRole('button', { name: 'Chat', exact: true });
    await toggle.click();
    const dialog = page.getByRole('dialog', { name: 'Ask Velbrook' });
    await dialog.waitFor();
    await expect.poll(() => dialog.evaluate((el) => el.contains(document.activeElement))).toBe(true);
    await expect(toggle.evaluate((el) => el.closest('[inert]') !== null)).resolves.toBe(true);
    await expectAccessible(page, 'the assistant as a dialog over the narrow cases page');

    await ask(dialog, 'Which cases plead 240(1) claims?');
    await streamsHeld(1);
    await dialog
      .getByText(/Across your portfolio/)
      .first()
      .waitFor();
    // The stopped answer shows inside the dialog, so that Escape did not close it.
    await composer(dialog).press('Escape');
    await dialog.getByText(STOPPED, { exact: false }).waitFor();
    await releaseStreams();

    await composer(dialog).press('Escape');
    await expect.poll(() => dialog.count()).toBe(0);
    await expect.poll(() => toggle.evaluate((el) => el === document.activeElement)).toBe(true);
    await expect(toggle.evaluate((el) => el.closest('[inert]') === null)).resolves.toBe(true);
    expect(errors).toEqual([]);
  });
});

describe('the panel in the case sidecar', () => {
  it('asks from the pinned documents in full mode, and a follow-up continues the conversation', async () => {
    const { page, errors } = await openAs('/cases/12?sidecar=ask&doc=126&doc=127');
    const chat = panel(page);
    await chat.getByRole('button', { name: 'Scope for the next question' }).click();
    await chat.getByRole('radio', { name: 'Selected documents (2)' }).click();
    await chat
      .getByRole('button', { name: 'Scope for the next question' })
      .getByText('2 selected documents')
      .waitFor();
    await expect
      .poll(() => chat.getByRole('list', { name: 'Documents in scope' }).innerText())
      .toMatch(/#126[\s\S]*#127/);
    await chat.getByRole('button', { name: 'Full', exact: true }).click();

    await ask(chat, 'Summarize these documents');
    await answered(chat);
    await ask(chat, 'And what should I verify first?');
    await answered(chat);
    await expectAccessible(page, 'the sidecar’s ask mode with two answers on pinned documents');
    const [first, second] = await asked();
    expect(first!.body).toMatchObject({
      scope: 'within_case',
      case_id: 12,
      document_ids: [126, 127],
      response_mode: 'full',
    });
    expect(second!.body).toMatchObject({
      document_ids: [126, 127],
      conversation_id: expect.stringMatching(UUID),
    });

    // Unpinning the last document drops the scope back to the case for good.
    await chat.getByRole('button', { name: 'Remove document 126 from scope' }).click();
    await chat.getByRole('button', { name: 'Remove document 127 from scope' }).click();
    await chat
      .getByRole('button', { name: 'Scope for the next question' })
      .getByText(/^This case: /)
      .waitFor();
    await expect.poll(() => new URL(page.url()).searchParams.getAll('doc')).toEqual([]);
    expect(errors).toEqual([]);
  });

  it('sends a question asked from the overview as soon as the sidecar opens, and a second one over it', async () => {
    await setStreamSwitches({ holdAfterTokens: 2 });
    const { page, errors } = await openAs('/cases/12');
    const askCards = page.getByRole('button', { name: /^Ask Kestrin: / });
    await askCards.first().click();
    const chat = panel(page);
    await streamsHeld(1);
    await expect.poll(() => new URL(page.url()).searchParams.get('sidecar')).toBe('ask');
    const [seed] = await asked();
    await chat.getByText((seed!.body as { query: string }).query).waitFor();

    // A seed arriving while an answer streams takes its place; the partial text goes.
    await askCards.nth(1).click();
    await expect.poll(async () => (await asked()).length).toBe(2);
    await releaseStreams();
    await answered(chat);
    const [, second] = await asked();
    await chat.getByText((second!.body as { query: string }).query).waitFor();
    await expect.poll(() => chat.getByText(/\[Answer interrupted/).count()).toBe(0);
    expect(await asked()).toHaveLength(2);
    expect(errors).toEqual([]);
  });

  it('keeps a cut answer with the case it was asked in when the page moves to another case', async () => {
    await setStreamSwitches({ holdAfterTokens: 3 });
    const { page, errors } = await openAs('/cases/12?sidecar=ask');
    const chat = panel(page);
    await ask(chat, 'How did the accident happen?');
    await streamsHeld(1);
    await chat.getByRole('button', { name: 'Stop', exact: true }).waitFor();

    await navigateInPage(page, '/cases/15?sidecar=ask');
    await page.getByText('KES-15', { exact: true }).first().waitFor();
    await answered(chat);
    await releaseStreams();
    // Case 15's thread stays empty: the answer of case 12 never lands here.
    await chat.getByRole('button', { name: 'Give me the case posture' }).waitFor();
    await expect.poll(() => chat.getByText(/How did the accident happen/).count()).toBe(0);

    await navigateInPage(page, '/cases/12?sidecar=ask');
    await page.getByText('KES-12', { exact: true }).first().waitFor();
    await chat.getByText(CLOSED, { exact: false }).waitFor();
    await chat.getByText('How did the accident happen?').waitFor();
    expect(errors).toEqual([]);
  });

  it.each<[string, number, 'click' | 'Escape', string]>([
    ['after some text keeps it, marked as stopped', 3, 'click', STOPPED],
    ['before any text says "Cancelled"', 0, 'Escape', 'Cancelled'],
  ])('a stop %s', async (_, tokens, how, shown) => {
    await setStreamSwitches({ holdAfterTokens: tokens });
    const { page } = await openAs('/cases/12?sidecar=ask');
    const chat = panel(page);
    await ask(chat, 'How did the accident happen?');
    await streamsHeld(1);
    if (tokens > 0)
      await chat
        .getByText(/How the accident/)
        .first()
        .waitFor();
    if (how === 'click') await chat.getByRole('button', { name: 'Stop', exact: true }).click();
    else await composer(chat).press('Escape');
    await chat.getByText(shown, { exact: false }).waitFor();
    await answered(chat);
    await releaseStreams();
    // Escape stopped the answer, not the sidecar.
    await expect.poll(() => page.getByRole('region', { name: 'Case workspace sidecar' }).count()).toBe(1);
  });

  it('works from the keyboard alone: Shift+Enter breaks the line and grows the box, Enter sends', async () => {
    const { page } = await openAs('/cases/12?sidecar=ask');
    const input = composer(panel(page));
    await input.focus();
    const height = () => input.evaluate((el) => el.getBoundingClientRect().height);
    const oneLine = await height();
    await page.keyboard.type('First line');
    for (const line of ['second', 'third', 'fourth', 'fifth', 'sixth', 'seventh']) {
      await page.keyboard.press('Shift+Enter');
      await page.keyboard.type(line);
    }
    await expect
      .poll(() => input.inputValue())
      .toBe('First line\nsecond\nthird\nfourth\nfifth\nsixth\nseventh');
    await expect.poll(height).toBe(120);
    await page.keyboard.press('Enter');
    await expect.poll(() => input.inputValue()).toBe('');
    await expect.poll(height).toBe(oneLine);
    const queries = async () => (await asked()).map((r) => (r.body as { query: string }).query);
    const written = 'First line\nsecond\nthird\nfourth\nfifth\nsixth\nseventh';
    await expect.poll(queries).toEqual([written]);

    // Spaces alone send nothing: the next question asked is the second one sent.
    await answered(panel(page));
    await page.keyboard.type('   ');
    await page.keyboard.press('Enter');
    await expect.poll(() => input.inputValue()).toBe('   ');
    await input.fill('And the ladder?');
    await page.keyboard.press('Enter');
    await expect.poll(queries).toEqual([written, 'And the ladder?']);
  });
});

describe('the chat page', () => {
  it('moves a new chat’s address to its conversation, and loads it again after a reload', async () => {
    const { page, errors } = await openAs('/chat');
    await page.getByRole('heading', { name: 'Kestrin', exact: true }).waitFor();
    await ask(page, 'Which cases plead 240(1) claims?');
    await page.waitForURL(/\/chat\/[0-9a-f-]{36}$/);
    const conversation = pathOf(page).slice('/chat/'.length);
    expect(conversation).toMatch(UUID);
    await answered(page);
    await expectAccessible(page, 'the chat page with an answer');

    await page.reload();
    await page.getByText('Which cases plead 240(1) claims?').waitFor();
    await page.getByText(/Across your portfolio/).waitFor();
    const reads = await requests((r) => r.path === `/api/chat/conversations/${conversation}`);
    expect(reads).toHaveLength(1);

    await page.getByRole('button', { name: 'New chat' }).click();
    await page.waitForURL(`${CLIENT}/chat`);
    await expect.poll(() => page.getByText('Which cases plead 240(1) claims?').count()).toBe(0);
    expect(errors).toEqual([]);
  });

  it('shows a cited document’s text over the page, read with the page’s own token', async () => {
    const { page } = await openAs('/chat');
    await ask(page, 'Which cases plead 240(1) claims?');
    await answered(page);
    const chip = page.getByRole('button', { name: /^#\d+ ch\.\d+ p\.\d+$/ }).first();
    const documentId = Number((await chip.innerText()).match(/^#(\d+)/)![1]);
    await chip.click();
    const dialog = page.getByRole('dialog');
    await dialog.getByText(`Document #${documentId} · extracted text`).waitFor();
    await dialog.locator('pre').waitFor();
    await expect.poll(() => dialog.locator('pre').innerText()).not.toBe('');
    await expectAccessible(page, 'a cited document’s text over the chat page');
    const [read] = await requests((r) => r.path === `/api/chat/document/${documentId}/text`);
    expect(read!.authorization).toMatch(/^Bearer /);
    // Nothing opened beside the page, and no address carried a token.
    expect(page.context().pages()).toHaveLength(1);
    expect(read!.url).not.toMatch(/token/i);
    await page.keyboard.press('Escape');
    await dialog.waitFor({ state: 'detached' });
  });

  it('returns to /chat when the addressed conversation cannot be read', async () => {
    const { page } = await openAs('/chat/6f1c2d3e-4a5b-4c6d-8e7f-8091a2b3c4d5');
    await page.waitForURL(`${CLIENT}/chat`);
    await composer(page).waitFor();
  });

  it('stops an answer, keeping its text marked as stopped', async () => {
    await setStreamSwitches({ holdAfterTokens: 3 });
    const { page } = await openAs('/chat');
    await ask(page, 'Which cases plead 240(1) claims?');
    await streamsHeld(1);
    await page
      .getByText(/Across your portfolio/)
      .first()
      .waitFor();
    await page.getByRole('button', { name: 'Stop', exact: true }).click();
    await page.getByText(STOPPED, { exact: false }).waitFor();
    await releaseStreams();
    await answered(page);
    // No conversation came back, so the address stays.
    await expect.poll(() => pathOf(page)).toBe('/chat');
  });
});

describe('the sidecar as a dialog', () => {
  it('leaves the toast host reachable while the rest of the page is inert', async () => {
    await addFault({ method: 'GET', path: '/api/pipeline/document/126/url', status: 500 });
    const { page } = await openAs('/cases/12?sidecar=preview&doc=126', { width: 1000 });
    await page.getByRole('dialog', { name: 'Case workspace' }).waitFor();
    const toast = page.locator('[data-sonner-toast]').filter({ hasText: 'Could not load document' });
    await toast.waitFor();
    await expect(toast.evaluate((el) => el.closest('[inert]') === null)).resolves.toBe(true);
    await expect(page.getByRole('banner').evaluate((el) => el.closest('[inert]') !== null)).resolves.toBe(
      true,
    );
  });
});

describe('read-only users', () => {
  it('see the restricted panel in the sidecar and the read-only chat page, and the stream refuses them', async () => {
    const { page } = await openAs('/cases/12?sidecar=ask', { user: 'u-viewer' });
    const sidecar = page.getByRole('region', { name: 'Case workspace sidecar' });
    await sidecar.getByText('Not available on your access').waitFor();
    await expect
      .poll(() => sidecar.getByRole('group', { name: 'Sidecar mode' }).getByRole('button').allInnerTexts())
      .toEqual(['Intelligence', 'Preview', 'Correspondence']);
    await expect.poll(() => composer(page).count()).toBe(0);

    await page.goto(`${CLIENT}/chat`);
    await page.waitForURL(`${CLIENT}/cases`);

    for (const user of ['u-viewer', 'u-cfo'] as const) {
      const token = (await loginAnswer(user)).access_token as string;
      const res = await fetch(`${BACKEND}/api/chat/stream`, {
        method: 'POST',
        headers: { authorization: `Bearer ${token}`, 'content-type': 'application/json' },
        body: JSON.stringify({ query: 'q', scope: 'within_case', case_id: 12 }),
      });
      expect(res.status).toBe(403);
    }
  });
});
