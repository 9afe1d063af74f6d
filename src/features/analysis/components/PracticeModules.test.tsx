import { act, render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { MemoryRouter } from 'react-router';
import { showToast } from '../../../components/toast';
import { QueryWrapper } from '../../../test/queryWrapper';
import { resetMeCache } from '../../auth';
import type { CaseDocument } from '../../documents';
import { PracticeModules } from './PracticeModules';

vi.mock('../../../components/toast', () => ({ showToast: vi.fn() }));

type Answer = { status: number; body?: unknown };
type Route = Answer | ((call: number) => Answer | Promise<Answer>);

/** A stand-in backend: each path answers from its route (by call number when a function). */
function backend(routes: Record<string, Route>, role = 'attorney') {
  const calls: Record<string, number> = {};
  const all = {
    'GET /api/auth/me': { status: 200, body: { id: 'u-1', role } },
    'GET /api/me/prefs': { status: 200, body: {} },
    'PUT /api/me/prefs': { status: 200, body: {} },
    'GET /api/cases/12/pulse': { status: 200, body: { case_id: 12, projection_freshness: [] } },
    'GET /api/workflows/templates': {
      status: 200,
      body: [
        { id: 'discovery_demand', title: 'Discovery Demand', description: 'Demands', category: 'discovery' },
        { id: 'deposition_outline', title: 'Deposition Outline', category: 'discovery' },
        { id: 'case_status_memo', title: 'Case Status Memo', category: 'work_product' },
      ],
    },
    'GET /api/workflows/runs': { status: 200, body: [] },
    ...routes,
  } as Record<string, Route>;
  const fetchMock = vi.fn(async (input: RequestInfo | URL, init?: RequestInit) => {
    const key = `${init?.method ?? 'GET'} ${new URL(String(input)).pathname}`;
    const n = (calls[key] = (calls[key] ?? 0) + 1);
    const route = all[key] ?? { status: 404, body: { detail: 'Not here' } };
    const { status, body } = await (typeof route === 'function' ? route(n) : route);
    return new Response(body === undefined ? null : JSON.stringify(body), { status });
  });
  vi.stubGlobal('fetch', fetchMock);
  return {
    count: (key: string) => calls[key] ?? 0,
    bodies: (key: string) =>
      fetchMock.mock.calls
        .filter(([input, init]) => `${init?.method ?? 'GET'} ${new URL(String(input)).pathname}` === key)
        .map(([, init]) => JSON.parse(String(init?.body))),
  };
}

function show(docs: CaseDocument[] = []) {
  return render(
    <MemoryRouter>
      <PracticeModules caseId="12" docs={docs} onOpenDoc={vi.fn()} onOpenTab={vi.fn()} />
    </MemoryRouter>,
    { wrapper: QueryWrapper },
  );
}

const toasts = () =>
  vi.mocked(showToast).mock.calls.map(([variant, title, options]) => [variant, title, options?.description]);
const runButton = (name: string) => screen.getByRole('button', { name });
const STATUS = 'GET /api/workflows/runs/42/status';
const START = 'POST /api/workflows/templates/discovery_demand/run';

beforeEach(() => {
  resetMeCache();
  vi.mocked(showToast).mockClear();
  // The history draws the rows its scroll area has room for; jsdom lays nothing out.
  vi.spyOn(Element.prototype, 'clientHeight', 'get').mockReturnValue(448);
  // Only the poller's interval is faked; the rest of the page keeps real time.
  vi.useFakeTimers({ toFake: ['setInterval', 'clearInterval'] });
});
afterEach(() => {
  vi.restoreAllMocks();
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

const tick = () => act(() => vi.advanceTimersByTimeAsync(1500));

describe('following a workflow run', () => {
  it('polls at once and every 1.5 s, keeps every run button disabled, and ends with a toast and a fresh history', async () => {
    const stages = ['queued', 'fetching_facts', 'searching_caselaw', 'drafting_document'];
    const server = backend({
      [START]: { status: 200, body: { run_id: 42 } },
      [STATUS]: (n) =>
        n <= stages.length
          ? { status: 200, body: { status: n === 1 ? 'queued' : 'running', stage: stages[n - 1] } }
          : { status: 200, body: { status: 'complete', stage: 'complete' } },
    });
    show();
    await userEvent.click(await screen.findByRole('button', { name: 'Discovery Demand' }));
    const progress = await screen.findByRole('status', { name: 'Discovery Demand progress' });
    await waitFor(() => expect(server.count(STATUS)).toBe(1));
    expect(runButton('Deposition Outline')).toBeDisabled();
    expect(runButton('Case Status Memo')).toBeDisabled();
    expect(server.bodies(START)).toEqual([{ inputs: { case_id: '12' } }]);

    const texts = [
      'Step 1: Extracting Case Facts & Citations...',
      'Step 2: Indexing Appellate Precedents...',
      'Step 3: Drafting document via Claude...',
    ];
    for (const [i, text] of texts.entries()) {
      await tick();
      expect(server.count(STATUS)).toBe(i + 2);
      await within(progress).findByText(text);
    }
    const historyLoads = server.count('GET /api/workflows/runs');
    await tick();
    await screen.findByRole('button', { name: 'Discovery Demand' });
    expect(runButton('Deposition Outline')).toBeEnabled();
    expect(toasts()).toEqual([['success', 'Discovery Demand complete', undefined]]);
    await waitFor(() => expect(server.count('GET /api/workflows/runs')).toBe(historyLoads + 1));
    await tick();
    expect(server.count(STATUS)).toBe(5);
  });

  it('tells a failed run with its error', async () => {
    backend({
      [START]: { status: 200, body: { run_id: 42 } },
      [STATUS]: { status: 200, body: { status: 'failed', stage: 'drafting_document', error: 'No facts' } },
    });
    show();
    await userEvent.click(await screen.findByRole('button', { name: 'Discovery Demand' }));
    await waitFor(() => expect(toasts()).toEqual([['error', 'Discovery Demand failed', 'No facts']]));
    expect(runButton('Discovery Demand')).toBeEnabled();
  });

  it.each([
    ['three "not found" answers', () => ({ status: 404, body: { detail: 'Workflow run not found' } }), 3],
    ['ten failed polls', () => ({ status: 502, body: {} }), 10],
  ])('stops following a run lost after %s and points to the history', async (_what, failure, polls) => {
    const errors = vi.spyOn(console, 'error').mockImplementation(() => {});
    const server = backend({
      [START]: { status: 200, body: { run_id: 42 } },
      [STATUS]: (n) =>
        n === 1 ? { status: 200, body: { status: 'running', stage: 'fetching_facts' } } : failure(),
    });
    show();
    await userEvent.click(await screen.findByRole('button', { name: 'Discovery Demand' }));
    await waitFor(() => expect(server.count(STATUS)).toBe(1));
    for (let i = 1; i < polls; i++) await tick();
    expect(runButton('Deposition Outline')).toBeDisabled();
    await tick();
    const line = await screen.findByText(
      'Discovery Demand could no longer be followed. Its outcome will show in the Workflow run history.',
    );
    expect(line).toBeVisible();
    expect(runButton('Discovery Demand')).toBeEnabled();
    expect(errors).toHaveBeenCalledWith('Error polling workflow run status:', expect.any(Error));
    await tick();
    expect(server.count(STATUS)).toBe(polls + 1);
    errors.mockRestore();
  });

  it.each([
    [503, { detail: 'x' }, 'Workflow run storage isn’t provisioned in this environment yet.'],
    [409, { detail: 'Already drafting' }, 'Already drafting'],
    [500, {}, 'Run workflow error: 500'],
  ])('tells a start refused with %i and gives the buttons back', async (status, body, text) => {
    backend({ [START]: { status, body } });
    show();
    await userEvent.click(await screen.findByRole('button', { name: 'Discovery Demand' }));
    await waitFor(() => expect(toasts()).toEqual([['info', text, undefined]]));
    expect(runButton('Discovery Demand')).toBeEnabled();
  });
});

describe('the run history', () => {
  const failedRun = {
    run_id: 7,
    template_id: 'deposition_outline',
    status: 'failed',
    error: 'timeout',
    created_by: 'Dana',
  };
  const doneRun = {
    run_id: 8,
    template_id: 'case_status_memo',
    status: 'complete',
    output: 'Memo',
    created_by: 'system',
  };

  it.each([
    [
      'failed',
      { status: 'failed', error: 'Still no transcripts' },
      ['error', 'Retry failed', 'Still no transcripts'],
    ],
    ['queued', { status: 'queued', error: null }, ['success', 'Workflow re-run started', undefined]],
    ['running', { status: 'running' }, ['success', 'Workflow re-run started', undefined]],
    ['complete', { status: 'complete' }, ['success', 'Workflow re-run complete', undefined]],
  ])('announces a retry answered %s truthfully and reloads', async (_what, answer, toast) => {
    const server = backend({
      'GET /api/workflows/runs': { status: 200, body: [failedRun, doneRun] },
      'POST /api/workflows/runs/7/retry': { status: 200, body: answer },
    });
    show();
    await userEvent.click(await screen.findByRole('button', { name: 'Retry' }));
    await waitFor(() => expect(toasts()).toEqual([toast]));
    await waitFor(() => expect(server.count('GET /api/workflows/runs')).toBe(2));
  });

  it('keeps a row whose removal is refused and drops one that is removed', async () => {
    backend({
      'GET /api/workflows/runs': { status: 200, body: [failedRun, doneRun] },
      'DELETE /api/workflows/runs/7': { status: 404, body: {} },
      'DELETE /api/workflows/runs/8': { status: 204 },
    });
    show();
    const rows = await screen.findByRole('list', { name: 'Workflow runs' });
    const [failedRow, doneRow] = within(rows).getAllByRole('listitem');
    await userEvent.click(within(failedRow!).getByRole('button', { name: 'Remove run from history' }));
    await waitFor(() => expect(toasts()).toEqual([['error', 'Remove run error: 404', undefined]]));
    await userEvent.click(within(doneRow!).getByRole('button', { name: 'Remove run from history' }));
    await waitFor(() => expect(within(rows).getAllByRole('listitem')).toHaveLength(1));
    expect(within(rows).getByText('Deposition Outline')).toBeVisible();
  });

  it('opens the output of a complete run, and only of one with output; the overlay closes it', async () => {
    // jsdom has no modal dialogs: open and close as the browser does.
    Object.assign(HTMLDialogElement.prototype, {
      showModal(this: HTMLDialogElement) {
        this.setAttribute('open', '');
      },
      close(this: HTMLDialogElement) {
        this.removeAttribute('open');
        this.dispatchEvent(new Event('close'));
      },
    });
    onTestFinished(() => {
      const prototype = HTMLDialogElement.prototype as Partial<HTMLDialogElement>;
      delete prototype.showModal;
      delete prototype.close;
    });
    const empty = { ...doneRun, run_id: 9, template_id: 'discovery_demand', output: '' };
    backend({ 'GET /api/workflows/runs': { status: 200, body: [doneRun, empty] } });
    show();
    const rows = await screen.findByRole('list', { name: 'Workflow runs' });
    await userEvent.click(within(rows).getByRole('button', { name: /^Discovery Demand/ }));
    expect(screen.queryByRole('dialog')).toBeNull();

    await userEvent.click(within(rows).getByRole('button', { name: /^Case Status Memo/ }));
    const dialog = screen.getByRole('dialog', { name: 'Case Status Memo' });
    expect(dialog).toHaveTextContent('Memo');
    expect(dialog).toHaveTextContent(
      'Draft work product generated by Kestrin. Not attorney-reviewed — verify against sources.',
    );
    await userEvent.click(within(dialog).getByText('Memo'));
    expect(screen.getByRole('dialog')).toBeVisible();
    await userEvent.click(dialog);
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it.each([
    [503, 'Run history isn’t provisioned in this environment yet.'],
    [500, 'List runs error: 500'],
  ])('shows why a history answered %i is missing', async (status, text) => {
    backend({ 'GET /api/workflows/runs': { status, body: {} } });
    show();
    expect(await screen.findByText(text)).toBeVisible();
  });

  it('gives a viewer downloads only, and no workflows or layout controls', async () => {
    backend(
      {
        'GET /api/workflows/runs': { status: 200, body: [failedRun, doneRun] },
        'GET /api/me/prefs': { status: 200, body: { case_modules: { hidden: { investigation: true } } } },
      },
      'viewer',
    );
    show();
    const rows = await screen.findByRole('list', { name: 'Workflow runs' });
    expect(within(rows).getAllByRole('button', { name: 'Download' })).toHaveLength(1);
    await waitFor(() => expect(screen.queryByRole('region', { name: 'Investigation' })).toBeNull());
    expect(
      screen.queryByRole('button', { name: /^(Retry|Remove run from history|Collapse .*|Hide .*|Show .*)$/ }),
    ).toBeNull();
    expect(screen.queryByRole('region', { name: /workflows$/ })).toBeNull();
  });
});

describe('the modules', () => {
  it('lists a module’s four newest documents and counts the others', async () => {
    backend({});
    const docs = Array.from({ length: 6 }, (_, i) => ({
      document_id: i + 1,
      document_type: 'ebt_plaintiff',
      filename: `EBT ${i + 1}.pdf`,
      created_at: `2026-01-0${i + 1}T00:00:00Z`,
    }));
    show([...docs, { document_id: 9, document_type: 'lien_waiver', filename: 'Waiver.pdf' }]);
    const discovery = screen.getByRole('region', { name: 'Discovery' });
    expect(within(discovery).getByText('6 documents')).toBeVisible();
    expect(
      within(discovery)
        .getAllByRole('listitem')
        .map((li) => li.textContent),
    ).toEqual(['EBT 6.pdf', 'EBT 5.pdf', 'EBT 4.pdf', 'EBT 3.pdf']);
    expect(within(discovery).getByText('+2 more in Documents')).toBeVisible();
    expect(screen.queryByText('Waiver.pdf')).toBeNull();
  });

  it('shows the deposition strip only in the discovery module', async () => {
    backend({
      'GET /api/cases/12/pulse': {
        status: 200,
        body: {
          case_id: 12,
          projection_freshness: [
            {
              projection: 'deposition_intelligence',
              rows: 12,
              stale: false,
              last_built_at: '2026-03-05T12:00:00Z',
            },
          ],
        },
      },
    });
    show();
    const strip = await within(screen.getByRole('region', { name: 'Discovery' })).findByRole('group', {
      name: 'Deposition projection',
    });
    expect(strip).toHaveTextContent('Deposition projectionCurrent12 rows · built Mar 5, 2026');
    expect(screen.getAllByRole('group', { name: 'Deposition projection' })).toHaveLength(1);
  });

  it('keeps a change made before the layout arrived', async () => {
    let release = () => {};
    const held = new Promise<void>((resolve) => (release = resolve));
    backend({
      'GET /api/me/prefs': async (n) => {
        if (n === 1) await held;
        return { status: 200, body: { case_modules: { hidden: { investigation: true } } } };
      },
    });
    show();
    await userEvent.click(await screen.findByRole('button', { name: 'Collapse Discovery' }));
    release();
    await waitFor(() => expect(screen.queryByRole('region', { name: 'Investigation' })).toBeNull());
    expect(screen.getByRole('button', { name: 'Expand Discovery' })).toBeVisible();
  });
});
