import { act, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { useAccessRole } from '../../auth';
import { useExhibitStore } from '../store';
import { POLL_BUDGET_MS } from '../useExportJobPoller';
import { ExhibitBasketButton } from './ExhibitBasketButton';
// Loaded up front, so the button's lazy import finds it ready.
import './ExhibitBasketDialog';
import { ExhibitToggle } from './ExhibitToggle';
import { QueryWrapper } from '../../../test/queryWrapper';

vi.mock('../../auth', async (original) => ({
  ...(await original<typeof import('../../auth')>()),
  useAccessRole: vi.fn(),
}));

const json = (status: number, body: unknown) =>
  new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } });

type Answer = () => Response;
let answers: { method: string; answer: Answer }[];
const posts: unknown[] = [];
let reads = 0;

function answer(method: 'POST' | 'GET', ...queue: Answer[]) {
  for (const a of queue) answers.push({ method, answer: a });
}

const DOCS = [
  { id: 4, filename: 'Site report.pdf' },
  { document_id: 9, original_filename: 'EBT of plaintiff.pdf' },
];

beforeEach(() => {
  useExhibitStore.setState(useExhibitStore.getInitialState(), true);
  vi.mocked(useAccessRole).mockReturnValue({ readOnly: false, roleLoading: false });
  answers = [];
  posts.length = 0;
  reads = 0;
  vi.spyOn(globalThis, 'fetch').mockImplementation(async (_url, init) => {
    const method = init?.method ?? 'GET';
    if (method === 'POST') posts.push(JSON.parse(String(init?.body)));
    else reads += 1;
    const at = answers.findIndex((a) => a.method === method);
    if (at < 0) throw new Error(`no answer for ${method}`);
    const next = answers[at]!;
    // The last answer of a kind keeps answering.
    if (answers.filter((a) => a.method === method).length > 1) answers.splice(at, 1);
    return next.answer();
  });
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

async function openBasket(ids: number[] = [4, 9]) {
  for (const id of ids) useExhibitStore.getState().toggleDoc(12, id);
  render(<ExhibitBasketButton caseId={12} docs={DOCS} />, { wrapper: QueryWrapper });
  fireEvent.click(
    screen.getByRole('button', { name: ids.length ? `Exhibits (${ids.length})` : 'Exhibits (empty)' }),
  );
  // The dialog loads on first use; the page's clock is the test's once it is open and its opening
  // effect, which React may run a task after showing it, has moved focus in.
  const dialog = await screen.findByRole('dialog', { name: 'Exhibit basket' });
  await waitFor(() => expect(dialog).toHaveFocus());
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'Date'] });
  return dialog;
}

const tick = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));

