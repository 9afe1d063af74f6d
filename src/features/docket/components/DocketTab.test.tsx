import { QueryClientProvider } from '@tanstack/react-query';
import { fireEvent, render, screen, within } from '@testing-library/react';
import { queryClient } from '../../../lib/queryClient';
import { useAccessRole } from '../../auth';
import { readDocketRecord, type DocketRecord } from '../model';
import { startedNotice, type AcquisitionNotice } from '../notice';
import { AcquireConfirmDialog } from './AcquireConfirmDialog';
import { DocketAcquisitionNotice } from './DocketAcquisitionNotice';
import DocketTab, { type DocketTabProps } from './DocketTab';

vi.mock('../../auth', async (original) => ({
  ...(await original<typeof import('../../auth')>()),
  useAccessRole: vi.fn(),
}));
vi.mock('../../documents/components', async (original) => ({
  ...(await original<typeof import('../../documents/components')>()),
  DocumentViewer: (props: {
    documentId: number;
    mode: string;
    evidenceCitation?: unknown;
    onClose: () => void;
  }) => (
    <div>
      {`${props.mode} viewer of document ${props.documentId}${props.evidenceCitation ? ' at a citation' : ''}`}
      <button type="button" onClick={props.onClose}>
        Close viewer
      </button>
    </div>
  ),
}));

const record = (fields: Record<string, unknown> = {}): DocketRecord =>
  readDocketRecord({
    case_id: 12,
    nyscef_index_number: '512345/2025',
    last_synced_at: '2026-10-28T14:00:00Z',
    schema_ready: true,
    summary: { total: 3, events: 1, documents: 2, acquired: 1, high_value: 1 },
    refresh: null,
    entries: [
      {
        id: 1,
        entry_kind: 'document',
        document_name: 'SUMMONS AND COMPLAINT',
        linked_document_id: 80,
        acquisition_status: 'acquired',
      },
      { id: 2, entry_kind: 'event', entry_text: 'Preliminary conference held' },
      {
        id: 3,
        entry_kind: 'document',
        document_name: 'VERIFIED ANSWER',
        can_acquire: true,
        source_is_primary: false,
        source_case_number: '512345/2025-A',
        source_caption: 'Rosario v. Atlantic',
      },
    ],
    ...fields,
  })!;

function tab(props: Partial<DocketTabProps> = {}) {
  const all: DocketTabProps = {
    docket: record(),
    loading: false,
    refreshBusy: false,
    readOnly: false,
    pollHealth: 'ok',
    error: null,
    refreshError: null,
    onRefresh: vi.fn(),
    onAcquire: vi.fn(),
    acquiringEntryId: null,
    acquisitionNotice: null,
    onDismissAcquisitionNotice: vi.fn(),
    viewingDoc: null,
    onOpenDocument: vi.fn(),
    onCloseDocument: vi.fn(),
    onDocketChanged: vi.fn(),
    ...props,
  };
  return {
    ...render(<DocketTab {...all} />, {
      // The page's own cache, where the verified links keep their answer.
      wrapper: ({ children }) => <QueryClientProvider client={queryClient}>{children}</QueryClientProvider>,
    }),
    props: all,
  };
}

const refreshButton = () => screen.getByRole('button', { name: /Refresh metadata|Retry refresh/ });
const entryRow = (title: string) => screen.getByText(title).closest('li')!;

beforeEach(() => {
  vi.mocked(useAccessRole).mockReturnValue({ readOnly: false, roleLoading: false });
  sessionStorage.clear();
});

