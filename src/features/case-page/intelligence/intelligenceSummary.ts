// What the sidecar's intelligence panel reads from the case record, and its update button's text.
import type { CaseRecord } from '../../cases';
import { parseDateOnly } from '../../../lib/format';
import { isRecord } from '../../../lib/records';

export interface IntelligenceSummary {
  count: number | null;
  lastAnalyzed: string | null;
  hasBriefing: boolean;
  /** Anything analysed or briefed at all. */
  hasIntelligence: boolean;
}

const filledText = (value: unknown) => (typeof value === 'string' && value.trim() !== '' ? value : null);

export function intelligenceSummary(record: CaseRecord | null | undefined): IntelligenceSummary {
  const intelligence = isRecord(record?.document_intelligence) ? record.document_intelligence : null;
  const count =
    typeof intelligence?.count === 'number' && Number.isFinite(intelligence.count)
      ? intelligence.count
      : null;
  const lastAnalyzed = filledText(intelligence?.last_analyzed_at) ?? filledText(intelligence?.updated_at);
  const hasBriefing = isRecord(record?.case_briefing);
  return {
    count,
    lastAnalyzed,
    hasBriefing,
    hasIntelligence: count !== null || lastAnalyzed !== null || hasBriefing,
  };
}

export interface UpdateState {
  updating: boolean;
  busy: boolean;
  failed: boolean;
}

export function intelligenceButtonText({ updating, busy, failed }: UpdateState): string {
  if (updating) return 'Updating intelligence…';
  if (busy) return 'Case processing in progress';
  if (failed) return 'Retry intelligence';
  return 'Update intelligence';
}

/** The day in the user's own locale, abbreviated month; null when it is no date. */
export function analyzedDay(value: string | null, locale?: string): string | null {
  if (value === null) return null;
  const date = parseDateOnly(value) ?? new Date(value);
  if (Number.isNaN(date.getTime())) return null;
  return date.toLocaleDateString(locale, { month: 'short', day: 'numeric', year: 'numeric' });
}
