// The Overview tab against the local backend, with the page's clock in the test's hands: the
// matter pulse, corrections, counsel, notes, and the intelligence update and briefing runs.
import type { Browser, Locator, Page } from 'playwright-core';
import {
  addFault,
  advanceWorkflows,
  clearRequests,
  fileCaseDocument,
  holdWorkflows,
  requests,
  resetBackend,
  setWorkflowOutcome,
} from './support/backend';
import { expectAccessible } from './support/axe';
import { launchBrowser, openPage } from './support/browser';
import { answered, runUntilAsked } from './support/clock';
import { CLIENT } from './support/ports';
import { signInAs, type SeedUserId } from './support/session';

// Case 12 belongs to Dana Okoro's firm: ten documents with text, seven analysed, a briefing on
// file, Dana leading it. Priya Nair (viewer) is of the same firm; Marcus Bell is not.

let browser: Browser;
beforeAll(async () => {
  browser = await launchBrowser();
});
afterAll(() => browser.close());
beforeEach(async () => {
  await resetBackend();
  // Durable work moves only when a test says so, however slow the machine is.
  await holdWorkflows();
});

/** The case page under the page's fake clock: time flows, and the test jumps it on to the next poll. */
async function openCase(user: SeedUserId = 'u-attorney') {
  const opened = await openPage(browser, { viewport: { width: 1400, height: 900 } });
  await signInAs(opened.context, user);
  await opened.page.clock.install();
  await opened.page.goto(`${CLIENT}/cases/12`);
  await region(opened.page, 'Matter Pulse').getByRole('list', { name: 'Recent changes' }).waitFor();
  await region(opened.page, 'Counsel').waitFor();
  return opened;
}

const region = (page: Page | Locator, name: string) => page.getByRole('region', { name, exact: true });
const caseReads = () => requests((r) => r.method === 'GET' && r.path === '/api/cases/12');
const pulseReads = () => requests((r) => r.method === 'GET' && r.path === '/api/cases/12/pulse');

/** The Latest Updates row with this label. */
const update = (page: Page, label: string) =>
  region(page, 'Latest Updates')
    .locator('div')
    .filter({ has: page.getByText(label, { exact: true }) });

describe('matter pulse', () => {
  it('notices a change to the case and refreshes the overview once', async () => {
    const { page, context, errors } = await openCase();
    await clearRequests();
    await fileCaseDocument(12, 'Supplemental bill of particulars.pdf');

    await runUntilAsked(page, '/api/cases/12/pulse');
    const pulse = region(page, 'Matter Pulse');
    await pulse.getByRole('button', { name: /Supplemental bill of particulars\.pdf/ }).waitFor();
    await update(page, 'Latest document intake')
      .getByRole('button', { name: 'Supplemental bill of particulars.pdf' })
      .waitFor();
    await expect.poll(() => caseReads()).toHaveLength(1);
    // One read serves the poller and the card: the card's refresh for the change is that read.
    await expect.poll(() => pulseReads()).toHaveLength(1);

    // The same pulse again raises no second refresh.
    await runUntilAsked(page, '/api/cases/12/pulse');
    const reload = answered(page, '/api/cases/12/pulse');
    await pulse.getByRole('button', { name: 'Refresh matter pulse' }).click();
    await reload;
    await expect.poll(() => caseReads()).toHaveLength(1);
    expect(errors).toEqual([]);
    await context.close();
  });

  it('ignores a pulse answer about another case', async () => {
    const { page, context } = await openCase();
    await addFault({
      method: 'GET',
      path: '/api/cases/12/pulse',
      status: 200,
      body: { case_id: 13, recent_changes: [{ kind: 'document_added', label: 'Not this case.pdf' }] },
    });
    await fileCaseDocument(12, 'Supplemental bill of particulars.pdf');
    await clearRequests();
    await runUntilAsked(page, '/api/cases/12/pulse');
    const pulse = region(page, 'Matter Pulse');
    await pulse.getByRole('button', { name: 'Refresh matter pulse' }).click();
    await pulse
      .getByText('Matter pulse is unavailable right now. The rest of the case is unaffected.')
      .waitFor();
    await expect.poll(() => caseReads()).toHaveLength(0);
    await expect.poll(() => page.getByText('Not this case.pdf').count()).toBe(0);
    await context.close();
  });
});

