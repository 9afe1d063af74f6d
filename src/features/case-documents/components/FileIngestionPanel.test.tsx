import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { showToast } from '../../../components/toast';
import { useAccessRole } from '../../auth';
import {
  dismissQueuedDocument,
  getCaseFailures,
  getCaseIntegrity,
  getCaseIntegrityBreakdown,
  retryCaseFailed,
  retryQueuedDocument,
  type CaseFailures,
  type CaseIntegrity,
  type IntegrityBreakdown,
} from '../../pipeline';
import { FileIngestionPanel } from './FileIngestionPanel';

vi.mock('../../auth', async (original) => ({
  ...(await original<typeof import('../../auth')>()),
  useAccessRole: vi.fn(),
}));
vi.mock('../../pipeline', async (original) => ({
  ...(await original<typeof import('../../pipeline')>()),
  getCaseIntegrity: vi.fn(),
  getCaseIntegrityBreakdown: vi.fn(),
  getCaseFailures: vi.fn(),
  retryQueuedDocument: vi.fn(),
  retryCaseFailed: vi.fn(),
  dismissQueuedDocument: vi.fn(),
}));
vi.mock('../../../components/toast', () => ({ showToast: vi.fn() }));

const integrity = (fields: Partial<CaseIntegrity> = {}): CaseIntegrity => ({
  received: 6,
  processed: 3,
  processing: 0,
  failed: 2,
  unaccounted: 0,
  junk: 1,
  dismissed: 0,
  skipped: 0,
  last_activity: '2026-11-27T15:00:00Z',
  ...fields,
});
const failures: CaseFailures = {
  failures: [
    { document_id: 11, filename: 'Scan.pdf', kind: 'file', reason: 'no text', retry_count: 1 },
    { document_id: 12, filename: 'Broken.pdf', kind: 'file', reason: 'damaged', retry_count: 5 },
  ],
  junk: [{ document_id: 13, filename: 'fax.pdf', reason: 'No usable content', detail: 'Blank pages' }],
  skips: [],
  dismissed: [],
};

function panel() {
  const client = new QueryClient();
  const onOpenDoc = vi.fn();
  render(
    <QueryClientProvider client={client}>
      <FileIngestionPanel caseId="21" refreshKey={6} docs={[{ document_id: 13 }]} onOpenDoc={onOpenDoc} />
    </QueryClientProvider>,
  );
  return { onOpenDoc };
}

const strip = () => screen.getByRole('button', { name: /^Show file ingestion details/ });
const flush = () => act(() => vi.advanceTimersByTimeAsync(0));
const reads = () => vi.mocked(getCaseIntegrity).mock.calls.length;

beforeEach(() => {
  vi.clearAllMocks();
  vi.useFakeTimers();
  vi.mocked(useAccessRole).mockReturnValue({ readOnly: false, roleLoading: false });
  vi.mocked(getCaseIntegrity).mockResolvedValue(integrity());
  vi.mocked(getCaseIntegrityBreakdown).mockResolvedValue(null);
  vi.mocked(getCaseFailures).mockResolvedValue(failures);
});
afterEach(() => vi.useRealTimers());

describe('the counts', () => {
  it.each<[string, CaseIntegrity | Error]>([
    ['nothing received', integrity({ received: 0, failed: 3 })],
    ['a failed read', new Error('Integrity error: 500')],
  ])('show nothing for %s', async (_case, answer) => {
    if (answer instanceof Error) vi.mocked(getCaseIntegrity).mockRejectedValue(answer);
    else vi.mocked(getCaseIntegrity).mockResolvedValue(answer);
    panel();
    await flush();
    expect(screen.queryByRole('region', { name: 'File ingestion' })).toBeNull();
  });

  it('are read again every 15 s while files process, and say so when they stop after ten minutes', async () => {
    vi.mocked(getCaseIntegrity).mockResolvedValue(integrity({ processing: 2, failed: 0, junk: 0 }));
    panel();
    await flush();
    expect(screen.getByRole('region', { name: 'File ingestion' })).toHaveTextContent('· 2 processing');
    expect(reads()).toBe(1);
    await act(() => vi.advanceTimersByTimeAsync(14_999));
    expect(reads()).toBe(1);
    await act(() => vi.advanceTimersByTimeAsync(1));
    expect(reads()).toBe(2);
    await act(() => vi.advanceTimersByTimeAsync(15_000 * 40));
    expect(reads()).toBe(40);
    expect(screen.getByRole('status')).toHaveTextContent('Counts stopped refreshing after 10 minutes.');

    fireEvent.click(screen.getByRole('button', { name: 'Refresh counts' }));
    await flush();
    expect(reads()).toBe(41);
    expect(screen.queryByRole('status')).toBeNull();
    await act(() => vi.advanceTimersByTimeAsync(15_000));
    expect(reads()).toBe(42);
  });

  it('follow a bulk retry until nothing is left to retry, even when nothing processes', async () => {
    const recovery = (retryable: number): IntegrityBreakdown => ({ recovery: { retryable } });
    vi.mocked(getCaseIntegrityBreakdown).mockResolvedValue(recovery(2));
    vi.mocked(retryCaseFailed).mockResolvedValue({ queued: 4, already_running: false });
    panel();
    await flush();
    fireEvent.click(strip());
    await flush();
    fireEvent.click(screen.getByRole('button', { name: 'Retry eligible' }));
    await flush();
    expect(showToast).toHaveBeenCalledWith(
      'success',
      '4 failed documents queued for durable retry — counts update as it runs',
    );
    const afterStart = reads();
    await act(() => vi.advanceTimersByTimeAsync(15_000 * 3));
    expect(reads()).toBe(afterStart + 3);
    // Each reading brings the open lists up to date too.
    expect(vi.mocked(getCaseFailures).mock.calls.length).toBeGreaterThanOrEqual(4);

    vi.mocked(getCaseIntegrityBreakdown).mockResolvedValue(recovery(0));
    await act(() => vi.advanceTimersByTimeAsync(15_000));
    const settled = reads();
    await act(() => vi.advanceTimersByTimeAsync(15_000 * 4));
    expect(reads()).toBe(settled);
  });
});