describe('the exhibit basket', () => {
  it('letters the basket in order, reorders it, and closes back to its button', async () => {
    const dialog = await openBasket();
    expect(dialog).toHaveFocus();
    const rows = () =>
      within(dialog)
        .getAllByRole('listitem')
        .map((li) => li.textContent);
    expect(rows()).toEqual([
      expect.stringMatching(/^ASite report\.pdf/),
      expect.stringMatching(/^BEBT of plaintiff\.pdf/),
    ]);
    expect(within(dialog).getByRole('button', { name: 'Move Site report.pdf up' })).toBeDisabled();
    fireEvent.click(within(dialog).getByRole('button', { name: 'Move Site report.pdf down' }));
    expect(rows()[0]).toMatch(/^AEBT of plaintiff/);
    fireEvent.click(within(dialog).getByRole('button', { name: 'Remove Site report.pdf from exhibits' }));
    expect(screen.getByRole('button', { name: 'Exhibits (1)' })).toBeInTheDocument();
    fireEvent.keyDown(dialog, { key: 'Escape' });
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(screen.getByRole('button', { name: 'Exhibits (1)' })).toHaveFocus();
  });

  it('explains itself while empty and offers no export', async () => {
    const dialog = await openBasket([]);
    expect(within(dialog).getByTestId('exhibit-empty-howto')).toHaveTextContent('Tap the bookmark');
    expect(within(dialog).getByRole('button', { name: 'PDF binder' })).toBeDisabled();
  });

  it('follows the job from queued to its result, polling 400 ms after start and 2.5 s after', async () => {
    answer('POST', () => json(202, { job_id: 'j1', status: 'queued', format: 'binder' }));
    answer(
      'GET',
      () => json(200, { job_id: 'j1', status: 'working' }),
      () =>
        json(200, {
          job_id: 'j1',
          status: 'completed',
          exhibit_count: 2,
          download_url: 'http://127.0.0.1:9/storage/exhibits/j1/b.pdf?download=1',
          share_url: 'http://127.0.0.1:9/storage/exhibits/j1/b.pdf',
          skipped: [{ document_id: 7, filename: null, reason: 'Not a document of this case' }],
        }),
    );
    const dialog = await openBasket();
    fireEvent.click(within(dialog).getByRole('button', { name: 'PDF binder' }));
    await tick(0);
    expect(within(dialog).getByText('Export queued…')).toBeInTheDocument();
    expect(posts).toEqual([{ document_ids: [4, 9], format: 'binder' }]);
    await tick(399);
    expect(reads).toBe(0);
    await tick(1);
    await tick(0);
    expect(within(dialog).getByText('Assembling export…')).toBeInTheDocument();
    await tick(2500);
    await tick(0);
    expect(within(dialog).getByText('Export ready — 2 exhibits.')).toBeInTheDocument();
    expect(within(dialog).getByRole('link', { name: 'Download' })).toHaveAttribute('target', '_blank');
    expect(within(dialog).getByRole('link', { name: 'Download' })).toHaveAttribute(
      'rel',
      'noopener noreferrer',
    );
    expect(dialog).toHaveTextContent('Skipped 1:Document #7 — Not a document of this case');
    await tick(30_000);
    expect(reads).toBe(2);
  });

  it('backs off after failed reads, reconnects, halts after six, and checks again on request', async () => {
    answer('POST', () => json(202, { job_id: 'j1', status: 'queued' }));
    answer('GET', () => json(500, {}));
    const dialog = await openBasket();
    fireEvent.click(within(dialog).getByRole('button', { name: 'ZIP' }));
    await tick(0);
    within(dialog).getByText('Export queued…');
    const gaps = [400, 5000, 7500, 10_000, 12_500, 15_000];
    for (const [i, gap] of gaps.entries()) {
      await tick(gap - 1);
      expect(reads).toBe(i);
      await tick(1);
      expect(reads).toBe(i + 1);
    }
    await tick(0);
    expect(within(dialog).getByText(/Lost connection checking export status/)).toBeInTheDocument();
    await tick(60_000);
    expect(reads).toBe(6);
    answers = [];
    answer('GET', () => json(200, { job_id: 'j1', status: 'failed', format: 'zip', error: 'Out of paper' }));
    fireEvent.click(within(dialog).getByRole('button', { name: 'Check again' }));
    await tick(400);
    await tick(0);
    expect(within(dialog).getByRole('alert')).toHaveTextContent('Export failed — Out of paper');
    answer('POST', () => json(202, { job_id: 'j2', status: 'queued' }));
    fireEvent.click(within(dialog).getByRole('button', { name: 'Retry export' }));
    await tick(0);
    within(dialog).getByText('Export queued…');
    expect(posts.at(-1)).toEqual({ document_ids: [4, 9], format: 'zip' });
  });

  it('shows the reconnecting line from the third failure in a row', async () => {
    answer('POST', () => json(202, { job_id: 'j1' }));
    answer(
      'GET',
      () => json(503, {}),
      () => json(503, {}),
      () => json(503, {}),
      () => json(200, { status: 'working' }),
    );
    const dialog = await openBasket();
    fireEvent.click(within(dialog).getByRole('button', { name: 'PDF binder' }));
    await tick(400 + 5000 + 7500);
    expect(
      within(dialog).getByText('Reconnecting — export still running on the server…'),
    ).toBeInTheDocument();
    await tick(10_000);
    expect(within(dialog).getByText('Assembling export…')).toBeInTheDocument();
  });

  it('stops after its time budget on a job that stays unfinished, saying it runs on', async () => {
    answer('POST', () => json(202, { job_id: 'j1' }));
    answer('GET', () => json(200, { status: 'working' }));
    const dialog = await openBasket();
    fireEvent.click(within(dialog).getByRole('button', { name: 'PDF binder' }));
    await tick(POLL_BUDGET_MS + 5000);
    expect(
      within(dialog).getByText(/taking longer than usual — it keeps running on the server/),
    ).toBeInTheDocument();
    const count = reads;
    await tick(60_000);
    expect(reads).toBe(count);
  });

  it.each<[string, () => Response, string]>([
    ['a missing service', () => json(404, { detail: 'Not Found' }), 'Export service not deployed yet.'],
    ['a specific 404', () => json(404, { detail: 'Case 12 has no documents' }), 'Case 12 has no documents'],
    ['a refusal', () => json(422, { detail: { message: 'Too many exhibits' } }), 'Too many exhibits'],
    ['a bare failure', () => json(500, {}), 'Exhibit export error: 500'],
  ])('tells %s on starting', async (_, failure, text) => {
    answer('POST', failure);
    const dialog = await openBasket();
    fireEvent.click(within(dialog).getByRole('button', { name: 'PDF binder' }));
    await tick(0);
    expect(within(dialog).getByText(text)).toBeInTheDocument();
  });

  it('shows a result answered at once without polling, and keeps the job when cleared', async () => {
    answer('POST', () => json(200, { status: 'completed', exhibits: [{}], share_url: 'http://x/s' }));
    const dialog = await openBasket();
    fireEvent.click(within(dialog).getByRole('button', { name: 'PDF binder' }));
    await tick(0);
    expect(within(dialog).getByText('Export ready — 1 exhibit.')).toBeInTheDocument();
    await tick(5000);
    expect(reads).toBe(0);
    fireEvent.click(within(dialog).getByRole('button', { name: 'Clear all' }));
    expect(screen.getByRole('button', { name: 'Exhibits (empty)' })).toHaveFocus();
  });

  it('resumes a running job when reopened', async () => {
    answer('POST', () => json(202, { job_id: 'j1' }));
    answer('GET', () => json(200, { status: 'working' }));
    let dialog = await openBasket();
    fireEvent.click(within(dialog).getByRole('button', { name: 'PDF binder' }));
    await tick(0);
    within(dialog).getByText('Export queued…');
    fireEvent.click(within(dialog).getByRole('button', { name: 'Close exhibit basket' }));
    fireEvent.click(screen.getByRole('button', { name: 'Exhibits (2)' }));
    await tick(0);
    dialog = screen.getByRole('dialog', { name: 'Exhibit basket' });
    await tick(400);
    await tick(0);
    expect(within(dialog).getByText('Assembling export…')).toBeInTheDocument();
  });
});

describe('the exhibit toggle', () => {
  it('marks a document without opening its row, and hides from read-only users', () => {
    const row = vi.fn();
    const { rerender } = render(
      <div onClick={row}>
        <ExhibitToggle caseId={12} docId={4} />
      </div>,
    );
    fireEvent.click(screen.getByRole('button', { name: 'Add to exhibits' }));
    expect(screen.getByRole('button', { name: 'Remove from exhibits' })).toHaveAttribute(
      'aria-pressed',
      'true',
    );
    expect(useExhibitStore.getState().basketFor(12)).toEqual([4]);
    expect(row).not.toHaveBeenCalled();
    vi.mocked(useAccessRole).mockReturnValue({ readOnly: true, roleLoading: false });
    rerender(<ExhibitToggle caseId={12} docId={4} />);
    expect(screen.queryByRole('button')).toBeNull();
  });
});
