import { act, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { deferred } from '../../../test/deferred';
import { QueryWrapper } from '../../../test/queryWrapper';
import type { CasePulse } from '../../cases';
import { stubPulse, type PulseAsk } from '../../../test/caseReadStub';
import { MatterPulseCard } from './MatterPulseCard';

// The pulse as the backend answers it, case by case.
const askPulse = vi.fn<PulseAsk>();
beforeEach(() => stubPulse(askPulse));
afterEach(() => vi.unstubAllGlobals());

const pulse: CasePulse = {
  case_id: 7,
  snapshot: { available: true, has_snapshot: true, id: 3, version: 2, created_at: '2026-11-01T12:00:00Z' },
  projection_freshness: [
    {
      projection: 'deposition_intelligence',
      rows: 1,
      last_built_at: '2026-11-02T12:00:00Z',
      latest_assertion_at: '2026-11-05T12:00:00Z',
      stale: true,
    },
    { projection: 'liability_facts', rows: 0 },
  ],
  recent_changes: [
    { kind: 'document_added', at: '2026-11-05T12:00:00Z', document_id: 41, label: 'Site photos.pdf' },
    { kind: 'snapshot_created', at: 'not a date', snapshot_id: 3, label: 'Application snapshot v2' },
    { kind: 'court_rejection', at: null, label: 'Filing bounced' },
  ],
};

async function shown(props: Partial<Parameters<typeof MatterPulseCard>[0]> = {}) {
  const view = render(<MatterPulseCard caseId={7} {...props} />, { wrapper: QueryWrapper });
  await waitFor(() => expect(screen.queryByText('Loading pulse…')).toBeNull());
  return view;
}

beforeEach(() => askPulse.mockReset().mockResolvedValue(pulse));

describe('MatterPulseCard', () => {
  it('shows the snapshot, each projection and the recent changes, with the rows that open something', async () => {
    const onOpenDoc = vi.fn();
    const onOpenModules = vi.fn();
    await shown({ onOpenDoc, onOpenModules });
    expect(screen.getByText('v2 · built Nov 1, 2026')).toBeInTheDocument();
    expect(screen.getByText('1 row · built Nov 2, 2026 · evidence updated Nov 5, 2026')).toBeInTheDocument();
    expect(screen.getByText('deposition intelligence')).toBeInTheDocument();
    expect(screen.getByText('Not built for this case.')).toBeInTheDocument();

    const changes = within(screen.getByRole('list', { name: 'Recent changes' }));
    fireEvent.click(changes.getByRole('button', { name: /Site photos\.pdf/ }));
    expect(onOpenDoc).toHaveBeenCalledWith(41);
    fireEvent.click(changes.getByRole('button', { name: /Snapshot.*Application snapshot v2/ }));
    expect(onOpenModules).toHaveBeenCalledTimes(1);
    // An unknown kind shows as itself and opens nothing; a date that does not parse is left out.
    expect(changes.getAllByRole('button')).toHaveLength(2);
    expect(changes.getByText('court_rejection')).toBeInTheDocument();
    expect(changes.getByRole('button', { name: /Application snapshot v2/ })).toHaveTextContent(
      /^SnapshotApplication snapshot v2$/,
    );
  });

  it.each<[string, CasePulse['snapshot'], string]>([
    ['an inactive store', { available: false }, 'Snapshot store not active in this environment.'],
    ['no snapshot yet', { available: true, has_snapshot: false }, 'No application snapshot yet.'],
    [
      'a stale one without a reason',
      { available: true, has_snapshot: true, is_stale: true },
      'Marked stale by newer case material.',
    ],
    [
      'a stale one with its reason',
      { available: true, has_snapshot: true, is_stale: true, stale_reason: 'New deposition' },
      'New deposition',
    ],
  ])('tells of %s', async (_, snapshot, text) => {
    askPulse.mockResolvedValue({ ...pulse, snapshot });
    await shown();
    expect(screen.getByText(text)).toBeInTheDocument();
  });

  it.each<[string, () => void]>([
    ['an answer about another case', () => askPulse.mockResolvedValue({ ...pulse, case_id: 8 })],
    ['a failed request', () => askPulse.mockRejectedValue(new Error('Case pulse error: 500'))],
  ])('says the pulse is unavailable after %s, and Refresh tries again', async (_, fail) => {
    fail();
    await shown();
    expect(
      screen.getByText('Matter pulse is unavailable right now. The rest of the case is unaffected.'),
    ).toBeInTheDocument();
    const answer = deferred<CasePulse>();
    askPulse.mockReturnValue(answer.promise);
    fireEvent.click(screen.getByRole('button', { name: 'Refresh matter pulse' }));
    await screen.findByText('Loading pulse…');
    await act(async () => answer.resolve(pulse));
    expect(await screen.findByRole('list', { name: 'Recent changes' })).toBeInTheDocument();
  });

  it('reloads once per refresh signal, and not for the signal it was first shown with', async () => {
    const view = await shown({ refreshSignal: { caseId: 7, cursor: 'a', tick: 3 } });
    expect(askPulse).toHaveBeenCalledTimes(1);
    view.rerender(<MatterPulseCard caseId={7} refreshSignal={{ caseId: 7, cursor: 'a', tick: 4 }} />);
    await act(async () => {});
    expect(askPulse).toHaveBeenCalledTimes(1);
    view.rerender(<MatterPulseCard caseId={7} refreshSignal={{ caseId: 7, cursor: 'b', tick: 5 }} />);
    await act(async () => {});
    view.rerender(<MatterPulseCard caseId={7} refreshSignal={{ caseId: 7, cursor: 'b', tick: 6 }} />);
    await act(async () => {});
    expect(askPulse).toHaveBeenCalledTimes(2);
  });
});
