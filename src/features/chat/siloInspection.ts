// What the silo inspector can say about a silo from the open case's record: the documents the
// silo covers, the flagged treating providers and the briefing's synthesis. Without a record it
// says nothing about the case.
import { isRecord, type UnknownRecord } from '../../lib/records';

/** Document types each silo covers, matched as substrings of the lower-case type. */
export const SILO_KEYWORDS: Readonly<Record<string, readonly string[]>> = {
  dravolt: ['fraudemic', 'rico_alert', 'provider_registry'],
  docket: ['court_order', 'motion', 'summons', 'notice_of_entry', 'stipulation'],
  discovery: ['ebt', 'discovery_demand', 'response', 'bill_of_particulars'],
  medical: ['medical_report', 'physician_note', 'mri_report', 'ime'],
  billing: ['medical_bill', 'cfo_claim', 'lien'],
  coverage: ['policy', 'coverage_letter', 'denial'],
  correspondence: ['attorney_correspondence', 'letter', 'memo'],
};

/** Silos whose inspector looks at the case's provider roster. */
export const PROVIDER_RISK_SILOS = ['dravolt', 'medical'];

const keywordsOf = (slug: string) => (Object.hasOwn(SILO_KEYWORDS, slug) ? SILO_KEYWORDS[slug]! : []);
const listOf = (value: unknown): UnknownRecord[] => (Array.isArray(value) ? value.filter(isRecord) : []);
const text = (value: unknown) => (typeof value === 'string' && value.trim() ? value : null);

export interface SiloDocument {
  id: number | string | null;
  name: string;
  type: string;
  date: string | null;
  record: UnknownRecord;
}

function describe(doc: UnknownRecord): SiloDocument {
  const id = (doc.id ?? doc.document_id ?? null) as number | string | null;
  return {
    id,
    name: text(doc.filename) ?? text(doc.title) ?? `Document #${String(id ?? '')}`,
    type: text(doc.document_type) ?? 'General',
    date: text(doc.document_date),
    record: doc,
  };
}

/**
 * The case's documents that the silo covers; all of them when none matches. A document without
 * a type belongs only to a silo without keywords.
 */
export function siloDocuments(slug: string, record: unknown): SiloDocument[] {
  const fields = isRecord(record) ? record : {};
  const docs = listOf(fields.documents ?? fields.case_documents);
  const keywords = keywordsOf(slug);
  const matching = docs.filter((doc) => {
    const type = text(doc.document_type)?.toLowerCase();
    if (!type) return keywords.length === 0;
    return keywords.some((keyword) => type.includes(keyword));
  });
  return (matching.length ? matching : docs).map(describe);
}

export interface FlaggedProvider {
  name: string;
  specialty: string;
}

/** Treating providers the record flags for risk. */
export function flaggedProviders(record: unknown): FlaggedProvider[] {
  const fields = isRecord(record) ? record : {};
  return listOf(fields.treating_providers ?? fields.treaters)
    .filter((p) => Boolean(p.rico_flagged || p.flagged || p.risk_flag))
    .map((p) => ({
      name: text(p.name) ?? text(p.provider_name) ?? 'Unnamed provider',
      specialty: text(p.specialty) ?? 'Treating Physician',
    }));
}

/** How many treating providers the record lists; null when it lists none at all. */
export function providerCount(record: unknown): number | null {
  const fields = isRecord(record) ? record : {};
  const list = fields.treating_providers ?? fields.treaters;
  return Array.isArray(list) ? listOf(list).length : null;
}

/** The briefing's own summary of the case, when it has one. */
export function synthesisText(record: unknown): string | null {
  const briefing = isRecord(record) && isRecord(record.case_briefing) ? record.case_briefing : null;
  return briefing ? (text(briefing.executive_summary) ?? text(briefing.case_summary)) : null;
}
