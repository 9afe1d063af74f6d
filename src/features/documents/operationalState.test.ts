import { canonicalCounts, operationalStateBadge } from './operationalState';

describe('operationalStateBadge', () => {
  it.each([
    ['complete', 'Intelligence current', 'text-granted'],
    ['active', 'Processing', 'text-accent'],
    ['attention_required', 'Needs attention', 'text-denied'],
    ['pending_runnable', 'Ready for intelligence', 'text-partial'],
    ['accepted_terminal', 'No intelligence needed', 'text-ink-700'],
  ])('%s reads "%s"', (state, label, tone) => {
    const badge = operationalStateBadge(state);
    expect(badge?.label).toBe(label);
    expect(badge?.className).toContain(tone);
  });

  it.each([['completed'], [''], [null], [undefined], ['toString'], ['constructor'], [7]])(
    '%j is no operational state',
    (value) => {
      expect(operationalStateBadge(value)).toBeNull();
    },
  );
});

describe('canonicalCounts', () => {
  it('reads every missing or malformed count as 0', () => {
    expect(
      canonicalCounts({
        received_total: 12,
        operational_buckets: { complete: 9, active: 'x', pending_runnable: null },
      }),
    ).toEqual({
      receivedTotal: 12,
      buckets: { complete: 9, active: 0, attention_required: 0, pending_runnable: 0, accepted_terminal: 0 },
    });
    expect(canonicalCounts(null).receivedTotal).toBe(0);
    expect(canonicalCounts({ operational_buckets: [] }).buckets.complete).toBe(0);
  });
});