describe('the review', () => {
  it('arms one "Dismiss" or "Discard" at a time and discards on the second click', async () => {
    vi.mocked(dismissQueuedDocument).mockResolvedValue({ ok: true });
    panel();
    await flush();
    fireEvent.click(strip());
    await flush();
    const failed = screen.getByRole('list', { name: 'Failed documents' });
    const junk = screen.getByRole('list', { name: 'Junk documents' });
    fireEvent.click(within(failed).getByRole('button', { name: 'Dismiss' }));
    expect(within(failed).getByRole('button', { name: 'Confirm dismiss' })).toBeInTheDocument();
    fireEvent.click(within(junk).getByRole('button', { name: 'Discard' }));
    expect(within(failed).getByRole('button', { name: 'Dismiss' })).toBeInTheDocument();
    expect(dismissQueuedDocument).not.toHaveBeenCalled();

    fireEvent.click(within(junk).getByRole('button', { name: 'Confirm discard' }));
    await flush();
    expect(dismissQueuedDocument).toHaveBeenCalledExactlyOnceWith(13);
    expect(showToast).toHaveBeenCalledWith('success', 'Document #13 discarded');
    expect(within(junk).getByRole('button', { name: 'Discard' })).toBeInTheDocument();
  });

  it('retries one document, announcing only a started retry as started', async () => {
    let started!: (answer: { ok: true; status: string }) => void;
    vi.mocked(retryQueuedDocument)
      .mockReturnValueOnce(new Promise((resolve) => (started = resolve)))
      .mockResolvedValueOnce({ ok: false, status: 'needs_decision' })
      .mockRejectedValueOnce(new Error('Retry error: 502'));
    panel();
    await flush();
    fireEvent.click(strip());
    await flush();
    const failed = () => within(screen.getByRole('list', { name: 'Failed documents' }));
    const retry = () => failed().getByRole('button', { name: 'Retry' });
    fireEvent.click(retry());
    fireEvent.click(retry());
    await act(() => vi.advanceTimersByTimeAsync(1));
    expect(failed().getByRole('button', { name: 'Retrying…' })).toBeDisabled();
    started({ ok: true, status: 'reprocessing' });
    await flush();
    expect(showToast).toHaveBeenLastCalledWith('success', 'Document #11 retry started');
    fireEvent.click(retry());
    await flush();
    expect(showToast).toHaveBeenLastCalledWith('error', 'Document #11 reached its retry limit');
    fireEvent.click(
      within(screen.getByRole('list', { name: 'Junk documents' })).getByRole('button', { name: 'Keep' }),
    );
    await flush();
    expect(showToast).toHaveBeenLastCalledWith('error', 'Retry failed: Retry error: 502');
    expect(retryQueuedDocument).toHaveBeenLastCalledWith(13);
  });

  it('lists the first 50 of 120 skipped files and counts the rest', async () => {
    const skips = Array.from({ length: 120 }, (_, i) => ({
      document_id: 100 + i,
      filename: `photo ${i}.jpg`,
      reason: 'photo',
    }));
    vi.mocked(getCaseFailures).mockResolvedValue({ ...failures, skips });
    panel();
    await flush();
    fireEvent.click(strip());
    await flush();
    fireEvent.click(screen.getByRole('button', { name: /120 skipped/ }));
    const list = screen.getByRole('list', { name: 'Skipped documents' });
    expect(within(list).getAllByRole('listitem')).toHaveLength(51);
    expect(list).toHaveTextContent('…and 70 more');
  });

  it('shows the failed read of the lists in their place', async () => {
    vi.mocked(getCaseFailures).mockRejectedValue(new Error('Failures error: 503'));
    panel();
    await flush();
    fireEvent.click(strip());
    await flush();
    expect(screen.getByRole('alert')).toHaveTextContent('Failures error: 503');
    expect(screen.queryByRole('list', { name: 'Failed documents' })).toBeNull();
  });

  it('offers a viewer the junk to view but no action', async () => {
    vi.mocked(useAccessRole).mockReturnValue({ readOnly: true, roleLoading: false });
    const { onOpenDoc } = panel();
    await flush();
    fireEvent.click(strip());
    await flush();
    const region = screen.getByRole('region', { name: 'File ingestion' });
    expect(
      within(region)
        .getAllByRole('button')
        .map((b) => b.textContent),
    ).toEqual([expect.stringContaining('File ingestion'), 'View']);
    fireEvent.click(within(region).getByRole('button', { name: 'View' }));
    expect(onOpenDoc).toHaveBeenCalledWith(13);
  });
});
