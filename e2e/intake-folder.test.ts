// The intake run panel in the browser, against the local backend: a cloud folder previewed with
// no spend, then run into a new case from the pipeline page or into the case from its documents
// tab, and the run followed to its end. The page's clock is in the test's hands (each status poll
// comes when the test moves it on), and the run moves only when the backend's clock is moved.
import type { Browser, Page, Request } from 'playwright-core';
import {
  addFault,
  advanceWorkflows,
  holdWorkflows,
  requests,
  resetBackend,
  setWorkflowOutcome,
} from './support/backend';
import { expectAccessible } from './support/axe';
import { launchBrowser, openPage } from './support/browser';
import { runUntilAsked } from './support/clock';
import { CLIENT } from './support/ports';
import { signInAs } from './support/session';

const RUN_PATH = '/api/pipeline/intake/run';
const INTAKE_RUN_MS = 12_000;
const FOLDER_ID = '1AbC_site-records';
const FOLDER_LINK = `https://drive.google.com/drive/folders/${FOLDER_ID}?usp=sharing`;

let browser: Browser;
beforeAll(async () => {
  browser = await launchBrowser();
});
afterAll(() => browser.close());
beforeEach(async () => {
  await resetBackend();
  await holdWorkflows();
});

/** Counts, in the page, the status reads of runs as they are sent. */
function countStatusReads(prefix: string) {
  const probe = { asked: 0 };
  Object.assign(window, { __statusReads: probe });
  const fetch = window.fetch.bind(window);
  window.fetch = (input, init) => {
    const url = typeof input === 'string' ? input : input instanceof URL ? input.href : input.url;
    if (new URL(url, location.href).pathname.startsWith(prefix) && (init?.method ?? 'GET') === 'GET')
      probe.asked += 1;
    return fetch(input, init);
  };
}
const statusReads = (page: Page) =>
  page.evaluate(() => (window as unknown as { __statusReads: { asked: number } }).__statusReads.asked);

async function openIntake(path: string) {
  const opened = await openPage(browser, { viewport: { width: 1400, height: 1000 } });
  await signInAs(opened.context, 'u-attorney');
  await opened.page.addInitScript(countStatusReads, `${RUN_PATH}/`);
  await opened.page.clock.install();
  await opened.page.goto(`${CLIENT}${path}`);
  return opened;
}

async function openPipelineIntake() {
  const opened = await openIntake('/pipeline');
  await opened.page
    .getByRole('navigation', { name: 'Pipeline tabs' })
    .getByRole('button', { name: 'Intake' })
    .click();
  await opened.page.getByRole('heading', { name: 'Run a case from a folder' }).waitFor();
  return opened;
}

const folderField = (page: Page) => page.getByRole('textbox', { name: 'Folder link or ID' });
const previewCard = (page: Page) => page.getByRole('region', { name: 'Folder preview' });
const chip = (page: Page) => page.getByTestId('intake-run-status');
const isPost = (path: string) => (r: Request) => r.method() === 'POST' && new URL(r.url()).pathname === path;

/** Previews the folder and gives what the page sent and the manifest it was answered with. */
async function preview(page: Page) {
  const sent = page.waitForRequest(isPost('/api/pipeline/intake/manifest'));
  await page.getByRole('button', { name: 'Preview folder' }).click();
  const request = await sent;
  const manifest = (await (await request.response())!.json()) as Record<string, unknown>;
  await previewCard(page).waitFor();
  return { body: request.postDataJSON() as Record<string, unknown>, manifest };
}

async function run(page: Page) {
  const sent = page.waitForRequest(isPost(RUN_PATH));
  await page.getByRole('button', { name: 'Run pipeline' }).click();
  const request = await sent;
  const answer = (await (await request.response())!.json()) as { workflow_id: string };
  return {
    body: request.postDataJSON() as Record<string, unknown>,
    statusPath: `${RUN_PATH}/${encodeURIComponent(answer.workflow_id)}`,
  };
}

const tile = (page: Page, label: string) =>
  previewCard(page)
    .locator('div.rounded-md')
    .filter({ hasText: new RegExp(`^${label}`, 'i') });

