// The assistant's cited answers in a real page against the backend's own answer stream: chips,
// the source index and the cited passage opened; promotion to the case notes; a confirmed
// correction; an armed silo; an exhibit binder followed to its file; and what an answer may not
// bring along. Until the assistant panel lands, the thread view is mounted through its harness.
import type { Browser, Page } from 'playwright-core';
import { PDFDocument } from 'pdf-lib';
import { documentPassages } from '../devbackend/src/seed/passages';
import { seedState } from '../devbackend/src/store/state';
import { canSeeCase } from '../devbackend/src/store/access';
import { advanceWorkflows, holdWorkflows, requests, resetBackend } from './support/backend';
import { expectAccessible } from './support/axe';
import { launchBrowser, openPage } from './support/browser';
import { answersHarnessCode, loadAnswersHarness } from './support/answersHarness';
import { pageCitedAnswer } from './support/pageCitations';
import { BACKEND, CLIENT } from './support/ports';
import { signInAs } from './support/session';

let browser: Browser;
beforeAll(async () => {
  browser = await launchBrowser();
  await answersHarnessCode();
});
afterAll(() => browser.close());
beforeEach(() => resetBackend());

const seed = seedState();
const attorney = seed.users.find((u) => u.id === 'u-attorney')!;
const docsOf = (caseId: number) => seed.documents.filter((d) => d.case_id === caseId);
const visible = seed.cases.filter((c) => canSeeCase(seed, attorney, c));
// A case whose file tells how the accident happened.
const CASE = visible.find((c) => docsOf(c.id).some((d) => d.document_type === 'accident_report'))!;
const CHIP = /^#\d+ ch\.\d+ p\.\d+$/;

async function thread(caseId = CASE.id) {
  // No service worker, so the harness script is fetched through the test's route.
  const opened = await openPage(browser, { viewport: { width: 1400, height: 900 }, serviceWorkers: 'block' });
  await signInAs(opened.context, 'u-attorney');
  await opened.page.goto(`${CLIENT}/cases`);
  await opened.page.getByRole('banner').waitFor();
  await loadAnswersHarness(opened.page);
  await opened.page.evaluate((id) => window.answersHarness.mount(id), caseId);
  return opened;
}

const ask = (page: Page, query: string, mode: 'targeted' | 'full' = 'targeted') =>
  page.evaluate(({ q, m }) => window.answersHarness.ask(q, m), { q: query, m: mode });

/** The final answer the store holds once streaming ended. */
async function answered(page: Page) {
  await page.waitForFunction(() => {
    const { isStreaming, messages } = window.answersHarness.useChatStore.getState() as unknown as {
      isStreaming: boolean;
      messages: { role: string }[];
    };
    return !isStreaming && messages.at(-1)?.role !== 'user';
  });
  return page.evaluate(() => {
    const { messages } = window.answersHarness.useChatStore.getState() as unknown as {
      messages: { role: string; citations?: { document_id: number; page: number; quote: string }[] }[];
    };
    return messages.filter((m) => m.role === 'assistant').at(-1)!;
  });
}

