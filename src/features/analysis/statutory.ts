// The statutory analysis of a case: the Labor Law sections it is judged against, how each
// section's evidence state reads, and whether an answer may be shown for the case at all.
import { matchesIdString } from '../../lib/ids';
import { isRecord } from '../../lib/records';
import type { EvidenceCitation } from '../documents';

export interface SupportingPassage {
  passage_id?: string | number | null;
  document_id?: number | string | null;
  citation_text?: string | null;
  verbatim_quote?: string | null;
  [field: string]: unknown;
}

export interface StatutorySectionResult {
  evidence_state?: string | null;
  factual_summary?: string | null;
  explanation?: string | null;
  supporting_passages?: SupportingPassage[] | null;
}

export interface CrossReference {
  topic?: string | null;
  details?: string | null;
}

export interface LaborLawAnalysis {
  case_id?: unknown;
  benchmark_venue?: string | null;
  record_status_summary?: string | null;
  has_triable_fact_issue?: boolean | null;
  element_breakdown?: Record<string, StatutorySectionResult | null> | null;
  cross_references?: CrossReference[] | null;
  section_240_1_result?: { evidence_state?: string | null } | null;
}

export interface StatutorySection {
  key: string;
  label: string;
  subtitle: string;
}

export const STATUTORY_SECTIONS: readonly StatutorySection[] = Object.freeze([
  { key: '240(1)', label: 'NY Labor Law §240(1)', subtitle: 'Elevation Hazard & Safety Device Failure' },
  { key: '240(2)', label: 'NY Labor Law §240(2)', subtitle: 'Staging Safety Railings (>20ft)' },
  { key: '240(3)', label: 'NY Labor Law §240(3)', subtitle: 'Scaffold 4x Load Capacity' },
  { key: '241(6)', label: 'NY Labor Law §241(6)', subtitle: '12 NYCRR 23-1.7(a)(1) Overhead Hazard' },
  {
    key: '200',
    label: 'NY Labor Law §200 / Negligence',
    subtitle: 'Supervisory Control vs Premises Condition',
  },
]);

export type BadgeTone = 'positive' | 'warning' | 'neutral' | 'muted' | 'faint';

export interface EvidenceBadge {
  label: string;
  mark: 'check' | 'alert' | null;
  tone: BadgeTone;
}

export const EVIDENCE_STATE_BADGES: Readonly<Record<string, EvidenceBadge>> = Object.freeze({
  evidence_present: { label: ' Evidence Present', mark: 'check', tone: 'positive' },
  disputed: { label: ' Record Disputed', mark: 'alert', tone: 'warning' },
  insufficient_proof: { label: 'Insufficient Proof', mark: null, tone: 'neutral' },
  not_applicable: { label: 'Not Implicated', mark: null, tone: 'muted' },
});

const PENDING: EvidenceBadge = { label: 'Pending Record Data', mark: null, tone: 'faint' };

export function evidenceBadge(state: unknown): EvidenceBadge {
  return typeof state === 'string' && Object.hasOwn(EVIDENCE_STATE_BADGES, state)
    ? EVIDENCE_STATE_BADGES[state]!
    : PENDING;
}

const text = (value: unknown): string | null =>
  typeof value === 'string' && value.trim() !== '' ? value : null;

export const NOT_BOUND = 'Analysis is not bound to this case.';
export const ANALYSIS_FAILED = 'Failed to load Labor Law analysis';

export type AnalysisResult =
  { kind: 'loaded'; analysis: LaborLawAnalysis | null } | { kind: 'failed'; message: string };

/** An answer is shown only when it names the case by its canonical id text; none is no analysis. */
export function judgeAnalysis(answer: unknown, caseId: number): AnalysisResult {
  if (answer === null || answer === undefined || answer === '') return { kind: 'loaded', analysis: null };
  if (!isRecord(answer) || !matchesIdString(answer.case_id, caseId))
    return { kind: 'failed', message: NOT_BOUND };
  return { kind: 'loaded', analysis: answer as LaborLawAnalysis };
}

/** The section results of an analysis, by key; a missing or malformed entry is no result. */
export function sectionResult(analysis: LaborLawAnalysis, key: string): StatutorySectionResult | null {
  const breakdown = analysis.element_breakdown;
  const result = isRecord(breakdown) ? breakdown[key] : null;
  return isRecord(result) ? (result as StatutorySectionResult) : null;
}

export function expandsSection2401(analysis: LaborLawAnalysis | null): boolean {
  const main = analysis?.section_240_1_result;
  return isRecord(main) && main.evidence_state === 'evidence_present';
}

/**
 * The citation a passage opens with: the passage itself, its quote standing as the quote,
 * passage and snippet the viewer searches for, so the quoted text is highlighted.
 */
export function passageCitation(passage: SupportingPassage): EvidenceCitation {
  const quote = text(passage.verbatim_quote);
  return (quote ? { ...passage, quote, passage: quote, snippet: quote } : { ...passage }) as EvidenceCitation;
}

export function passagesOf(result: StatutorySectionResult | null): SupportingPassage[] {
  const passages = result?.supporting_passages;
  return Array.isArray(passages) ? passages.filter(isRecord) : [];
}

export function crossReferencesOf(analysis: LaborLawAnalysis): CrossReference[] {
  const refs = analysis.cross_references;
  return Array.isArray(refs) ? refs.filter(isRecord) : [];
}

/** What the open section says: its factual summary, else its explanation. */
export function sectionSummary(result: StatutorySectionResult | null): string | null {
  return text(result?.factual_summary) ?? text(result?.explanation);
}

/** The venue under the card's title. */
export function analysisVenue(venueName: unknown, analysis: LaborLawAnalysis): string {
  return text(venueName) ?? text(analysis.benchmark_venue) ?? 'Venue-aware Analysis';
}
