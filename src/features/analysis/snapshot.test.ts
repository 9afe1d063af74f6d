import {
  currentLawLine,
  entryText,
  exclusionText,
  factCitation,
  factSourceLabel,
  factTriple,
  freshnessNote,
  isSnapshotBoundToCase,
  judgeSnapshots,
  lawEntries,
  rationaleOf,
  reviewDisplay,
  shortDigest,
  snapshotFreshness,
  type SealedSnapshot,
} from './snapshot';

const bound = (id: number, extra: Partial<SealedSnapshot> = {}): SealedSnapshot => ({
  id,
  case_id: '42',
  application_payload: { case_id: '42' },
  superseded_by_id: null,
  ...extra,
});

describe('review and freshness badges', () => {
  it.each([
    ['approved', null, 'Approved', 'good', 'current'],
    ['unreviewed', null, 'Unreviewed', 'warning', 'unverified'],
    ['needs_revision', null, 'Needs revision', 'warning', 'current'],
    ['rejected', null, 'Rejected', 'bad', 'current'],
    ['approval_expired_or_stale', null, 'Approval expired/stale', 'warning', 'current'],
    ['live_projection_unavailable', null, 'Live projection unavailable', 'warning', 'unverified'],
    // A state the client does not know vouches for nothing.
    ['awaiting_partner_signoff', null, 'Unreviewed', 'warning', 'unverified'],
    [undefined, null, 'Unreviewed', 'warning', 'unverified'],
    ['approved', '2026-11-02T10:00:00Z', 'Approved', 'good', 'stale'],
    ['unreviewed', '2026-11-02T10:00:00Z', 'Unreviewed', 'warning', 'stale'],
  ])('%s, stale at %s: %s (%s) and %s', (state, staleAt, label, tone, freshness) => {
    const snapshot = bound(1, { review_state: state, stale_at: staleAt });
    expect(reviewDisplay(snapshot.review_state)).toEqual({ label, tone });
    expect(snapshotFreshness(snapshot)).toBe(freshness);
  });

  it.each([
    [{ stale_at: '2026-11-02', stale_reason: 'New deposition.' }, 'New deposition.'],
    [{ stale_at: '2026-11-02' }, 'Marked stale by newer case material.'],
    [
      { review_state: 'unreviewed' },
      'The live projection could not be validated — currency is unknown, not confirmed.',
    ],
    [{ review_state: 'approved' }, null],
  ])('notes the freshness of %j', (fields, expected) => {
    expect(freshnessNote(bound(1, fields))).toBe(expected);
  });
});

describe('binding to the case', () => {
  it.each([
    [bound(1), true],
    [bound(1, { case_id: 42 }), false],
    [bound(1, { case_id: '042' }), false],
    [bound(1, { application_payload: { case_id: '43' } }), false],
    [bound(1, { application_payload: null }), false],
    [null, false],
    ['42', false],
  ])('%j is bound to case 42: %s', (snapshot, expected) => {
    expect(isSnapshotBoundToCase(snapshot, 42)).toBe(expected);
  });

  it.each([
    [
      'the newer of two',
      [bound(1, { superseded_by_id: 2 }), bound(2)],
      { kind: 'loaded', snapshot: bound(2) },
    ],
    [
      'none when all are superseded',
      [1, 2, 3].map((id) => bound(id, { superseded_by_id: id + 1 })),
      { kind: 'loaded', snapshot: null },
    ],
    ['none from an empty list', [], { kind: 'loaded', snapshot: null }],
    [
      'a failure when one names another case, superseded or not',
      [bound(2), bound(1, { superseded_by_id: 2, application_payload: { case_id: '7' } })],
      { kind: 'failed' },
    ],
  ])('shows %s', (_, snapshots, expected) => {
    expect(judgeSnapshots({ available: true, snapshots }, 42)).toEqual(expected);
  });

  it('tells a runtime that is not provisioned apart', () => {
    expect(judgeSnapshots({ available: false, snapshots: [] }, 42)).toEqual({ kind: 'unavailable' });
  });
});

describe('sealed facts', () => {
  const fact = {
    fact_ref: 'f-1',
    document_id: 12,
    verbatim_quote: 'the plank gave way',
    locator: {
      page_number: 14,
      char_start: 220,
      char_end: 410,
      citation_text: 'Complaint, p. 14',
      rendition: 'ocr',
    },
  };

  it('opens with the quote as quote, passage and snippet, and its exact place', () => {
    expect(factCitation(fact, 12)).toEqual({
      document_id: 12,
      quote: 'the plank gave way',
      passage: 'the plank gave way',
      snippet: 'the plank gave way',
      page: 14,
      citation_text: 'Complaint, p. 14',
      source_locator: {
        page_start: 14,
        char_start: 220,
        char_end: 410,
        citation_text: 'Complaint, p. 14',
        source_artifact_id: null,
        rendition: 'ocr',
        segment_index: null,
        region: null,
      },
    });
    expect(factCitation({ fact_ref: 'f-2' }, 3)).toMatchObject({
      quote: null,
      page: null,
      citation_text: null,
    });
  });

  it.each([
    [fact.locator, 'Doc #12 p.14 · chars 220–410'],
    [{ page_number: 3, char_start: 5 }, 'Doc #12 p.3'],
    [{ char_start: 0, char_end: 9 }, 'Doc #12 · chars 0–9'],
    [null, 'Doc #12'],
  ])('labels the source at %j as %j', (locator, label) => {
    expect(factSourceLabel(12, locator)).toBe(label);
  });

  it.each([
    [
      { subject: 'Defendants', predicate: 'failed to furnish', object_text: 'devices' },
      'Defendants failed to furnish devices',
    ],
    [{ predicate: 'fell' }, 'fell'],
    [{ object_text: 'devices' }, null],
  ])('reads the triple of %j as %j', (parts, expected) => {
    expect(factTriple(parts)).toBe(expected);
  });
});

