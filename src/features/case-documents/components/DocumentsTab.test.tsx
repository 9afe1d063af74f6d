import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { act, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { ApiError } from '../../../lib/api';
import { giveElementsSize } from '../../../test/elementSize';
import { stubPaintFrames } from '../../../test/paintFrames';
import { useAccessRole } from '../../auth';
import { correctDocumentDate } from '../../cases';
import type { CaseDocument } from '../../documents';
import { useExhibitStore } from '../../exhibits';
import { getCaseIntegrity, retryQueuedDocument } from '../../pipeline';
import DocumentsTab, { type DocumentsTabProps } from './DocumentsTab';

vi.mock('../../auth', async (original) => ({
  ...(await original<typeof import('../../auth')>()),
  useAccessRole: vi.fn(),
}));
vi.mock('../../cases', async (original) => ({
  ...(await original<typeof import('../../cases')>()),
  correctDocumentDate: vi.fn(),
}));
vi.mock('../../pipeline', async (original) => ({
  ...(await original<typeof import('../../pipeline')>()),
  getCaseIntegrity: vi.fn(),
  retryQueuedDocument: vi.fn(),
}));
vi.mock('../../documents/components', async (original) => ({
  ...(await original<typeof import('../../documents/components')>()),
  DocumentViewer: ({ documentId, footerSlot }: { documentId: number; footerSlot?: unknown }) => (
    <div data-testid="viewer">
      viewing {documentId}
      {footerSlot ? ' with its classification' : ''}
    </div>
  ),
  ClassificationSummary: () => null,
}));

const DOCS: CaseDocument[] = [
  {
    document_id: 1,
    filename: 'Verified Complaint.pdf',
    document_type: 'verified_complaint',
    page_count: 0,
    document_date: '2024-01-01',
    created_at: '2024-01-01T10:00:00Z',
  },
  {
    document_id: 2,
    filename: 'Site photo 01.jpg',
    document_type: 'photograph',
    document_date: '2024-02-01',
    created_at: '2024-02-01T10:00:00Z',
  },
  {
    document_id: 3,
    filename: 'Medical Records.pdf',
    document_type: 'medical_record',
    page_count: 12,
    document_date: '2023-05-01',
    created_at: '2024-03-01T10:00:00Z',
  },
  {
    document_id: 4,
    filename: 'Scanned Authorization.pdf',
    text_extracted: false,
    page_count: 2,
    document_date: '2024-04-01',
    created_at: '2024-04-01T10:00:00Z',
  },
];

function tab(props: Partial<DocumentsTabProps> = {}) {
  const all: DocumentsTabProps = {
    caseId: '21',
    docs: DOCS,
    canonicalTruth: null,
    viewingDoc: null,
    evidenceCitation: null,
    view: 'timeline',
    query: '',
    onViewChange: vi.fn(),
    onQueryChange: vi.fn(),
    onHandoff: vi.fn(),
    onOpen: vi.fn(),
    onClose: vi.fn(),
    onCorrected: vi.fn(),
    ...props,
  };
  const client = new QueryClient();
  const view = (p: DocumentsTabProps) => (
    <QueryClientProvider client={client}>
      <DocumentsTab {...p} />
    </QueryClientProvider>
  );
  const rendered = render(view(all));
  return {
    props: all,
    rerender: (next: Partial<DocumentsTabProps>) => rendered.rerender(view({ ...all, ...next })),
  };
}

const row = (id: number) => document.querySelector<HTMLElement>(`[data-document-row="${id}"]`)!;
const toolbar = () => within(screen.getByRole('toolbar', { name: 'Document selection' }));
const check = (id: number) =>
  fireEvent.click(screen.getByRole('checkbox', { name: `Select document ${id}` }));

beforeEach(() => {
  vi.clearAllMocks();
  giveElementsSize(900, 58);
  vi.mocked(useAccessRole).mockReturnValue({ readOnly: false, roleLoading: false });
  vi.mocked(getCaseIntegrity).mockRejectedValue(new Error('Integrity error: 404'));
});

describe('selection', () => {
  it('keeps a selection the search hides, removes only the visible part, and hands over in list order', () => {
    const { props, rerender } = tab();
    check(3);
    check(1);
    expect(toolbar().getByText('2 selected')).toBeInTheDocument();
    fireEvent.click(toolbar().getByRole('button', { name: 'Preview' }));
    expect(props.onHandoff).toHaveBeenLastCalledWith('preview', [1, 3], { view: 'timeline', query: '' });

    rerender({ query: 'medical' });
    expect(toolbar().getByText('2 selected')).toBeInTheDocument();
    fireEvent.click(toolbar().getByRole('button', { name: 'Remove matching' }));
    expect(toolbar().getByText('1 selected')).toBeInTheDocument();
    fireEvent.click(toolbar().getByRole('button', { name: 'Ask Velbrook' }));
    expect(props.onHandoff).toHaveBeenLastCalledWith('ask', [1], { view: 'timeline', query: 'medical' });
  });

  it('forgets a document that leaves the case', () => {
    const { props, rerender } = tab();
    check(2);
    check(4);
    rerender({ docs: DOCS.filter((d) => d.document_id !== 2) });
    fireEvent.click(toolbar().getByRole('button', { name: 'Open correspondence' }));
    expect(props.onHandoff).toHaveBeenCalledWith('corr', [4], expect.anything());
  });
});

describe('date correction', () => {
  const open = (id: number) =>
    fireEvent.click(within(row(id)).getByRole('button', { name: 'Set document date' }));

  it('shows the saved date at once, before the case is read again, and gives the focus back', async () => {
    vi.mocked(correctDocumentDate).mockResolvedValue({});
    const { props } = tab();
    open(1);
    const dialog = screen.getByRole('dialog', { name: 'Correct document date' });
    const input = within(dialog).getByLabelText('Document date');
    expect(input).toHaveFocus();
    expect(input).toHaveValue('2024-01-01');
    fireEvent.change(input, { target: { value: '' } });
    expect(within(dialog).getByRole('button', { name: 'Save date' })).toBeDisabled();
    fireEvent.change(input, { target: { value: '2022-11-30' } });
    await act(async () => fireEvent.click(within(dialog).getByRole('button', { name: 'Save date' })));
    expect(correctDocumentDate).toHaveBeenCalledWith('21', 1, '2022-11-30');
    expect(props.onCorrected).toHaveBeenCalledOnce();
    expect(screen.queryByRole('dialog')).toBeNull();
    // Dated now, so the timeline lists it first, before the medical records of 2023.
    const dated = screen
      .getAllByRole('listitem')
      .map((item) => item.querySelector('[data-document-row]')?.getAttribute('data-document-row'));
    expect(dated.slice(0, 2)).toEqual(['1', '3']);
    expect(within(row(1)).getByText('11/30/2022')).toBeInTheDocument();
    expect(within(row(1)).getByRole('button', { name: 'Set document date' })).toHaveFocus();
  });

  it.each([
    [
      'a 404 says the service is not there yet, and nothing changed',
      new ApiError('Document date update error: 404', 404),
      'Date correction isn’t available yet. The document was not changed.',
    ],
    [
      'any other failure keeps the dialog with its message',
      new ApiError('document_date must be a date', 422),
      'document_date must be a date',
    ],
  ])('%s', async (_case, error, text) => {
    vi.mocked(correctDocumentDate).mockRejectedValue(error);
    const { props } = tab();
    open(3);
    const dialog = screen.getByRole('dialog', { name: 'Correct document date' });
    fireEvent.change(within(dialog).getByLabelText('Document date'), { target: { value: '2020-01-02' } });
    fireEvent.click(within(dialog).getByRole('button', { name: 'Save date' }));
    await waitFor(() => expect(dialog).toHaveTextContent(text));
    expect(props.onCorrected).not.toHaveBeenCalled();
    expect(within(row(3)).getByText('05/01/2023')).toBeInTheDocument();
    if (error.status === 404) expect(within(dialog).getByRole('button', { name: 'Close' })).toHaveFocus();
    else expect(within(dialog).getByRole('button', { name: 'Save date' })).toBeEnabled();
  });
});

describe('reprocess', () => {
  it.each([
    [{ ok: true, status: 'reprocessing' }, 'OCR retried ✓ — refresh to see result', null],
    [{ ok: false, status: 'not_implemented' }, 'retry failed', 'Reprocess unavailable — re-upload required'],
    [{ status: 'dismissed', detail: 'Dismissed before' }, 'retry failed', 'Dismissed before'],
  ])('answered %j shows "%s"', async (answer, shown, reason) => {
    vi.mocked(retryQueuedDocument).mockResolvedValue(answer);
    tab();
    const button = within(row(4)).getByRole('button', { name: 'Reprocess' });
    await act(async () => fireEvent.click(button));
    expect(retryQueuedDocument).toHaveBeenCalledExactlyOnceWith(4);
    const note = within(row(4)).getByText(shown);
    if (reason) expect(note).toHaveAttribute('title', reason);
    else expect(within(row(4)).queryByRole('button', { name: 'Reprocess' })).toBeNull();
  });
});

describe('the table', () => {
  it('sorts by a clicked column, flips on a second click, and puts missing pages before none', () => {
    tab({ view: 'list' });
    const order = () =>
      screen
        .getAllByRole('row')
        .slice(1)
        .map((r) => within(r).queryAllByRole('checkbox')[0]?.getAttribute('aria-label'));
    expect(order()).toEqual(['4', '3', '2', '1'].map((id) => `Select document ${id}`));
    const pages = screen.getByRole('button', { name: 'Pages' });
    fireEvent.click(pages);
    expect(pages.closest('th')).toHaveAttribute('aria-sort', 'ascending');
    expect(order()).toEqual(['2', '1', '4', '3'].map((id) => `Select document ${id}`));
    fireEvent.click(screen.getByRole('button', { name: 'Pages ↑' }));
    expect(screen.getByRole('button', { name: 'Pages ↓' }).closest('th')).toHaveAttribute(
      'aria-sort',
      'descending',
    );
    expect(order()).toEqual(['3', '4', '1', '2'].map((id) => `Select document ${id}`));
  });
});

describe('views and the viewer', () => {
  it('opens folders, all of them while searching', () => {
    const { rerender } = tab({ view: 'folders' });
    expect(row(3)).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: /Medical Records/ }));
    expect(row(3)).not.toBeNull();
    rerender({ query: 'pdf' });
    expect([1, 3, 4].map((id) => row(id) !== null)).toEqual([true, true, true]);
    expect(screen.getByText('3 of 4')).toBeInTheDocument();
    rerender({ query: 'nothing like it' });
    expect(screen.getByText('No documents match “nothing like it”')).toBeInTheDocument();
  });

  it('filters from the field in the frame after its echo, hands the text to the address after that, and follows an address it did not write', async () => {
    const paint = stubPaintFrames();
    try {
      const { props, rerender } = tab();
      const shown = () => [1, 2, 3, 4].filter((id) => row(id) !== null);
      fireEvent.change(screen.getByRole('searchbox', { name: 'Search documents' }), {
        target: { value: 'pdf' },
      });
      expect(shown()).toEqual([1, 2, 3, 4]);
      await paint.runFrame();
      await paint.runTasksAfterPaint();
      expect(shown()).toEqual([1, 3, 4]);
      expect(screen.getByText('3 of 4')).toBeInTheDocument();
      expect(props.onQueryChange).not.toHaveBeenCalled();
      await paint.runFrame();
      await paint.runTasksAfterPaint();
      expect(props.onQueryChange).toHaveBeenCalledExactlyOnceWith('pdf');
      // The address catching up changes nothing; one it did not write (back, a hand-off) stands.
      rerender({ query: 'pdf' });
      expect(shown()).toEqual([1, 3, 4]);
      rerender({ query: 'nothing like it' });
      expect(screen.getByText('No documents match “nothing like it”')).toBeInTheDocument();
      expect(screen.getByRole('searchbox', { name: 'Search documents' })).toHaveValue('nothing like it');
    } finally {
      vi.unstubAllGlobals();
    }
  });

  it('follows the scrolling of a long list it opened with', async () => {
    const many: CaseDocument[] = Array.from({ length: 300 }, (_, i) => ({
      document_id: i + 1,
      filename: `Record ${i + 1}.pdf`,
      page_count: 1,
      document_date: '2024-01-01',
      created_at: '2024-01-01T10:00:00Z',
    }));
    tab({ docs: many, view: 'timeline' });
    const column = screen.getByRole('region', { name: 'Case documents' });
    const drawn = () =>
      [...screen.getByRole('list', { name: 'Document timeline' }).querySelectorAll('[data-index]')].map(
        (item) => Number(item.getAttribute('data-index')),
      );
    expect(Math.max(...drawn())).toBeLessThan(40);
    Object.defineProperty(column, 'scrollTop', { configurable: true, value: 200 * 58 });
    await act(async () => {
      fireEvent.scroll(column);
    });
    expect(Math.max(...drawn())).toBeGreaterThan(200);
  });

  it('shows the open document beside the list, or alone in reading mode', () => {
    const { rerender } = tab({ viewingDoc: 3 });
    expect(screen.getByTestId('viewer')).toHaveTextContent('viewing 3 with its classification');
    expect(row(3)).toHaveAttribute('aria-current', 'true');
    fireEvent.click(screen.getByRole('button', { name: 'Reading' }));
    expect(screen.queryByRole('toolbar', { name: 'Document selection' })).toBeNull();
    rerender({ viewingDoc: null });
    expect(screen.getByRole('toolbar', { name: 'Document selection' })).toBeInTheDocument();
    rerender({ viewingDoc: 99 });
    expect(screen.queryByRole('toolbar', { name: 'Document selection' })).toBeNull();
    expect(screen.getByTestId('viewer')).toHaveTextContent(/^viewing 99$/);
    fireEvent.click(screen.getByRole('button', { name: 'Split' }));
    expect(screen.getByRole('toolbar', { name: 'Document selection' })).toBeInTheDocument();
  });

  it('gives a viewer no write control', () => {
    vi.mocked(useAccessRole).mockReturnValue({ readOnly: true, roleLoading: false });
    const { rerender } = tab();
    check(1);
    expect(screen.queryByRole('button', { name: 'Set document date' })).toBeNull();
    expect(screen.queryByRole('button', { name: 'Reprocess' })).toBeNull();
    expect(screen.queryByRole('button', { name: 'Add to exhibits' })).toBeNull();
    expect(toolbar().queryByRole('button', { name: 'Ask Velbrook' })).toBeNull();
    expect(toolbar().getByRole('button', { name: 'Preview' })).toBeInTheDocument();
    expect(screen.queryByRole('region', { name: 'Upload documents' })).toBeNull();
    rerender({ view: 'intake' });
    expect(screen.queryByRole('heading', { name: 'Add a folder to this case' })).toBeNull();
  });

  it('offers a writer uploads in the lists and the folder intake, locked to the case, in its view', () => {
    const { rerender } = tab();
    expect(screen.getByRole('region', { name: 'Upload documents' })).toBeInTheDocument();
    rerender({ view: 'intake' });
    expect(screen.getByRole('heading', { name: 'Add a folder to this case' })).toBeInTheDocument();
    expect(screen.queryByRole('region', { name: 'Upload documents' })).toBeNull();
    expect(screen.queryByRole('searchbox', { name: 'Search documents' })).toBeNull();
  });

  it("puts a row's document in the case's exhibit basket and takes it out, without opening it", () => {
    useExhibitStore.getState().clearBasket('21');
    const { props } = tab();
    fireEvent.click(within(row(3)).getByRole('button', { name: 'Add to exhibits' }));
    expect(useExhibitStore.getState().basketFor('21')).toEqual([3]);
    const marked = within(row(3)).getByRole('button', { name: 'Remove from exhibits' });
    expect(marked).toHaveAttribute('aria-pressed', 'true');
    expect(within(row(1)).getByRole('button', { name: 'Add to exhibits' })).toBeInTheDocument();
    fireEvent.click(marked);
    expect(useExhibitStore.getState().basketFor('21')).toEqual([]);
    expect(props.onOpen).not.toHaveBeenCalled();
  });

  it('says when the case has no documents', () => {
    tab({ docs: null });
    expect(screen.getByText('No documents')).toBeInTheDocument();
  });
});
