import type { Browser, Locator, Page } from 'playwright-core';
import { addFault, clearRequests, requests, resetBackend, type LoggedRequest } from './support/backend';
import { launchBrowser, openPage } from './support/browser';
import { BACKEND, CLIENT } from './support/ports';
import { loginAnswer, signInAs, type SeedUserId } from './support/session';

// Case 12 holds documents 126 and on; document 28 belongs to case 3.
let browser: Browser;
beforeAll(async () => {
  browser = await launchBrowser();
});
afterAll(() => browser.close());
beforeEach(async () => {
  await resetBackend();
  await clearRequests();
});

const loginToken = async (user: SeedUserId) => (await loginAnswer(user)).access_token as string;

async function openCase(path: string, user: SeedUserId = 'u-attorney') {
  const opened = await openPage(browser, { viewport: { width: 1400, height: 900 } });
  await signInAs(opened.context, user);
  await opened.page.goto(`${CLIENT}${path}`);
  await opened.page.getByRole('banner').waitFor();
  return opened;
}

/** The thread of the correspondence sidecar. */
function sidecarThread(page: Page): Locator {
  return page
    .getByRole('region', { name: 'Case workspace sidecar' })
    .getByRole('region', { name: 'Activity Thread' });
}

const posts = () =>
  requests((r: LoggedRequest) => r.method === 'POST' && r.path === '/api/cases/12/messages');

async function send(thread: Locator, text: string) {
  await thread.getByRole('textbox', { name: 'Message the case team' }).fill(text);
  await thread.getByRole('button', { name: 'Send' }).click();
}

describe('case activity thread', () => {
  it('posts a message citing the pinned document and shows it with the document', async () => {
    const { page, context, errors } = await openCase('/cases/12?sidecar=corr&doc=126');
    const thread = sidecarThread(page);
    await thread.getByRole('button', { name: 'Send' }).waitFor();
    await send(thread, 'Crane inspection report\nsee the cited log');

    const entry = thread.getByRole('listitem').filter({ hasText: 'Crane inspection report' });
    await entry.waitFor();
    await expect(entry.getByRole('list', { name: 'Attachments' }).innerText()).resolves.toMatch(/ · cited$/);
    await expect(entry.locator('p').innerText()).resolves.toBe('Crane inspection report\nsee the cited log');
    await expect(thread.getByRole('textbox').inputValue()).resolves.toBe('');

    const [sent] = await posts();
    expect(sent!.body).toMatchObject({
      body: 'Crane inspection report\nsee the cited log',
      reply_to_message_id: null,
      document_references: [126],
      client_key: expect.stringMatching(/^[0-9a-f-]{32,36}$/),
    });
    expect(errors).toEqual([]);
    await context.close();
  });

  it('shows a message with markup as its text, never as markup', async () => {
    const { page, context, errors } = await openCase('/cases/12?sidecar=corr');
    const thread = sidecarThread(page);
    await thread.getByRole('button', { name: 'Send' }).waitFor();
    const markup =
      '<img src=x onerror="window.__thread_markup=1"><b>Bold claim</b> & <a href="https://example.com">link</a>';
    await send(thread, markup);
    const entry = thread.getByRole('listitem').filter({ hasText: 'Bold claim' });
    await entry.waitFor();
    await expect(entry.locator('p').innerText()).resolves.toBe(markup);
    await expect(entry.locator('img, b, a').count()).resolves.toBe(0);
    await expect(
      page.evaluate(() => (window as { __thread_markup?: number }).__thread_markup),
    ).resolves.toBeUndefined();
    expect(errors).toEqual([]);
    await context.close();
  });

  it('shows the backend’s refusal of a document from another case and keeps the text', async () => {
    const { page, context } = await openCase('/cases/12?sidecar=corr&doc=28');
    const thread = sidecarThread(page);
    await thread.getByRole('button', { name: 'Send' }).waitFor();
    await send(thread, 'Wrong case document');
    await expect(thread.getByRole('alert').innerText()).resolves.toBe(
      'document_references must name documents of this case',
    );
    await expect(thread.getByRole('textbox').inputValue()).resolves.toBe('Wrong case document');
    await expect(
      thread.getByRole('listitem').filter({ hasText: 'Wrong case document' }).count(),
    ).resolves.toBe(0);
    await context.close();
  });

  it('sends the retry of a failed send with the same key', async () => {
    await addFault({
      method: 'POST',
      path: '/api/cases/12/messages',
      status: 503,
      body: { detail: 'Mail relay unavailable' },
      count: 1,
    });
    const { page, context } = await openCase('/cases/12?sidecar=corr&doc=126,127');
    const thread = sidecarThread(page);
    await thread.getByRole('button', { name: 'Send' }).waitFor();
    await send(thread, 'Scaffold photos uploaded');
    await expect(thread.getByRole('alert').innerText()).resolves.toBe('Mail relay unavailable');
    await thread.getByRole('button', { name: 'Send' }).click();
    await thread.getByRole('listitem').filter({ hasText: 'Scaffold photos uploaded' }).waitFor();

    const [lost, retried] = await posts();
    expect((retried!.body as { client_key: string }).client_key).toBe(
      (lost!.body as { client_key: string }).client_key,
    );
    expect(retried!.body).toMatchObject({ document_references: [126, 127] });
    await expect(
      thread.getByRole('listitem').filter({ hasText: 'Scaffold photos uploaded' }).count(),
    ).resolves.toBe(1);
    await context.close();
  });

  it.each<[SeedUserId, boolean]>([
    ['u-attorney', true],
    ['u-viewer', false],
  ])('marks an unread thread read for %s: %s', async (user, marked) => {
    const token = await loginToken(user);
    const unreadCounts = async () => {
      const answer = await fetch(`${BACKEND}/api/messages/unread`, {
        headers: { authorization: `Bearer ${token}` },
      });
      return ((await answer.json()) as { counts: Record<string, number> }).counts;
    };
    const caseId = Object.keys(await unreadCounts())[0]!;
    const { page, context } = await openCase(`/cases/${caseId}`, user);
    const thread = page.getByRole('complementary', { name: 'Overview side column' });
    await thread.locator('[data-unread=true]').first().waitFor();
    await expect(thread.getByRole('textbox').count()).resolves.toBe(marked ? 1 : 0);
    await page.waitForTimeout(500);
    const marks = await requests(
      (r) => r.method === 'POST' && r.path === `/api/cases/${caseId}/messages/read`,
    );
    expect(marks).toHaveLength(marked ? 1 : 0);
    expect((await unreadCounts())[caseId] === undefined).toBe(marked);
    await context.close();
  });

  it('says a case’s messages are out of reach when the thread answers 403', async () => {
    await addFault({ method: 'GET', path: '/api/cases/12/messages', status: 403, body: { detail: 'No' } });
    const { page, context } = await openCase('/cases/12?sidecar=corr');
    const panel = page.getByRole('region', { name: 'Case workspace sidecar' });
    await panel.getByText('Not available on your access').waitFor();
    await expect(
      page.getByRole('complementary', { name: 'Overview side column' }).getByRole('alert').innerText(),
    ).resolves.toBe('This case activity is not available on your access.');
    await context.close();
  });
});
