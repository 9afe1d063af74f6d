// A document's operational state, as the backend reports it, and the authoritative counts of
// documents per state of a case or of the portfolio.

export const OPERATIONAL_STATES = Object.freeze([
  'complete',
  'active',
  'attention_required',
  'pending_runnable',
  'accepted_terminal',
] as const);

export type OperationalState = (typeof OPERATIONAL_STATES)[number];

type Tone = 'green' | 'blue' | 'red' | 'amber' | 'neutral';

const TONE_CLASSES: Readonly<Record<Tone, string>> = Object.freeze({
  green: 'bg-granted/10 text-granted',
  blue: 'bg-accent-soft text-accent',
  red: 'bg-denied-soft text-denied',
  amber: 'bg-partial/10 text-partial',
  neutral: 'bg-bg-muted text-ink-700',
});

export const OPERATIONAL_STATE_DISPLAY: Readonly<
  Record<OperationalState, Readonly<{ label: string; tone: Tone }>>
> = Object.freeze({
  complete: Object.freeze({ label: 'Intelligence current', tone: 'green' }),
  active: Object.freeze({ label: 'Processing', tone: 'blue' }),
  attention_required: Object.freeze({ label: 'Needs attention', tone: 'red' }),
  pending_runnable: Object.freeze({ label: 'Ready for intelligence', tone: 'amber' }),
  accepted_terminal: Object.freeze({ label: 'No intelligence needed', tone: 'neutral' }),
});

export function isOperationalState(value: unknown): value is OperationalState {
  return typeof value === 'string' && (OPERATIONAL_STATES as readonly string[]).includes(value);
}

export interface OperationalStateBadge {
  label: string;
  className: string;
}

/** The badge of one of the five states; null for anything else. */
export function operationalStateBadge(state: unknown): OperationalStateBadge | null {
  if (!isOperationalState(state)) return null;
  const { label, tone } = OPERATIONAL_STATE_DISPLAY[state];
  return { label, className: TONE_CLASSES[tone] };
}

/** The backend's authoritative document counts of a case or of the portfolio. */
export interface CanonicalTruth {
  received_total?: number | null;
  operational_buckets?: Partial<Record<OperationalState, number | null>> | null;
}

export interface CanonicalCounts {
  receivedTotal: number;
  buckets: Record<OperationalState, number>;
}

/** A count as a number (numeric text converts); anything missing or non-numeric counts as 0. */
export function toCount(value: unknown): number {
  const n =
    typeof value === 'number' ? value : typeof value === 'string' && value.trim() ? Number(value) : NaN;
  return Number.isFinite(n) ? n : 0;
}

/** The counts with every missing or malformed one read as 0. */
export function canonicalCounts(truth: unknown): CanonicalCounts {
  const record = truth && typeof truth === 'object' ? (truth as CanonicalTruth) : {};
  const buckets =
    record.operational_buckets && typeof record.operational_buckets === 'object'
      ? record.operational_buckets
      : {};
  return {
    receivedTotal: toCount(record.received_total),
    buckets: Object.fromEntries(
      OPERATIONAL_STATES.map((state) => [state, toCount(buckets[state])]),
    ) as Record<OperationalState, number>,
  };
}
