// A case filled up to many documents, for stress runs of the documents tab: copies of the
// case's own files under names, types and dates of their own, after every seeded document.
import { seededRandom } from './random.js';
import type { DocumentRow } from '../store/types.js';

export interface LargeCase {
  caseId: number;
  documents: number;
}

const NAMES: [string, string][] = [
  ['Daily Field Report', 'daily_field_report'],
  ['Deposition Exhibit', 'deposition_exhibit'],
  ['Medical Records', 'medical_record'],
  ['Attorney Letter', 'attorney_correspondence'],
  ['Invoice', 'invoice'],
  ['Site photo', 'photograph'],
  ['Subpoenaed Records', 'subpoenaed_records'],
  ['Safety Meeting Minutes', 'safety_meeting_minutes'],
];

const DAY = 24 * 3600 * 1000;

/** "12:2000" fills case 12 up to 2,000 documents; anything else asks for nothing. */
export function readLargeCase(value: string | undefined): LargeCase | null {
  const match = /^(\d{1,6}):(\d{1,5})$/.exec(value?.trim() ?? '');
  if (!match) return null;
  const [caseId, documents] = [Number(match[1]), Number(match[2])];
  return caseId > 0 && documents > 0 ? { caseId, documents } : null;
}

/** Adds documents to the case until it holds as many as asked, with ids above every other. */
export function fillLargeCase(documents: DocumentRow[], large: LargeCase): void {
  const own = documents.filter((d) => d.case_id === large.caseId && d.pages !== null);
  if (own.length === 0) return;
  const rnd = seededRandom(large.caseId * 7919);
  let id = documents.reduce((max, d) => Math.max(max, d.id), 0);
  const start = Date.parse(own[0]!.created_at);
  const have = documents.filter((d) => d.case_id === large.caseId).length;
  for (let n = have + 1; n <= large.documents; n++) {
    const base = own[n % own.length]!;
    const [stem, type] = rnd.pick(NAMES);
    const created = start + rnd.int(0, 1500) * DAY + rnd.int(0, 86_399) * 1000;
    const filename = `${stem} ${String(n).padStart(4, '0')}${type === 'photograph' ? '.jpg' : '.pdf'}`;
    documents.push({
      ...base,
      id: ++id,
      filename,
      original_filename: filename,
      document_type: type,
      ai_doc_class: type,
      confirmed_document_type: rnd.chance(0.2) ? type : null,
      classification_confidence: Math.round((0.5 + rnd.next() * 0.49) * 100) / 100,
      created_at: new Date(created).toISOString(),
      document_date: rnd.chance(0.8)
        ? new Date(created - rnd.int(1, 30) * DAY).toISOString().slice(0, 10)
        : null,
      has_intelligence: rnd.chance(0.7),
    });
  }
}