describe('rationales', () => {
  it.each([
    ['Pleaded device failure.', { kind: 'attorney', text: 'Pleaded device failure.' }],
    ['  ', null],
    [
      { method: 'bm25', matched_tokens: ['plank', 'scaffold'], lexical_score: 0.41237 },
      {
        kind: 'retrieval',
        text: 'Retrieval candidate (bm25; matched: plank, scaffold; lexical 0.412) — not an attorney explanation.',
      },
    ],
    [
      { matched_tokens: [], lexical_score: 'high' },
      { kind: 'retrieval', text: 'Retrieval candidate (unknown method) — not an attorney explanation.' },
    ],
    [42, null],
    [null, null],
  ])('%j reads %j', (rationale, expected) => {
    expect(rationaleOf(rationale)).toEqual(expected);
  });
});

describe('memo texts', () => {
  it.each([
    ['text', ['description'], 'text'],
    [{ description: 'Accounts differ.' }, ['description'], 'Accounts differ.'],
    [{ step: 'Obtain the plan' }, ['description', 'step'], 'Obtain the plan'],
    [{ gap_id: 'g-1' }, ['gap_id'], 'g-1'],
    [{ other: 1 }, ['description'], '{"other":1}'],
  ])('an entry %j reads %j', (entry, fields, expected) => {
    expect(entryText(entry, fields)).toBe(expected);
  });

  it('names a review exclusion by its edge and decision', () => {
    expect(exclusionText({ edge_id: 'e-5', decision: 'excluded' })).toBe('e-5 — excluded');
  });

  it.each([
    [
      'requires_attorney_official_source_receipt',
      'Current-law status: attorney official-source receipt required.',
    ],
    ['current_as_of_sealing', 'Current-law status: current as of sealing.'],
    [undefined, 'Current-law status: unavailable in this snapshot — treat as unverified.'],
  ])('a current-law status %j reads %j', (status, line) => {
    expect(currentLawLine(status)).toBe(line);
  });

  it.each([
    ['sha256:abcdefghijklmnopqrstuvwxyz', 19, 'sha256:abcdefghijkl…'],
    [null, 23, '—'],
  ])('shortens %j to %i characters', (digest, length, expected) => {
    expect(shortDigest(digest, length)).toBe(expected);
  });
});

describe('the law of a snapshot', () => {
  const withAuthorities = (authorities: unknown[], refs = ['a']): SealedSnapshot => ({
    memo_projection: { law: { authority_refs: refs } },
    source_index: { authorities: authorities as never },
  });

  it.each([
    [
      'an available source at a web address',
      {
        official_reporter_citation: '13 N.Y.3d 599',
        official_source_status: 'available',
        official_source_uri: 'https://r.example/599',
      },
      'Runner, 13 N.Y.3d 599',
      { kind: 'available', link: { label: 'official source', href: 'https://r.example/599' } },
    ],
    [
      'an available source whose address runs script',
      { official_source_status: 'available', official_source_uri: 'javascript:alert(1)' },
      'Runner, 13 N.Y.3d 599 (2009)',
      { kind: 'available', link: { label: 'official source', href: null } },
    ],
    [
      'a gap with its code, check and catalog',
      {
        official_source_status: 'gap',
        official_source_gap: {
          code: 'not_in_online_reporter',
          checked_at: '2026-11-20',
          catalog_uri: 'data:text/html,x',
        },
      },
      'Runner, 13 N.Y.3d 599 (2009)',
      {
        kind: 'gap',
        reason: 'not in online reporter',
        checkedAt: '2026-11-20',
        catalog: { label: 'official catalog', href: null },
      },
    ],
    [
      'a gap without details',
      { official_source_status: 'gap' },
      'Runner, 13 N.Y.3d 599 (2009)',
      { kind: 'gap', reason: 'no online official source', checkedAt: null, catalog: null },
    ],
    [
      'another status',
      { official_source_status: 'pending' },
      'Runner, 13 N.Y.3d 599 (2009)',
      { kind: 'other', status: 'pending' },
    ],
  ])('%s', (_, binding, name, source) => {
    const snapshot = withAuthorities([
      {
        selection_key: 'a',
        caption: 'Runner',
        citation: '13 N.Y.3d 599 (2009)',
        official_source_binding: binding,
      },
    ]);
    expect(lawEntries(snapshot)).toEqual([{ key: 'a', name, source }]);
  });

  it('names an authority missing from the index by its key', () => {
    expect(lawEntries(withAuthorities([], ['runner-v-nyse']))).toEqual([
      { key: 'runner-v-nyse', name: 'runner-v-nyse', source: { kind: 'none' } },
    ]);
    expect(lawEntries({})).toEqual([]);
  });
});