describe('overview', () => {
  it('corrects a fact and shows the corrected value', async () => {
    const { page, context } = await openCase();
    const posture = region(page, 'Case Posture');
    await posture.getByRole('button', { name: 'Edit Assigned judge' }).click();
    const field = posture.getByRole('textbox', { name: 'Assigned judge' });
    await field.waitFor();
    await expectAccessible(page, 'the overview with a fact being corrected');
    await field.fill('Hon. Renata Alvarez');
    await field.press('Enter');
    await page.getByText('Assigned judge updated').waitFor();
    await posture.getByText('Hon. Renata Alvarez', { exact: true }).waitFor();
    const [sent] = await requests((r) => r.method === 'PATCH' && r.path === '/api/cases/12/fields');
    expect(sent!.body).toEqual({
      field: 'assigned_judge',
      value: 'Hon. Renata Alvarez',
      source_note: 'header fact card edit',
    });
    await context.close();
  });

  it('adds and removes counsel, and says why an assignment is refused', async () => {
    const { page, context } = await openCase('u-admin');
    const counsel = region(page, 'Counsel');
    const assigned = (name: string) => counsel.getByRole('listitem').filter({ hasText: name });
    await assigned('Dana Okoro').waitFor();
    const choice = counsel.getByRole('combobox', { name: 'Assign someone' });
    await choice.selectOption({ label: 'Marcus Bell' });
    await counsel.getByRole('button', { name: 'Add' }).click();
    await page.getByText('Could not assign: Marcus Bell has no access to this case').waitFor();
    await expectAccessible(page, 'the overview of an administrator with a refused assignment');

    await choice.selectOption({ label: 'Priya Nair' });
    await counsel.getByRole('combobox', { name: 'Counsel role' }).selectOption('Lead');
    await counsel.getByRole('button', { name: 'Add' }).click();
    await assigned('Priya Nair').getByText('Lead').waitFor();
    await counsel.getByRole('button', { name: 'Remove Dana Okoro' }).click();
    await assigned('Dana Okoro').waitFor({ state: 'detached' });
    await expect
      .poll(() => counsel.getByRole('listitem').allInnerTexts())
      .toEqual([expect.stringContaining('Priya Nair')]);
    await context.close();
  });

  it('adds a note with its tag and author, and remembers the author', async () => {
    const { page, context } = await openCase();
    const notes = region(page, 'Notes');
    await notes
      .getByRole('textbox', { name: 'Add a note' })
      .fill('Scaffold inspection log requested from the GC.');
    await notes.getByRole('combobox', { name: 'Note tag' }).selectOption('Discovery');
    await notes.getByRole('textbox', { name: 'Note author' }).fill('Dana Okoro');
    await notes.getByRole('button', { name: 'Add' }).click();
    const note = notes
      .getByRole('listitem')
      .filter({ hasText: 'Scaffold inspection log requested from the GC.' });
    await note.getByText('Discovery').waitFor();
    await expect.poll(() => note.innerText()).toContain('Dana Okoro ·');
    await expectAccessible(page, 'the overview with a note added');
    await expect.poll(() => notes.getByRole('textbox', { name: 'Add a note' }).inputValue()).toBe('');
    await expect
      .poll(() => page.evaluate(() => localStorage.getItem('kestrin_note_author')))
      .toBe('Dana Okoro');
    await context.close();
  });
});

