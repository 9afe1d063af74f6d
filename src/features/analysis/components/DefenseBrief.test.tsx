import { render, screen, within } from '@testing-library/react';
import { QueryWrapper } from '../../../test/queryWrapper';
import userEvent from '@testing-library/user-event';
import type { RefreshSignal } from '../../../lib/refreshSignal';
import { jsonAnswer, stubFetch } from '../../../test/fetchStub';
import type { SnapshotsResult } from '../api';
import type { SealedSnapshot } from '../snapshot';
import { DefenseBrief } from './DefenseBrief';

// The snapshots as the backend answers them: a runtime not provisioned answers 503.
const ask = vi.fn<(caseId: number) => Promise<SnapshotsResult>>();
beforeEach(() =>
  stubFetch(async (input) => {
    const [, caseId] =
      /^\/api\/cases\/(\d+)\/labor-law-analysis\/snapshots$/.exec(new URL(String(input)).pathname) ?? [];
    const { available, snapshots } = await ask(Number(caseId));
    return available
      ? jsonAnswer(200, snapshots)
      : jsonAnswer(503, { detail: 'Snapshot runtime not active' });
  }),
);
afterEach(() => vi.unstubAllGlobals());
const onOpenSource = vi.fn();

const FACT = {
  fact_ref: 'f-1',
  document_id: 127,
  verbatim_quote: 'the plank gave way',
  locator: { page_number: 14, char_start: 220, char_end: 410, citation_text: 'Complaint, p. 14' },
  subject: 'The plank',
  predicate: 'gave way',
  review_state: 'approved',
};

function snapshot(extra: Partial<SealedSnapshot> = {}): SealedSnapshot {
  return {
    id: 2,
    case_id: '12',
    application_payload: { case_id: '12' },
    superseded_by_id: null,
    snapshot_version: 2,
    snapshot_digest: 'sha256:0123456789abcdefghijklmnop',
    created_at: '2026-11-02T15:00:00Z',
    review_state: 'approved',
    memo_projection: {
      conclusion: { statement: 'A triable issue exists.' },
      applications: [
        {
          edge_id: 'e-1',
          proposition: 'The device failed.',
          fact_ref: 'f-1',
          authority_refs: ['runner'],
          direction: 'supports_plaintiff',
          confidence: 0.816,
          rationale: 'Pleaded device failure.',
        },
      ],
      counterapplications: [{ edge_id: 'e-2', proposition: 'A witness saw otherwise.', fact_ref: 'f-2' }],
      unresolved: {
        included_edges: [{ edge_id: 'e-3', proposition: 'Tie-off available.', fact_ref: 'f-9' }],
      },
      law: {
        authority_refs: ['runner', 'blake'],
        current_law_status: 'requires_attorney_official_source_receipt',
      },
    },
    source_index: {
      facts: [FACT, { fact_ref: 'f-2', document_id: 'ACC-REPORT', verbatim_quote: 'witnesses saw' }],
      authorities: [
        {
          selection_key: 'runner',
          caption: 'Runner',
          official_source_binding: {
            official_reporter_citation: '13 N.Y.3d 599',
            official_source_status: 'available',
            official_source_uri: 'https://reporter.example.gov/599',
          },
        },
        {
          selection_key: 'blake',
          caption: 'Blake',
          citation: '1 N.Y.3d 280',
          official_source_binding: {
            official_source_status: 'available',
            official_source_uri: 'javascript:alert(1)',
          },
        },
      ],
    },
    citation_validation: { valid: true, validated_edge_count: 3, validated_fact_ref_count: 2, errors: [] },
    ...extra,
  };
}

const answer = (snapshots: unknown[]): SnapshotsResult => ({ available: true, snapshots });

function show(refreshSignal: RefreshSignal | null = null) {
  const view = render(
    <DefenseBrief caseId={12} onOpenSource={onOpenSource} refreshSignal={refreshSignal} />,
    {
      wrapper: QueryWrapper,
    },
  );
  return {
    signal: (next: RefreshSignal) =>
      view.rerender(<DefenseBrief caseId={12} onOpenSource={onOpenSource} refreshSignal={next} />),
  };
}

const panel = () => screen.getByRole('region', { name: 'Sealed application snapshot' });

beforeEach(() => {
  ask.mockReset();
  onOpenSource.mockReset();
});