describe('a folder run from the pipeline page', () => {
  it('previews a shared folder with no spend, runs it into a new case and follows the run to its end', async () => {
    const { page, context, errors } = await openPipelineIntake();
    await folderField(page).fill(FOLDER_LINK);
    await page.getByText(`Folder ID: ${FOLDER_ID}`).waitFor();

    const { body, manifest } = await preview(page);
    // The id goes, never the link; a new case has no case yet.
    expect(body).toEqual({
      source: 'google_drive',
      folder_ref: FOLDER_ID,
      case_id: null,
      margin_multiplier: null,
    });
    await expect.poll(() => tile(page, 'Files').innerText()).toMatch(new RegExp(`${manifest.file_count}$`));
    await expect
      .poll(() => tile(page, 'Extractable').innerText())
      .toMatch(new RegExp(`${manifest.supported_count}$`));
    await previewCard(page).getByText('Matched by filename').waitFor({ state: 'detached' });
    await page.getByText('Enter a claimant name to run.').waitFor();
    await expect.poll(() => page.getByRole('button', { name: 'Run pipeline' }).isDisabled()).toBe(true);
    await expectAccessible(page, 'the folder intake with its preview');

    await page.getByRole('textbox', { name: 'Claimant name' }).fill('Marisol Ortega');
    const started = await run(page);
    expect(started.body).toMatchObject({
      source: 'google_drive',
      folder_ref: FOLDER_ID,
      claimant_name: 'Marisol Ortega',
      case_id: null,
    });
    await page.getByText('Pipeline run enqueued.').waitFor();
    // Asked at once: the run is under way.
    await expect.poll(() => chip(page).innerText()).toBe('RUNNING');
    await page.getByText(/^Downloading and processing the folder: 0 of \d+ files done\.$/).waitFor();
    await runUntilAsked(page, started.statusPath);
    await expect.poll(() => chip(page).innerText()).toBe('RUNNING');

    await advanceWorkflows(INTAKE_RUN_MS);
    await runUntilAsked(page, started.statusPath);
    await expect.poll(() => chip(page).innerText()).toBe('COMPLETED');
    await expect.poll(() => chip(page).getAttribute('class')).toContain('text-granted');
    await expectAccessible(page, 'the folder intake with its run completed');
    const reads = await statusReads(page);
    expect(reads).toBe(3);
    await page.clock.runFor(30_000);
    expect(await statusReads(page)).toBe(reads);
    expect(errors).toEqual([]);
    await context.close();
  });

  it('drops the preview when the folder or the target changes, so a run matches what was previewed', async () => {
    const { page, context } = await openPipelineIntake();
    await folderField(page).fill('1FirstFolder');
    await preview(page);
    await folderField(page).fill('1ScansFolder');
    await previewCard(page).waitFor({ state: 'detached' });
    await expect.poll(() => page.getByRole('button', { name: 'Run pipeline' }).count()).toBe(0);

    await preview(page);
    await page.getByRole('button', { name: 'Existing case' }).click();
    await previewCard(page).waitFor({ state: 'detached' });
    const select = page.getByRole('combobox', { name: 'Case to add the folder to' });
    await select.locator('option[value="12"]').waitFor({ state: 'attached' });
    await select.selectOption('12');
    const { body } = await preview(page);
    expect(body).toMatchObject({ folder_ref: '1ScansFolder', case_id: 12 });
    // Case 12 already holds documents of some of the same names.
    await previewCard(page).getByText('3 possible duplicates already in this case').waitFor();

    const started = await run(page);
    expect(started.body).toMatchObject({ folder_ref: '1ScansFolder', case_id: 12, claimant_name: null });
    const runs = await requests((r) => r.method === 'POST' && r.path === RUN_PATH);
    expect(runs).toHaveLength(1);
    await context.close();
  });

  it('stops asking after the server says three times in a row that it does not know the run', async () => {
    const { page, context } = await openPipelineIntake();
    await addFault({
      method: 'GET',
      path: `${RUN_PATH}/*`,
      status: 404,
      body: { detail: 'Intake run not found' },
    });
    await folderField(page).fill(FOLDER_ID);
    await page.getByRole('textbox', { name: 'Claimant name' }).fill('Marisol Ortega');
    await preview(page);
    const started = await run(page);
    await expect.poll(() => statusReads(page)).toBe(1);
    await runUntilAsked(page, started.statusPath);
    await runUntilAsked(page, started.statusPath);
    await page.getByText('The server no longer knows this run, so its status is not followed.').waitFor();
    await page.clock.runFor(30_000);
    expect(await statusReads(page)).toBe(3);
    // The chip keeps the last status it knew.
    await expect.poll(() => chip(page).innerText()).toBe('started');
    await context.close();
  });
});

describe('a folder added to a case from its documents tab', () => {
  it('follows a run that continued as new as running, to its end', async () => {
    await setWorkflowOutcome('intake_run', 12, 'continued_as_new');
    const { page, context } = await openIntake('/cases/12?tab=Documents&docs_view=intake');
    await page.getByRole('heading', { name: 'Add a folder to this case' }).waitFor();
    await expect.poll(() => page.getByTestId('intake-locked-case').innerText()).toBe('KES-12 · Current case');
    await folderField(page).fill(FOLDER_ID);
    const { body } = await preview(page);
    expect(body).toMatchObject({ case_id: 12 });
    const started = await run(page);
    expect(started.body).toMatchObject({ folder_ref: FOLDER_ID, case_id: 12, claimant_name: null });
    await expect.poll(() => chip(page).innerText()).toBe('RUNNING');

    await advanceWorkflows(INTAKE_RUN_MS);
    await runUntilAsked(page, started.statusPath);
    await expect.poll(() => chip(page).innerText()).toBe('CONTINUED_AS_NEW');
    await expect.poll(() => chip(page).getAttribute('class')).toContain('text-accent');
    await page.getByText('The run continues as a new run of the same workflow.').waitFor();
    // Still followed: the new run goes on under the same id.
    await runUntilAsked(page, started.statusPath);
    await expect.poll(() => chip(page).innerText()).toBe('RUNNING');
    await advanceWorkflows(INTAKE_RUN_MS);
    await runUntilAsked(page, started.statusPath);
    await expect.poll(() => chip(page).innerText()).toBe('COMPLETED');
    await page.getByText('Filed into case #12').waitFor();
    await context.close();
  });
});