describe('docket tab states', () => {
  it('shows a skeleton while the first load runs', () => {
    tab({ docket: null, loading: true });
    expect(screen.getByRole('status', { name: 'Loading docket…' })).toBeInTheDocument();
  });

  it.each([
    ['Case docket API error: 500', 'Case docket API error: 500'],
    ['', 'The docket endpoint did not return successfully.'],
  ])('tells a failed load with "%s"', (error, text) => {
    tab({ docket: null, error });
    expect(screen.getByRole('alert')).toHaveTextContent(`Docket unavailable${text}`);
  });

  it('shows the heading, the tiles and a row per entry, with what each row offers', () => {
    const { props } = tab();
    expect(screen.getByRole('img', { name: 'UniCourt' })).toHaveAttribute(
      'title',
      'Docket data mirrored from UniCourt',
    );
    expect(screen.getByText('512345/2025', { selector: 'header span' })).toBeInTheDocument();
    const tiles = within(screen.getByText('Docket rows').closest('dl')!).getAllByRole('definition');
    expect(tiles.map((t) => t.textContent)).toEqual(['3', '1', '2', '1', '1']);
    fireEvent.click(within(entryRow('SUMMONS AND COMPLAINT')).getByRole('button', { name: 'Open doc' }));
    expect(props.onOpenDocument).toHaveBeenCalledWith(80);
    expect(within(entryRow('SUMMONS AND COMPLAINT')).getByText('Acquired from UniCourt')).toBeInTheDocument();
    fireEvent.click(within(entryRow('VERIFIED ANSWER')).getByRole('button', { name: 'Acquire' }));
    expect(props.onAcquire).toHaveBeenCalledWith(expect.objectContaining({ id: 3 }));
    expect(within(entryRow('VERIFIED ANSWER')).getByText('Related source 512345/2025-A')).toHaveAttribute(
      'title',
      'Rosario v. Atlantic',
    );
    expect(within(entryRow('Preliminary conference held')).getAllByText('Event only')).toHaveLength(2);
  });

  it('shows a read-only user the documents but no writes', () => {
    tab({ readOnly: true });
    expect(screen.queryByRole('button', { name: /Refresh metadata/ })).toBeNull();
    expect(within(entryRow('VERIFIED ANSWER')).queryByRole('button')).toBeNull();
    expect(
      within(entryRow('SUMMONS AND COMPLAINT')).getByRole('button', { name: 'Open doc' }),
    ).toBeInTheDocument();
  });

  it('shows the open document in the viewer beside the list and closes it', () => {
    const { props } = tab({ viewingDoc: 80 });
    const viewer = screen.getByRole('region', { name: 'Document #80' });
    expect(viewer).toHaveTextContent('panel viewer of document 80');
    expect(screen.getByRole('list', { name: 'Docket entries' })).toBeInTheDocument();
    fireEvent.click(within(viewer).getByRole('button', { name: 'Close viewer' }));
    expect(props.onCloseDocument).toHaveBeenCalled();
  });
});

describe('refresh', () => {
  it.each([
    ['idle', {}, 'Refresh metadata', true],
    ['after a failed refresh', { docket: record({ refresh: { status: 'failed' } }) }, 'Retry refresh', true],
    ['while busy', { refreshBusy: true }, 'Refresh metadata', false],
    ['while busy but halted', { refreshBusy: true, pollHealth: 'halted' as const }, 'Refresh metadata', true],
  ])('offers its button %s', (_, props, label, enabled) => {
    tab(props);
    expect(refreshButton()).toHaveTextContent(label);
    expect(refreshButton().hasAttribute('disabled')).toBe(!enabled);
  });

  it.each([
    ['ok', null],
    ['reconnecting', 'Reconnecting to status updates… The durable workflow is unaffected.'],
    [
      'halted',
      'Status updates paused after repeated connection failures. The durable workflow is unaffected — click Refresh metadata to reconnect.',
    ],
  ] as const)('tells poll health %s', (pollHealth, text) => {
    tab({ pollHealth });
    if (text) expect(screen.getByText(text)).toBeInTheDocument();
    else expect(screen.queryByText(/status updates/i)).toBeNull();
  });

  it.each([
    [
      { status: 'complete' },
      null,
      'Docket metadata is current',
      'The durable workflow is continuing in the background.',
    ],
    [
      { status: 'failed', error: 'UniCourt timed out' },
      null,
      'Metadata refresh needs attention',
      'UniCourt timed out',
    ],
    [
      { status: 'queued', progress_message: 'Waiting for UniCourt' },
      null,
      'Refreshing docket metadata',
      'Waiting for UniCourt',
    ],
    [
      null,
      'Case docket refresh error: 502',
      'Metadata refresh needs attention',
      'Case docket refresh error: 502',
    ],
  ])('sums up the refresh %j (error %s)', (refresh, refreshError, title, text) => {
    tab({ docket: record({ refresh }), refreshError });
    const box = screen.getByText(title).closest('[role="status"]')!;
    expect(box).toHaveTextContent(text);
  });
});