describe('a cited answer', () => {
  it('renders its citations as chips and in the source index, and a chip opens the cited passage', async () => {
    const { page, context, errors } = await thread();
    await ask(page, 'How did the accident happen?', 'full');
    const answer = await answered(page);
    expect(answer.citations!.length).toBeGreaterThanOrEqual(3);
    const chips = page.getByRole('button', { name: CHIP });
    await expect.poll(() => chips.count()).toBe(answer.citations!.length);
    const index = page.getByRole('region', { name: 'Source index' });
    await index.getByText(`Source Index · ${answer.citations!.length}`).waitFor();
    await expectAccessible(page, 'a cited answer with its source index');

    await chips.first().click();
    const cited = answer.citations![0]!;
    const focused = index.locator('[data-focused="true"]');
    await expect
      .poll(() => focused.getAttribute('data-citation-key'))
      .toMatch(new RegExp(`^${cited.document_id}:`));
    await expect.poll(() => focused.innerText()).toContain(cited.quote.slice(0, 40));
    const mark = page.locator('[data-page-number] [data-highlight] mark');
    await mark.waitFor({ state: 'attached' });
    await expect.poll(() => mark.innerText()).toBe(cited.quote);
    expect(errors).toEqual([]);
    await context.close();
  });

  it('opens the passage of the page a chip names when the answer cites that document on several pages', async () => {
    const { doc, passages, answer } = await pageCitedAnswer(CASE.id);
    const { page, context } = await thread();
    await page.evaluate((a) => window.answersHarness.useChatStore.getState().finishStreaming(a), answer);
    const mark = page.locator('[data-page-number] [data-highlight] mark');
    const receipt = page.getByRole('complementary', { name: 'Citation receipt' });
    for (const n of [2, 3, 2] as const) {
      const passage = passages[n];
      await page.getByRole('button', { name: `#${doc.id} p.${n}`, exact: true }).click();
      await expect.poll(() => mark.innerText()).toBe(passage.quote);
      await expect
        .poll(() => mark.evaluate((el) => el.closest('[data-page-number]')!.getAttribute('data-page-number')))
        .toBe(String(n));
      await page.getByText(`PDF highlight found on p.${n}`).waitFor();
      // The receipt opens collapsed for each citation.
      await receipt.getByRole('button', { name: 'Show evidence' }).click();
      const where = receipt.getByRole('region', { name: 'Where to find it' }).getByRole('listitem');
      await expect
        .poll(() => where.allInnerTexts())
        .toEqual([`Doc #${doc.id}`, `p.${n}`, `Chunk ${passage.chunk_index}`]);
    }
    await context.close();
  });

  it('brings no script, image or script link to life', async () => {
    const { page, context } = await thread();
    const outside: string[] = [];
    page.on('request', (r) => {
      if (r.url().includes('tracker.example')) outside.push(r.url());
    });
    await page.evaluate(
      (backend) =>
        window.answersHarness.useChatStore.getState().finishStreaming({
          full_text: [
            '<script>window.hacked = true</script> Findings.',
            '',
            '![site photo](https://tracker.example/pixel.png?case=7)',
            '',
            '[run](javascript:window.hacked=true) <img src="https://tracker.example/raw.png" onerror="window.hacked=true">',
            '',
            `[health](${backend}/api/health)`,
          ].join('\n'),
          citations: [],
        }),
      BACKEND,
    );
    const log = page.getByRole('log', { name: 'Conversation' });
    await log.getByText('Findings.').waitFor();
    await expect.poll(() => log.locator('script, img, iframe, [onerror]').count()).toBe(0);
    await expect
      .poll(() => log.getByRole('link', { name: 'site photo' }).getAttribute('target'))
      .toBe('_blank');
    await expect.poll(() => log.getByText('run').getAttribute('href')).toBeNull();
    // A dropped address is no link: clicking it does not reload the app.
    await log.getByText('run').click();
    // An outside link opens beside the app, which stays where it was.
    const [popup] = await Promise.all([
      context.waitForEvent('page'),
      log.getByRole('link', { name: 'health' }).click(),
    ]);
    await expect(popup.evaluate(() => window.opener)).resolves.toBeNull();
    await expect.poll(() => new URL(page.url()).pathname).toBe('/cases');
    await expect(page.evaluate(() => (window as { hacked?: boolean }).hacked)).resolves.toBeUndefined();
    await expect(page.evaluate(() => window.answersHarness !== undefined)).resolves.toBe(true);
    expect(outside).toEqual([]);
    await context.close();
  });
});

