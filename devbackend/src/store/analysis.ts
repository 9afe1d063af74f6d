// The statutory analysis of a case, its sealed application snapshots and its insurance
// coverages, built from the case's own documents so that every cited passage really stands
// in a document; and the wrong bindings the test control surface asks for.
import { documentPassages } from '../seed/passages.js';
import { quoteFrom } from '../seed/snapshots.js';
import { caseDocumentRows } from './records.js';
import type { State } from './state.js';
import type { CaseRow, DocumentRow, SnapshotRow } from './types.js';

interface SectionSource {
  key: string;
  pattern: RegExp;
  summary: string;
}

const SECTIONS: SectionSource[] = [
  {
    key: '240(1)',
    pattern: /Defendants failed to furnish[^.]*240\(1\)/,
    summary: 'Elevation-related hazard pleaded; the availability of adequate safety devices is contested.',
  },
  {
    key: '240(2)',
    pattern: /scaffold[^.]*/i,
    summary: 'No evidence yet that the staging stood more than twenty feet above the floor.',
  },
  {
    key: '240(3)',
    pattern: /scaffold[^.]*/i,
    summary: 'Load capacity of the scaffold is not addressed in the record.',
  },
  {
    key: '241(6)',
    pattern: /Defendants violated Labor Law section 241\(6\)[^.]*/,
    summary: 'Industrial Code predicates pleaded; their specificity is the central dispute.',
  },
  {
    key: '200',
    pattern: /supervisory control[^.]*/i,
    summary: 'Supervisory control over the means and methods is denied by the general contractor.',
  },
];

function passage(doc: DocumentRow, pattern: RegExp, n: number) {
  const found = quoteFrom(doc, pattern);
  if (!found) return null;
  return {
    passage_id: `p-${doc.id}-${n}`,
    document_id: doc.id,
    citation_text: `${doc.filename.replace(/\.pdf$/i, '')}, p. ${found.page}`,
    verbatim_quote: found.quote,
    page: found.page,
  };
}

export function laborLawAnalysis(state: State, c: CaseRow) {
  const docs = caseDocumentRows(state, c.id).filter((d) => d.pages?.length);
  const pleaded = new Set(c.labor_law_sections ?? []);
  const answered = docs.some((d) => d.document_type === 'verified_answer');
  const breakdown: Record<string, unknown> = {};
  SECTIONS.forEach((section, index) => {
    const passages = docs
      .map((doc) => passage(doc, section.pattern, index + 1))
      .filter((p) => p !== null)
      .slice(0, 3);
    const state = !pleaded.has(section.key)
      ? 'not_applicable'
      : passages.length === 0
        ? 'insufficient_proof'
        : answered
          ? 'disputed'
          : 'evidence_present';
    breakdown[section.key] = {
      evidence_state: state,
      factual_summary: state === 'not_applicable' ? 'Not pleaded in this case.' : section.summary,
      supporting_passages: state === 'not_applicable' ? [] : passages,
    };
  });
  const main = breakdown['240(1)'] as { evidence_state: string };
  return {
    case_id: String(c.id),
    benchmark_venue: c.county ? `${c.county} Supreme Court` : c.court,
    record_status_summary: `${docs.length} documents with text reviewed; ${pleaded.size} Labor Law sections pleaded.`,
    has_triable_fact_issue:
      main.evidence_state === 'disputed' ? true : main.evidence_state === 'evidence_present' ? false : null,
    element_breakdown: breakdown,
    cross_references: [
      {
        topic: 'Sole proximate cause',
        details: 'Blake v. Neighborhood Hous. Servs. of N.Y. City, 1 N.Y.3d 280 (2003).',
      },
      {
        topic: 'Industrial Code specificity',
        details: 'Ross v. Curtis-Palmer Hydro-Elec. Co., 81 N.Y.2d 494 (1993).',
      },
    ],
    section_240_1_result: { evidence_state: main.evidence_state },
  };
}

/** The analysis as answered: bound to its case by id text, unless the control surface says otherwise. */
export function analysisAnswer(state: State, c: CaseRow) {
  const analysis: Record<string, unknown> = laborLawAnalysis(state, c);
  const binding = state.analysisBindings[c.id]?.analysis;
  if (binding === 'number') analysis.case_id = c.id;
  if (binding === 'padded') analysis.case_id = `0${c.id}`;
  return analysis;
}

/** The wire form of a sealed snapshot: its payload with its bookkeeping fields. */
export function snapshotRecord(row: SnapshotRow) {
  return {
    id: row.id,
    case_id: String(row.case_id),
    superseded_by_id: row.superseded_by_id,
    snapshot_version: row.snapshot_version,
    snapshot_digest: `sha256:snapshot-${row.case_id}-${row.snapshot_version}`,
    created_at: row.created_at,
    stale_at: row.stale_at,
    stale_reason: row.stale_reason,
    review_state: row.review_state,
    application_payload: { case_id: String(row.case_id) },
    ...row.payload,
  };
}

type Fact = { document_id?: unknown; verbatim_quote?: unknown; locator?: Record<string, unknown> };

/** Gives a fact the character offsets of its quote in the extracted text of its document. */
async function locateFact(fact: Fact, docs: DocumentRow[]): Promise<void> {
  const doc = docs.find((d) => d.id === fact.document_id);
  const quote = fact.verbatim_quote;
  if (!doc || typeof quote !== 'string' || !fact.locator) return;
  const passage = (await documentPassages(doc)).find(
    (p) => p.page === fact.locator!.page_number && p.quote.includes(quote),
  );
  if (!passage) return;
  const start = passage.char_start + passage.quote.indexOf(quote);
  Object.assign(fact.locator, { char_start: start, char_end: start + quote.length });
}

/** The case's snapshots, newest first, as answered: facts located, bindings as the control surface says. */
export async function snapshotAnswers(state: State, c: CaseRow) {
  const docs = caseDocumentRows(state, c.id);
  const records: Record<string, unknown>[] = structuredClone(
    state.snapshots
      .filter((s) => s.case_id === c.id)
      .sort((a, b) => b.snapshot_version - a.snapshot_version)
      .map(snapshotRecord),
  );
  for (const record of records) {
    const facts = (record.source_index as { facts?: Fact[] } | undefined)?.facts ?? [];
    for (const fact of facts) await locateFact(fact, docs);
  }
  const other = String(c.id + 1);
  const binding = state.analysisBindings[c.id]?.snapshots;
  if (binding === 'payload_other_case' && records[0]) records[0].application_payload = { case_id: other };
  if (binding === 'superseded_other_case')
    records.push({
      id: 900_000 + c.id,
      case_id: other,
      application_payload: { case_id: other },
      superseded_by_id: records[0]?.id ?? 1,
      snapshot_version: 0,
      review_state: 'approved',
    });
  return records;
}

/** The policies recorded for the case, in the order they were recorded. */
export function coverageRecords(state: State, c: CaseRow) {
  return state.coverages.filter((p) => p.case_id === c.id).map(({ case_id: _case, ...policy }) => policy);
}
