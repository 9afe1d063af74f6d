// What the case rail shows of each case in the list.
import type { CaseSummary } from '../cases';

export interface CaseCountLabel {
  text: string;
  /** Nothing on file yet: shown in the "partial" colour. */
  awaiting: boolean;
  title: string | null;
}

function count(value: unknown): number | null {
  return typeof value === 'number' && Number.isFinite(value) ? value : null;
}

export function caseCountLabel(summary: CaseSummary): CaseCountLabel {
  const docs = count(summary.doc_count) ?? 0;
  const docket = count(summary.docket_entry_count) ?? count(summary.last_docket_count) ?? 0;
  if (docs === 0 && docket === 0) {
    const firm = summary.defense_firm || null;
    return { text: 'Awaiting records', awaiting: true, title: firm ? `Awaiting records — ${firm}` : null };
  }
  if (docket > docs) return { text: `${docs} acquired · ${docket} docket`, awaiting: false, title: null };
  return { text: `${docs} docs`, awaiting: false, title: null };
}

export function railVenue(summary: CaseSummary): string {
  return summary.county || summary.defense_firm || 'Venue not on file';
}

/** Cases whose caption (else claimant) contains the trimmed filter text, ignoring case. */
export function filterRailCases(cases: readonly CaseSummary[], filter: string): CaseSummary[] {
  const needle = filter.trim().toLowerCase();
  if (!needle) return [...cases];
  return cases.filter((c) => (c.case_caption || c.claimant_name || '').toLowerCase().includes(needle));
}
