import type { Browser, Locator, Page } from 'playwright-core';
import { addFault, clearRequests, requests, resetBackend, type LoggedRequest } from './support/backend';
import { expectAccessible } from './support/axe';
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
    await expect
      .poll(() => entry.getByRole('list', { name: 'Attachments' }).innerText())
      .toMatch(/ · cited$/);
    await expect
      .poll(() => entry.locator('p').innerText())
      .toBe('Crane inspection report\nsee the cited log');
    await expect.poll(() => thread.getByRole('textbox').inputValue()).toBe('');
    await expectAccessible(page, 'the sidecar’s correspondence mode with a sent message');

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
    await expect.poll(() => entry.locator('p').innerText()).toBe(markup);
    await expect.poll(() => entry.locator('img, b, a').count()).toBe(0);
    await expect
      .poll(() => page.evaluate(() => (window as { __thread_markup?: number }).__thread_markup))
      .toBeUndefined();
    expect(errors).toEqual([]);
    await context.close();
  });

  it('shows the backend’s refusal of a document from another case and keeps the text', async () => {
    const { page, context } = await openCase('/cases/12?sidecar=corr&doc=28');
    const thread = sidecarThread(page);
    await thread.getByRole('button', { name: 'Send' }).waitFor();
    await send(thread, 'Wrong case document');
    await expect
      .poll(() => thread.getByRole('alert').innerText())
      .toBe('document_references must name documents of this case');
    await expect.poll(() => thread.getByRole('textbox').inputValue()).toBe('Wrong case document');
    await expect
      .poll(() => thread.getByRole('listitem').filter({ hasText: 'Wrong case document' }).count())
      .toBe(0);
    await context.close();
  });

  it('writes and shows messages, notes and questions in a right-to-left script right to left', async () => {
    const { page, context } = await openCase('/cases/12?sidecar=ask');
    const rtl = (locator: Locator) => locator.evaluate((el) => el.matches(':dir(rtl)'));
    const overviewThread = page
      .getByRole('complementary', { name: 'Overview side column' })
      .getByRole('region', { name: 'Activity Thread' });
    const composer = overviewThread.getByRole('textbox', { name: 'Message the case team' });
    await composer.fill('موعد المعاينة يوم الجمعة');
    await expect.poll(() => rtl(composer)).toBe(true);
    await overviewThread.getByRole('button', { name: 'Send' }).click();
    await expect
      .poll(() => rtl(overviewThread.getByText('موعد المعاينة يوم الجمعة', { exact: true })))
      .toBe(true);
    await send(overviewThread, 'Inspection moved to Friday');
    await expect
      .poll(() => rtl(overviewThread.getByText('Inspection moved to Friday', { exact: true })))
      .toBe(false);

    const notes = page.getByRole('region', { name: 'Notes' });
    await notes.getByRole('textbox', { name: 'Add a note' }).fill('הערה: לבדוק את יומן האתר');
    await notes.getByRole('button', { name: 'Add', exact: true }).click();
    await expect.poll(() => rtl(notes.getByText('הערה: לבדוק את יומן האתר', { exact: true }))).toBe(true);

    const sidecar = page.getByRole('region', { name: 'Case workspace sidecar' });
    await sidecar.getByRole('textbox', { name: 'Question for Ask Velbrook' }).fill('ما هي حالة القضية؟');
    await sidecar.getByRole('button', { name: 'Send', exact: true }).click();
    await expect
      .poll(() => rtl(sidecar.getByRole('log').getByText('ما هي حالة القضية؟', { exact: true })))
      .toBe(true);
    await context.close();
  });

  it('keeps the draft and its pending key while the window crosses 1280 px and back', async () => {
    await addFault({ method: 'POST', path: '/api/cases/12/messages', status: 503, count: 1 });
    const { page, context } = await openCase('/cases/12?sidecar=corr');
    const docked = sidecarThread(page);
    await send(docked, 'Site walk moved to Friday');
    await docked.getByRole('alert').waitFor();

    // Narrower than 1280 px the sidecar covers the workspace as a dialog; the draft is still there.
    await page.setViewportSize({ width: 1200, height: 900 });
    const overlay = page
      .getByRole('dialog', { name: 'Case workspace' })
      .getByRole('region', { name: 'Activity Thread' });
    const text = overlay.getByRole('textbox', { name: 'Message the case team' });
    await expect.poll(() => text.inputValue()).toBe('Site walk moved to Friday');
    await page.setViewportSize({ width: 1400, height: 900 });
    await sidecarThread(page).getByRole('button', { name: 'Send' }).click();
    await sidecarThread(page)
      .getByRole('listitem')
      .filter({ hasText: 'Site walk moved to Friday' })
      .waitFor();

    const [lost, retried] = await posts();
    expect((retried!.body as { client_key: string }).client_key).toBe(
      (lost!.body as { client_key: string }).client_key,
    );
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
    await expect.poll(() => thread.getByRole('alert').innerText()).toBe('Mail relay unavailable');
    await thread.getByRole('button', { name: 'Send' }).click();
    await thread.getByRole('listitem').filter({ hasText: 'Scaffold photos uploaded' }).waitFor();

    const [lost, retried] = await posts();
    expect((retried!.body as { client_key: string }).client_key).toBe(
      (lost!.body as { client_key: string }).client_key,
    );
    expect(retried!.body).toMatchObject({ document_references: [126, 127] });
    await expect
      .poll(() => thread.getByRole('listitem').filter({ hasText: 'Scaffold photos uploaded' }).count())
      .toBe(1);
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
    const thread = page
      .getByRole('complementary', { name: 'Overview side column' })
      .getByRole('region', { name: 'Activity Thread' });
    await thread.locator('[data-unread=true]').first().waitFor();
    await expect.poll(() => thread.getByRole('textbox').count()).toBe(marked ? 1 : 0);
    const marks = () =>
      requests((r) => r.method === 'POST' && r.path === `/api/cases/${caseId}/messages/read`);
    if (marked) await expect.poll(async () => (await marks()).length).toBe(1);
    else {
      // Any marking the first answer started went out before this reload of the thread.
      const reloaded = page.waitForResponse(
        (r) => new URL(r.url()).pathname === `/api/cases/${caseId}/messages`,
      );
      await thread.getByRole('button', { name: 'Refresh thread' }).click();
      await reloaded;
      await expect.poll(() => marks()).toHaveLength(0);
    }
    expect((await unreadCounts())[caseId] === undefined).toBe(marked);
    await context.close();
  });

  it('clears the unread badge on the cases page once the case’s thread is read', async () => {
    const token = await loginToken('u-attorney');
    const read = async (path: string) =>
      (await fetch(`${BACKEND}${path}`, { headers: { authorization: `Bearer ${token}` } })).json();
    const { counts } = (await read('/api/messages/unread')) as { counts: Record<string, number> };
    const [caseId, count] = Object.entries(counts)[0]!;
    const record = (await read(`/api/cases/${caseId}`)) as {
      case_caption: string;
      nyscef_index_number: string;
    };
    const unreadReads = async () => (await requests((r) => r.path === '/api/messages/unread')).length;

    // The card list lists every case, where the grid keeps the years closed.
    const { page, context } = await openPage(browser, { viewport: { width: 767, height: 900 } });
    await signInAs(context, 'u-attorney');
    await page.goto(`${CLIENT}/cases`);
    const search = page.getByRole('searchbox', { name: 'Search cases' });
    const card = page.getByRole('button', {
      name: new RegExp(`^${record.case_caption.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}`),
    });
    await search.fill(record.nyscef_index_number);
    const badge = page.getByTitle(`${count} unread message${count === 1 ? '' : 's'}`);
    await badge.first().waitFor();
    await card.click();
    await page
      .getByRole('region', { name: 'Activity Thread' })
      .locator('[data-unread=true]')
      .first()
      .waitFor();
    await expect
      .poll(async () => (await requests((r) => r.path === `/api/cases/${caseId}/messages/read`)).length)
      .toBe(1);

    // Back on the cases page within the counts' minute of freshness: they are asked again.
    await page.getByRole('link', { name: 'Back to cases' }).click();
    await search.fill(record.nyscef_index_number);
    await card.waitFor();
    await expect.poll(unreadReads).toBeGreaterThan(1);
    await expect.poll(() => badge.count()).toBe(0);
    await context.close();
  });

  it('says a case’s messages are out of reach when the thread answers 403', async () => {
    await addFault({ method: 'GET', path: '/api/cases/12/messages', status: 403, body: { detail: 'No' } });
    const { page, context } = await openCase('/cases/12?sidecar=corr');
    const panel = page.getByRole('region', { name: 'Case workspace sidecar' });
    await panel.getByText('Not available on your access').waitFor();
    await expect
      .poll(() =>
        page.getByRole('complementary', { name: 'Overview side column' }).getByRole('alert').innerText(),
      )
      .toBe('This case activity is not available on your access.');
    await context.close();
  });
});