describe('callouts and empty states', () => {
  it('sums up the mirror, with its same-index source', () => {
    tab();
    expect(screen.getByRole('region', { name: 'UniCourt mirror' })).toHaveTextContent(
      '3 mirrored rows from UniCourt: 2 document rows, 1 event-only rows, and 1 acquired into Kestrin. Includes 1 same-index source.',
    );
    expect(screen.getByRole('region', { name: 'Same-index docket source followed' })).toHaveTextContent(
      'This docket includes entries mirrored from 512345/2025-A (Rosario v. Atlantic) because UniCourt has more than one caption/source record for this index.',
    );
  });

  it.each([
    [{ schema_ready: false }, 'Mirror schema pending', false],
    [{ entries: [], summary: null }, 'Docket mirror ready', true],
  ])('for %j shows %s (mirror summary %s)', (fields, title, mirror) => {
    tab({ docket: record(fields) });
    expect(screen.getByText(title)).toBeInTheDocument();
    expect(screen.queryByRole('region', { name: 'UniCourt mirror' }) !== null).toBe(mirror);
    if (mirror)
      expect(screen.getByRole('region', { name: 'UniCourt mirror' })).toHaveTextContent(
        '0 mirrored rows from UniCourt',
      );
  });

  it('keeps a dismissal for the case in this browser tab only', () => {
    const first = tab();
    fireEvent.click(screen.getByRole('button', { name: 'Dismiss UniCourt mirror summary' }));
    expect(screen.queryByRole('region', { name: 'UniCourt mirror' })).toBeNull();
    expect(sessionStorage.getItem('docket-callout-dismissed:mirror:12')).toBe('1');
    first.unmount();

    const again = tab();
    expect(screen.queryByRole('region', { name: 'UniCourt mirror' })).toBeNull();
    again.unmount();
    tab({ docket: record({ case_id: 13 }) });
    expect(screen.getByRole('region', { name: 'UniCourt mirror' })).toBeInTheDocument();
  });
});

describe('acquisition', () => {
  const order = {
    id: 3,
    document_name: 'VERIFIED ANSWER',
    acquisition_mode: 'order',
    document_filed_date: '2024-03-05',
  };

  it.each([
    [order, 'Request UniCourt document?', 'Request document', true],
    [{ ...order, acquisition_mode: 'download' }, 'Acquire UniCourt document?', 'Acquire document', false],
  ])('confirms %j under "%s"', (entry, heading, confirm, courtNote) => {
    const onConfirm = vi.fn();
    render(<AcquireConfirmDialog entry={entry} busy={false} onCancel={() => {}} onConfirm={onConfirm} />);
    const dialog = screen.getByRole('dialog', { name: heading });
    expect(dialog).toHaveTextContent('03/05/2024');
    expect(dialog.textContent?.includes('Court retrieval can take several minutes or longer.')).toBe(
      courtNote,
    );
    fireEvent.keyDown(dialog, { key: 'Escape' });
    fireEvent.click(within(dialog).getByRole('button', { name: confirm }));
    expect(onConfirm).toHaveBeenCalledTimes(1);
    expect(screen.getByRole('dialog')).toBeInTheDocument();
  });

  it.each<[string, AcquisitionNotice, string, boolean]>([
    [
      'complete without a document id',
      { ...startedNotice({ id: 3, document_name: 'VERIFIED ANSWER' }), status: 'complete' },
      'Kestrin stored the PDF and completed document intelligence. It is ready to read and query.',
      true,
    ],
    [
      'complete as a document',
      { ...startedNotice({ id: 3 }), status: 'complete', documentId: 812 },
      'Kestrin stored the PDF as document #812 and completed',
      true,
    ],
    ['working on an order', startedNotice(order), 'UniCourt is retrieving this from the court.', false],
    [
      'working on a download',
      startedNotice({ id: 3 }),
      'Kestrin is downloading, storing, and indexing this document now.',
      false,
    ],
  ])('tells a notice %s', (_, notice, text, dismissable) => {
    render(<DocketAcquisitionNotice notice={notice} onDismiss={() => {}} />);
    expect(screen.getByRole('region')).toHaveTextContent(text);
    expect(screen.queryByRole('button', { name: 'Dismiss' }) !== null).toBe(dismissable);
  });
});
