import { pulseCursor } from './pulseCursor';

const change = (label: string, at: string) => ({
  kind: 'document_added',
  at,
  document_id: 5,
  snapshot_id: null,
  label,
});

const pulse = {
  case_id: 7,
  snapshot: { available: true, has_snapshot: true, id: 3, version: 2, created_at: '2026-11-01', is_stale: 0 },
  projection_freshness: [
    { projection: 'liability_facts', rows: 4, last_built_at: null, latest_assertion_at: null, stale: false },
    { projection: 'medical_chronology', rows: 0, stale: undefined },
  ],
  recent_changes: [change('Bill of particulars.pdf', '2026-11-02'), change('Photo 01.jpg', '2026-11-03')],
  recent_documents: [
    { id: 5, filename: 'Photo 01.jpg', document_type: 'photograph', created_at: '2026-11-03' },
  ],
};

describe('pulseCursor', () => {
  it('writes the four members in order, missing values as null and flags as booleans', () => {
    const cursor = JSON.parse(pulseCursor({ case_id: 7, snapshot: { is_stale: 'yes' } })!);
    expect(Object.keys(cursor)).toEqual(['changes', 'documents', 'snapshot', 'projections']);
    expect(cursor.snapshot).toEqual([null, null, null, null, null, null, null, true]);
    expect(JSON.parse(pulseCursor(pulse)!).projections).toContain(
      JSON.stringify(['medical_chronology', 0, null, null, false]),
    );
  });

  it.each<[string, unknown]>([
    ['changes in another order', { ...pulse, recent_changes: [...pulse.recent_changes].reverse() }],
    [
      'projections in another order',
      { ...pulse, projection_freshness: [...pulse.projection_freshness].reverse() },
    ],
    ['a falsy is_stale of another kind', { ...pulse, snapshot: { ...pulse.snapshot, is_stale: false } }],
    ['fields the cursor does not read', { ...pulse, case_id: 8, extra: 1 }],
  ])('is the same for %s', (_, other) => {
    expect(pulseCursor(other)).toBe(pulseCursor(pulse));
  });

  it.each<[string, unknown]>([
    [
      'one more change',
      { ...pulse, recent_changes: [...pulse.recent_changes, change('Deposition.pdf', '2026-11-04')] },
    ],
    ['a snapshot gone stale', { ...pulse, snapshot: { ...pulse.snapshot, is_stale: true } }],
    [
      'a projection rebuilt',
      { ...pulse, projection_freshness: [{ ...pulse.projection_freshness[0], rows: 5 }] },
    ],
    [
      'a renamed document',
      { ...pulse, recent_documents: [{ ...pulse.recent_documents[0], filename: 'x.pdf' }] },
    ],
  ])('differs for %s', (_, other) => {
    expect(pulseCursor(other)).not.toBe(pulseCursor(pulse));
  });

  it('counts members that are not lists as empty, and a snapshot that is no object as an empty one', () => {
    expect(pulseCursor({ recent_changes: 'x', snapshot: [1], projection_freshness: null })).toBe(
      pulseCursor({}),
    );
  });

  it.each([null, 'pulse', [pulse], 7])('gives no cursor for %j', (value) => {
    expect(pulseCursor(value)).toBeNull();
  });
});