describe('from an answer into the case file', () => {
  it('promotes an answer to a note that the case then shows', async () => {
    const { page, context } = await thread();
    await ask(page, 'How did the accident happen?');
    await answered(page);
    await page.getByRole('button', { name: 'Promote to case file' }).click();
    await page.getByRole('textbox', { name: 'Promoting attorney name' }).fill('Dana Okoro');
    await page.getByRole('button', { name: 'Promote', exact: true }).click();
    await page.getByText('Promoted to Case Notes with its provenance record.').waitFor();
    const [post] = await requests((r) => r.method === 'POST' && r.path === `/api/cases/${CASE.id}/notes`);
    expect(post!.body).toMatchObject({
      author: 'Dana Okoro',
      tag: 'strategy',
      source_conversation_id: expect.stringMatching(/^[0-9a-f-]{36}$/),
      content: expect.stringContaining('\n\n---\nPromoted from Ask Velbrook'),
    });

    await page.goto(`${CLIENT}/cases/${CASE.id}`);
    const notes = page.getByRole('list', { name: 'Case notes' });
    await notes.getByText('Promoted from Ask Velbrook').waitFor();
    await notes.getByRole('button', { name: 'Open note' }).first().click();
    await notes.getByText('Promotion scope').waitFor();
    await context.close();
  });

  it('confirms a proposed correction and the case shows the corrected fact', async () => {
    const posture = await (async () => {
      for (const c of visible.filter((row) => ['active', 'in_suit'].includes(row.case_status ?? ''))) {
        const note = docsOf(c.id).find((d) => d.document_type === 'note_of_issue' && d.text_extracted);
        if (note && (await documentPassages(note)).some((p) => p.quote.includes('READINESS FOR TRIAL')))
          return c;
      }
      throw new Error('no case proposes a correction');
    })();
    const { page, context } = await thread(posture.id);
    await ask(page, 'What is the case posture?');
    const card = page.getByRole('region', { name: 'Proposed correction' });
    await card.getByText(`Correct case status: ${posture.case_status} → trial_ready`).waitFor();
    await card.getByRole('button', { name: 'Confirm correction' }).click();
    await page.getByText('Corrected — case status updated').waitFor();
    const [patch] = await requests(
      (r) => r.method === 'PATCH' && r.path === `/api/cases/${posture.id}/fields`,
    );
    expect(patch!.body).toMatchObject({ field: 'case_status', value: 'trial_ready' });

    await page.goto(`${CLIENT}/cases/${posture.id}`);
    await page.getByText('Trial Ready').first().waitFor();
    await context.close();
  });
});

describe('intelligence silos', () => {
  it('goes with the question once armed, and the answer names it', async () => {
    const { page, context } = await thread();
    const picker = page.getByRole('group', { name: 'Intelligence silos' });
    await picker.getByRole('button', { name: 'Docket' }).click();
    await page.getByRole('group', { name: 'Answer scope' }).getByText('1 armed silo').waitFor();
    await ask(page, 'How did the accident happen?');
    await answered(page);
    const [sent] = await requests((r) => r.path === '/api/chat/stream');
    expect(sent!.body).toMatchObject({ armed_silos: ['docket'], case_id: CASE.id });
    await page.getByRole('log').getByText('Docket', { exact: true }).waitFor();
    await context.close();
  });
});

describe('the exhibit basket', () => {
  it('exports the chosen sources as a binder that opens as a PDF of their pages', async () => {
    await holdWorkflows();
    const { page, context } = await thread();
    await ask(page, 'How did the accident happen?', 'full');
    await answered(page);
    const index = page.getByRole('region', { name: 'Source index' });
    await index.getByRole('button', { name: /^Source Index/ }).click();
    const toggles = index.getByRole('button', { name: 'Add to exhibits' });
    await toggles.first().click();
    await toggles.first().click();
    await page.getByRole('button', { name: 'Exhibits (2)' }).click();
    const basket = page.getByRole('dialog', { name: 'Exhibit basket' });
    await basket.getByRole('button', { name: 'PDF binder' }).click();
    await basket.getByText('Export queued…').waitFor();
    await advanceWorkflows(5000);
    await basket.getByText('Export ready — 2 exhibits.').waitFor();
    await expectAccessible(page, 'the exhibit basket with an export ready');

    // The link opens the binder beside the app, telling nothing of where it came from.
    const followed = context.waitForEvent('request', (r) => r.url().includes('/storage/exhibits/'));
    await basket.getByRole('link', { name: 'Download' }).click();
    const request = await followed;
    expect(request.headers().referer).toBeUndefined();
    const file = await fetch(request.url());
    expect(file.headers.get('content-type')).toBe('application/pdf');
    const binder = await PDFDocument.load(new Uint8Array(await file.arrayBuffer()));
    const chosen = await page.evaluate(
      (id) => window.answersHarness.useExhibitStore.getState().basketFor(id),
      CASE.id,
    );
    const pages = chosen.reduce(
      (n, id) => n + (seed.documents.find((d) => d.id === id)!.pages?.length ?? 0),
      0,
    );
    // The index page, then a slip sheet and the pages of each exhibit.
    expect(binder.getPageCount()).toBe(1 + chosen.length + pages);
    expect(binder.getTitle()).toContain(CASE.case_caption!);
    await context.close();
  });
});