describe('the current snapshot', () => {
  it('shows its header, edges, law and verification', async () => {
    ask.mockResolvedValue(
      answer([snapshot(), snapshot({ id: 1, snapshot_version: 1, superseded_by_id: 2 })]),
    );
    show();
    await screen.findByText('Defense Brief — Application snapshot v2');
    const text = panel().textContent!;
    for (const part of [
      'Approved',
      'Current',
      'sha256:0123456789ab…',
      'sealed Nov 2, 2026',
      'A triable issue exists.',
      '“the plank gave way”',
      'The plank gave way · fact: approved',
      'confidence 82%',
      'Attorney rationale: Pleaded device failure.',
      'source recorded, not resolvable',
      'Sealed fact reference f-9 is not present in the source index.',
      'Current-law status: attorney official-source receipt required.',
      ' citations validated',
      '3 edges',
      '2 fact refs',
    ])
      expect(text).toContain(part);
    expect(text).not.toContain('authority refs');
    const law = within(screen.getByRole('region', { name: 'Law' }));
    expect(law.getByRole('link', { name: 'official source' }).getAttribute('href')).toBe(
      'https://reporter.example.gov/599',
    );
    // The script address shows as words only.
    expect(law.getAllByText('official source')).toHaveLength(2);
    expect(law.getAllByRole('link')).toHaveLength(1);
  });

  it('opens a sealed fact in the viewer with its quote and place', async () => {
    ask.mockResolvedValue(answer([snapshot()]));
    const user = userEvent.setup();
    show();
    await user.click(await screen.findByRole('button', { name: 'Doc #127 p.14 · chars 220–410' }));
    expect(onOpenSource).toHaveBeenCalledWith(
      127,
      expect.objectContaining({
        document_id: 127,
        quote: 'the plank gave way',
        passage: 'the plank gave way',
        snippet: 'the plank gave way',
        page: 14,
      }),
    );
  });

  it.each([
    ['unreviewed', null, ['Unreviewed', 'Freshness unverified', 'currency is unknown, not confirmed']],
    ['awaiting_partner_signoff', null, ['Unreviewed', 'Freshness unverified']],
    ['approved', '2026-11-20T00:00:00Z', ['Approved', 'Stale', 'Marked stale by newer case material.']],
  ])('with review state %s, stale at %s, reads %j', async (review_state, stale_at, parts) => {
    ask.mockResolvedValue(answer([snapshot({ review_state, stale_at })]));
    show();
    await screen.findByText(/Application snapshot v2/);
    for (const part of parts) expect(panel().textContent).toContain(part);
    expect(panel().textContent).not.toMatch(/\bCurrent\b(?!-law)/);
  });
});

describe('what the panel shows instead', () => {
  it.each([
    [
      'a runtime that is not provisioned',
      { available: false, snapshots: [] },
      'The snapshot runtime is not active in this environment.',
    ],
    [
      'only superseded snapshots',
      answer([snapshot({ superseded_by_id: 3 })]),
      'No sealed application snapshot exists for this case yet.',
    ],
    [
      'one snapshot naming another case',
      answer([snapshot(), snapshot({ id: 1, superseded_by_id: 2, application_payload: { case_id: '13' } })]),
      'The sealed snapshot could not be verified for this case.',
    ],
  ])('for %s', async (_, result, text) => {
    ask.mockResolvedValue(result);
    show();
    await screen.findByText(text);
    expect(screen.queryByText(/Application snapshot v/)).toBeNull();
  });

  it('tries again from the Refresh button after a failure, and acknowledges nothing', async () => {
    ask.mockRejectedValueOnce(new Error('Snapshot read error: 500'));
    const user = userEvent.setup();
    show();
    await screen.findByText('The sealed snapshot could not be verified for this case.');
    ask.mockResolvedValue(answer([snapshot()]));
    await user.click(screen.getByRole('button', { name: 'Refresh sealed snapshot' }));
    await screen.findByText('Defense Brief — Application snapshot v2');
    expect(ask).toHaveBeenCalledTimes(2);
  });

  it('counts an unprovisioned runtime as handled for the refresh signal', async () => {
    ask.mockResolvedValue({ available: false, snapshots: [] });
    const view = show({ caseId: 12, cursor: 'a', tick: 1 });
    await screen.findByText('The snapshot runtime is not active in this environment.');
    view.signal({ caseId: 12, cursor: 'a', tick: 2 });
    view.signal({ caseId: 12, cursor: 'b', tick: 3 });
    await screen.findByText('The snapshot runtime is not active in this environment.');
    expect(ask).toHaveBeenCalledTimes(2);
  });
});
