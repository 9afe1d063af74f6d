// Files of kinds the generated court papers do not cover, filed in one case: a TIFF scan the
// viewer cannot show inline, an e-mail that only has text, and a full-day deposition of 300
// pages whose text and PDF are made only when first asked for.
import type { CaseRow, DocumentRow } from '../store/types.js';
import { blankDocument, SEED_NOW } from './casefiles.js';

/** The case that holds the specimens (on the Harrowgate & Finch attorney's access). */
export const SPECIMEN_CASE_ID = 15;
export const TRANSCRIPT_PAGES = 300;

const DAY = 24 * 3600 * 1000;
const iso = (ms: number) => new Date(ms).toISOString();

function settled(doc: DocumentRow, fields: Partial<DocumentRow>): DocumentRow {
  return Object.assign(doc, {
    created_at: iso(SEED_NOW - 12 * DAY),
    completed_at: iso(SEED_NOW - 12 * DAY + 90_000),
    text_extracted: true,
    has_chunks: true,
    classification_method: 'llm',
    classification_confidence: 0.81,
    ...fields,
    original_filename: fields.filename ?? doc.filename,
  });
}

export function specimenDocuments(cases: CaseRow[], nextId: () => number): DocumentRow[] {
  const c = cases.find((row) => row.id === SPECIMEN_CASE_ID);
  if (!c) return [];
  const claimant = c.claimant_name ?? 'the claimant';
  const scan = settled(blankDocument(nextId(), c.id), {
    filename: 'Scanned Exhibit B.tif',
    content_type: 'image/tiff',
    document_type: 'exhibit',
    ai_doc_class: 'exhibit',
    source: 'L_Drive',
    page_count: 1,
    chunk_count: 1,
    pages: [
      `EXHIBIT B\n\nHand-drawn sketch of the work platform on the east elevation, marked by ${claimant} ` +
        'during the site inspection. The guardrail on the open side is shown as missing.',
    ],
    classification_alternatives: [{ document_type: 'photograph', confidence: 0.22 }],
  });
  const email = settled(blankDocument(nextId(), c.id), {
    filename: 'Adjuster Email - Claim Status.eml',
    content_type: 'message/rfc822',
    document_type: 'carrier_correspondence',
    ai_doc_class: 'carrier_correspondence',
    source: 'Manual_Upload',
    page_count: 1,
    chunk_count: 2,
    pages: [
      [
        'From: Claims desk <claims@carrier.example>',
        `Subject: Claim status - ${c.case_caption ?? claimant}`,
        '',
        'Counsel,',
        '',
        `We have reviewed the tender for ${claimant}'s accident and are reserving rights pending the`,
        'site accident report and the subcontract. Please send the certificate of insurance and the',
        'daily field reports for the week of the loss.',
        '',
        'Regards,',
        'Claims desk',
      ].join('\n'),
    ],
    classification_alternatives: [{ document_type: 'attorney_correspondence', confidence: 0.31 }],
  });
  const transcript = settled(blankDocument(nextId(), c.id), {
    filename: `EBT Transcript - ${claimant} - Full Day.pdf`,
    document_type: 'ebt_plaintiff',
    ai_doc_class: 'ebt_plaintiff',
    source: 'Manual_Upload',
    page_count: TRANSCRIPT_PAGES,
    chunk_count: TRANSCRIPT_PAGES * 3,
    generated_transcript: { pages: TRANSCRIPT_PAGES, witness: claimant },
    classification_alternatives: [{ document_type: 'ebt_defendant', confidence: 0.2 }],
  });
  return [scan, email, transcript];
}

const QUESTIONS: [string, string][] = [
  [
    'Where were you standing when the work began that morning?',
    'On the second level of the scaffold, near the hoist.',
  ],
  ['Who gave you your instructions for the day?', 'The foreman. He told us to finish the east wall.'],
  ['Were you wearing a harness at the time?', 'I had a harness on, but there was nothing to tie off to.'],
  ['Did you ask anyone for a tie-off point?', 'I asked the foreman. He said to keep working.'],
  ['How high was the platform above the ground?', 'About fourteen feet, maybe a little more.'],
  ['Was there a guardrail on the open side?', 'Not on the open side. Only on the side by the wall.'],
  ['What happened next?', 'The plank shifted and I went over the edge.'],
  ['Did anyone see you fall?', 'My partner was on the level below. He saw it.'],
  ['Had you worked on that scaffold before that day?', 'Two or three days before, on the north side.'],
  ['Did you report the missing rail to anyone?', 'I told the foreman the day before. Nothing changed.'],
];

/** The page texts of a generated transcript: numbered question-and-answer lines, one exhibit per page. */
export function transcriptPages(witness: string, pages: number): string[] {
  const out: string[] = [];
  for (let page = 1; page <= pages; page++) {
    const lines = [`EXAMINATION BEFORE TRIAL OF ${witness.toUpperCase()}`, ''];
    let line = 1;
    lines.push(`${line++}  Q. Turning to page ${page} of the record, exhibit ${page} is before you.`);
    lines.push(`${line++}  A. Yes, I have exhibit ${page} in front of me.`);
    for (let n = 0; n < 10; n++) {
      const [q, a] = QUESTIONS[(page * 3 + n) % QUESTIONS.length]!;
      lines.push(`${line++}  Q. ${q}`, `${line++}  A. ${a}`);
    }
    lines.push('', `Page ${page} of ${pages}`);
    out.push(lines.join('\n'));
  }
  return out;
}