describe('intelligence update and briefing regeneration', () => {
  const statusPath = '/api/pipeline/case/12/status';

  it('follows an update to its end', async () => {
    const { page, context } = await openCase();
    await page.getByRole('button', { name: 'Update Intelligence' }).click();
    await page.getByRole('button', { name: 'Processing 3 documents…' }).waitFor();

    await advanceWorkflows(1_500);
    await runUntilAsked(page, statusPath);
    await page.getByRole('button', { name: 'Processing… 2 remaining (8 of 10 extracted)' }).waitFor();
    await expect
      .poll(() => page.getByRole('button', { name: 'Regenerate Briefing' }).isDisabled())
      .toBe(true);

    await advanceWorkflows(10_000);
    await runUntilAsked(page, statusPath);
    await page.getByRole('button', { name: 'Intelligence updated — 3 processed' }).waitFor();
    await update(page, 'Intelligence freshness').getByText('10 documents analyzed').waitFor();
    await page.getByRole('button', { name: 'Intelligence updated — 3 processed' }).click();
    await page.getByRole('button', { name: 'Update Intelligence' }).waitFor();
    await context.close();
  });

  it('waits for the new briefing when the case already has one', async () => {
    const { page, context } = await openCase();
    const regenerate = page.getByRole('button', { name: 'Regenerate Briefing' });
    const briefing = update(page, 'Briefing');
    const before = await briefing.innerText();
    const started = answered(page, '/api/pipeline/case/12/brief');
    await regenerate.click();
    await started;
    await expect.poll(() => regenerate.getAttribute('aria-busy')).toBe('true');

    // The old briefing is still there at the first poll: the regeneration goes on.
    await runUntilAsked(page, statusPath);
    await expect.poll(() => regenerate.getAttribute('aria-busy')).toBe('true');
    await expect
      .poll(() => page.getByRole('button', { name: 'Update Intelligence' }).isDisabled())
      .toBe(true);

    await advanceWorkflows(10_000);
    await runUntilAsked(page, statusPath);
    await expect.poll(() => regenerate.getAttribute('aria-busy')).toBeNull();
    await expect.poll(() => briefing.innerText()).not.toBe(before);
    await expect.poll(() => briefing.innerText()).toMatch(/Generated \w{3} \d{1,2}, \d{4}/);
    await context.close();
  });

  it('says so when the regeneration fails', async () => {
    await setWorkflowOutcome('brief', 12, 'failed');
    const { page, context } = await openCase();
    const briefing = update(page, 'Briefing');
    const before = await briefing.innerText();
    const started = answered(page, '/api/pipeline/case/12/brief');
    await page.getByRole('button', { name: 'Regenerate Briefing' }).click();
    await started;
    await advanceWorkflows(10_000);
    await runUntilAsked(page, statusPath);
    await page.getByText('Briefing regeneration failed').waitFor();
    await page
      .getByText('The briefing workflow ended as failed. The briefing on file is unchanged.')
      .waitFor();
    await expect.poll(() => page.getByRole('button', { name: 'Regenerate Briefing' }).isEnabled()).toBe(true);
    await expect.poll(() => briefing.innerText()).toBe(before);
    // It stays on the page while time passes, until dismissed.
    await page.clock.runFor(60_000);
    const notice = page.getByRole('alert').filter({ hasText: 'Briefing regeneration failed' });
    await expect.poll(() => notice.getByRole('button').allInnerTexts()).toEqual(['Dismiss']);
    await notice.getByRole('button', { name: 'Dismiss' }).click();
    await expect.poll(() => notice.count()).toBe(0);
    await context.close();
  });

  it('says so when no new briefing comes in sixty polls, and finds it when checked again', async () => {
    const { page, context, errors } = await openCase();
    const briefing = update(page, 'Briefing');
    const before = await briefing.innerText();
    const started = answered(page, '/api/pipeline/case/12/brief');
    await page.getByRole('button', { name: 'Regenerate Briefing' }).click();
    await started;
    for (let poll = 1; poll <= 60; poll++) await runUntilAsked(page, statusPath);
    const notice = page.getByRole('alert').filter({ hasText: 'Briefing regeneration not confirmed' });
    await notice
      .getByText('No new briefing after six minutes. Completion not yet confirmed — check back or refresh')
      .waitFor();
    await expect
      .poll(() => page.getByRole('button', { name: 'Regenerate Briefing' }).getAttribute('aria-busy'))
      .toBeNull();
    await expectAccessible(page, 'a briefing regeneration that was not confirmed');

    // Not there yet: the notice says when it looked.
    const checkAgain = notice.getByRole('button', { name: 'Check again' });
    const looked = answered(page, statusPath);
    await checkAgain.click();
    await looked;
    await notice
      .getByText(/^Checked again at \d{1,2}:\d{2} [AP]M: no new briefing yet\. Completion not yet confirmed/)
      .waitFor();
    await expect.poll(() => briefing.innerText()).toBe(before);

    await advanceWorkflows(10_000);
    await checkAgain.click();
    await expect.poll(() => notice.count()).toBe(0);
    await expect.poll(() => briefing.innerText()).not.toBe(before);
    expect(errors).toEqual([]);
    await context.close();
  });
});
