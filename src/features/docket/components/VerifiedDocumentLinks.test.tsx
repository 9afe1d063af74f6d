import { QueryClientProvider } from '@tanstack/react-query';
import { fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { queryClient } from '../../../lib/queryClient';
import { deferred } from '../../../test/deferred';
import { jsonAnswer, stubFetch } from '../../../test/fetchStub';
import { useAccessRole } from '../../auth';
import type { DocketLinkCandidate } from '../links';
import { VerifiedDocumentLinks } from './VerifiedDocumentLinks';

vi.mock('../../auth', async (original) => ({
  ...(await original<typeof import('../../auth')>()),
  useAccessRole: vi.fn(),
}));

// Case 7's docket links as the backend answers them: each gets the entry of its path and the
// body sent; a rejection is a refusal with its message as the detail.
const reconcile = vi.fn<() => Promise<unknown>>();
const link = vi.fn<(entryId: number, body: { document_id: number }) => Promise<unknown>>();
const decline = vi.fn<(entryId: number, body: unknown) => Promise<unknown>>();
const unlink = vi.fn<(entryId: number) => Promise<unknown>>();

beforeEach(() =>
  stubFetch(async (input, init) => {
    const path = new URL(String(input)).pathname;
    const [, entry, action] =
      /^\/api\/cases\/7\/docket\/(?:reconcile|(\d+)\/(link|decline|unlink))$/.exec(path) ?? [];
    const body = init?.body === undefined ? undefined : JSON.parse(String(init.body));
    const answer =
      action === 'link'
        ? link(Number(entry), body)
        : action === 'decline'
          ? decline(Number(entry), body)
          : action === 'unlink'
            ? unlink(Number(entry))
            : path.endsWith('/reconcile')
              ? reconcile()
              : Promise.reject(new Error('Not here'));
    return answer.then(
      (value) => jsonAnswer(200, value),
      (refusal: Error) => jsonAnswer(409, { detail: refusal.message }),
    );
  }),
);
afterEach(() => vi.unstubAllGlobals());

const answer = {
  document_id: 100,
  document_filename: 'Verified Answer.pdf',
  document_type: 'verified_answer',
  document_date: '2024-03-05',
  docket_number: 7,
  docket_title: 'VERIFIED ANSWER',
  docket_filed_date: '2024-03-05',
  tier: 'doc_number',
  signals: ['NYSCEF document number on the file stamp'],
};
const row = (entryId: number, fields: Partial<DocketLinkCandidate> = {}): DocketLinkCandidate => ({
  ...answer,
  docket_entry_id: entryId,
  candidate_key: `${entryId}:${fields.document_id ?? answer.document_id}`,
  ...fields,
});

let onLinked: ReturnType<typeof vi.fn<(answer?: unknown) => void>>;

function panel(candidateCount: number | null = null) {
  return render(
    <VerifiedDocumentLinks
      caseId={7}
      autoLoad={false}
      candidateCount={candidateCount}
      onOpenDocument={() => {}}
      onLinked={onLinked}
    />,
    // The page's own cache, which the reconcile calls keep their answers in.
    {
      wrapper: ({ children }) => <QueryClientProvider client={queryClient}>{children}</QueryClientProvider>,
    },
  );
}

async function loadWith(candidates: DocketLinkCandidate[]) {
  reconcile.mockResolvedValueOnce({ case_id: 7, candidates });
  panel();
  fireEvent.click(screen.getByRole('button', { name: 'Check verified links' }));
  await screen.findByRole('region', { name: 'Verified documents already in this case' });
  await waitFor(() =>
    expect(screen.getAllByRole('button', { name: 'Link' })).toHaveLength(candidates.length),
  );
}

const candidateRow = (title: string) => screen.getByText(title).closest('li')!;
const button = (name: string, within_: HTMLElement = document.body) =>
  within(within_).getByRole('button', { name });

beforeEach(() => {
  vi.mocked(useAccessRole).mockReturnValue({ readOnly: false, roleLoading: false });
  onLinked = vi.fn();
  for (const mock of [reconcile, link, decline, unlink]) mock.mockReset();
  queryClient.clear();
});

describe('the closed panel', () => {
  it.each([
    [4, '4 candidate matches — review'],
    [1, '1 candidate match — review'],
    [0, 'Check verified links'],
    [null, 'Check verified links'],
  ])('with a cached count of %s offers %s', (count, label) => {
    panel(count);
    expect(screen.getByRole('button', { name: label })).toBeInTheDocument();
    expect(reconcile).not.toHaveBeenCalled();
  });

  it('is not there for a read-only user', () => {
    vi.mocked(useAccessRole).mockReturnValue({ readOnly: true, roleLoading: false });
    const { container } = panel(3);
    expect(container).toBeEmptyDOMElement();
  });

  it('says why the check failed, and checks again', async () => {
    reconcile.mockRejectedValueOnce(new Error('Docket reconcile error: 503'));
    panel();
    fireEvent.click(button('Check verified links'));
    await screen.findByText('Could not check links: Docket reconcile error: 503');
    reconcile.mockResolvedValueOnce({ candidates: [] });
    fireEvent.click(button('Re-check'));
    await screen.findByText('No unlinked docket rows match a document already in this case.');
  });
});

describe('linking', () => {
  it('tries a row the backend calls stale once more against its reloaded twin', async () => {
    await loadWith([row(11)]);
    link.mockRejectedValueOnce(new Error('This docket row no longer exists'));
    reconcile.mockResolvedValueOnce({ candidates: [row(19)] });
    link.mockResolvedValueOnce({ docket_entry_id: 19, document_id: 100, linked: true });
    fireEvent.click(button('Link', candidateRow('VERIFIED ANSWER')));
    await screen.findByText('No unlinked docket rows match a document already in this case.');
    // The reload asked the backend, though the answer in hand was fresh.
    expect(reconcile).toHaveBeenCalledTimes(2);
    expect(link.mock.calls.map((call) => call[0])).toEqual([11, 19]);
    expect(onLinked).toHaveBeenCalledWith({ docket_entry_id: 19, document_id: 100, linked: true });
  });

  it.each([
    ['a second refusal', 'This docket row no longer exists', 2],
    ['a refusal that is not about a stale row', 'document_id must name a document of this case', 1],
  ])('shows the message of %s', async (_, message, attempts) => {
    await loadWith([row(11)]);
    link.mockRejectedValue(new Error(message));
    reconcile.mockResolvedValue({ candidates: [row(19)] });
    fireEvent.click(button('Link', candidateRow('VERIFIED ANSWER')));
    expect(await screen.findByRole('alert')).toHaveTextContent(message);
    expect(link).toHaveBeenCalledTimes(attempts);
    expect(reconcile).toHaveBeenCalledTimes(attempts);
    expect(onLinked).not.toHaveBeenCalled();
  });

  it('links a whole group, and every verified match after a confirmation', async () => {
    await loadWith([
      row(11),
      row(12, { docket_title: 'AMENDED ANSWER', docket_number: 8 }),
      row(13, { docket_title: 'ANSWER TO CROSS-CLAIMS', docket_number: 9 }),
      row(14, { document_id: 200, docket_title: 'NOTE OF ISSUE', docket_number: 20 }),
    ]);
    expect(button('Link all 3 rows')).toBeEnabled();
    fireEvent.click(button('Link all 4 verified'));
    const dialog = screen.getByRole('dialog', { name: 'Link all 4 docket entries?' });
    expect(dialog).toHaveTextContent('This links 4 entries one at a time');
    link.mockImplementation(async (entryId) => ({ docket_entry_id: entryId, linked: true }));
    reconcile.mockResolvedValueOnce({
      candidates: [row(11), row(12), row(13), row(14, { document_id: 200 })],
    });
    fireEvent.click(within(dialog).getByRole('button', { name: 'Link 4 entries' }));
    await screen.findByText('No unlinked docket rows match a document already in this case.');
    expect(link.mock.calls.map((call) => [call[0], call[1].document_id])).toEqual([
      [11, 100],
      [12, 100],
      [13, 100],
      [14, 200],
    ]);
    expect(onLinked).toHaveBeenCalledTimes(4);
  });

  it.each([
    ['one group of two rows', [row(11), row(12, { docket_number: 8 })], false],
    ['a single row', [row(11)], false],
    ['two groups of one row each', [row(11), row(14, { document_id: 200 })], true],
  ])('with %s offers a panel-wide link: %s', async (_, candidates, offered) => {
    await loadWith(candidates);
    expect(screen.queryByRole('button', { name: /^Link all \d+ verified$/ }) !== null).toBe(offered);
  });
});

describe('side by side', () => {
  it('keeps each row’s own busy state while another row’s request runs', async () => {
    await loadWith([
      row(11),
      row(14, { document_id: 200, docket_title: 'NOTE OF ISSUE', docket_number: 20 }),
    ]);
    const linking = deferred<unknown>();
    const declining = deferred<unknown>();
    link.mockReturnValueOnce(linking.promise as never);
    decline.mockReturnValueOnce(declining.promise as never);
    const answerRow = candidateRow('VERIFIED ANSWER');
    const noteRow = candidateRow('NOTE OF ISSUE');
    fireEvent.click(button('Link', answerRow));
    fireEvent.click(button('Decline', noteRow));
    await waitFor(() => expect(button('Link', answerRow)).toBeDisabled());
    expect(button('Decline', noteRow)).toBeDisabled();
    expect(button('Link all 2 verified')).toBeDisabled();

    linking.resolve({ docket_entry_id: 11, linked: true });
    await screen.findByText('Existing document #200');
    await expect.poll(() => screen.queryByText('VERIFIED ANSWER')).toBeNull();
    // The decline still runs, and still shows so.
    expect(button('Decline', candidateRow('NOTE OF ISSUE'))).toBeDisabled();
    expect(candidateRow('NOTE OF ISSUE').querySelector('.animate-spin')).not.toBeNull();
    declining.resolve({ declined: true });
    await screen.findByText('No unlinked docket rows match a document already in this case.');
  });

  it('reloads the list when a decline meets a stale row', async () => {
    await loadWith([row(11)]);
    decline.mockRejectedValueOnce(new Error('Docket entry not found'));
    reconcile.mockResolvedValueOnce({
      candidates: [row(19, { docket_title: 'VERIFIED ANSWER (renumbered)' })],
    });
    fireEvent.click(button('Decline', candidateRow('VERIFIED ANSWER')));
    await screen.findByText('VERIFIED ANSWER (renumbered)');
    expect(screen.queryByRole('alert')).toBeNull();
  });
});
