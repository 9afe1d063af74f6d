// Files waiting in the processing queue: uploads staged on cases 4, 9 and 4, rows queued
// before the current pipeline that no worker consumes, and a photograph and a video that
// came back as non-text material. Numbered after every other file, so the others keep their ids.
import { SEED_NOW, blankDocument } from './casefiles.js';
import type { CaseRow, DocumentRow } from '../store/types.js';

const DAY = 24 * 3600 * 1000;
const iso = (ms: number) => new Date(ms).toISOString();

/** One page with numbered paragraphs, like the other demo documents, so it can be quoted. */
const pageOf = (filename: string, how: string) =>
  [
    filename.replace(/\.[a-z]+$/i, '').toUpperCase(),
    `1. This document was received from the client as ${filename} for the case file. ${how}`,
    '2. Its contents are summarised once the text has been extracted and the document has been classified.',
    'Page 1 of 1',
  ].join('\n\n');

interface QueueFile {
  caseId: number;
  filename: string;
  fields: Partial<DocumentRow>;
}

const staged = (caseId: number, filename: string, type: string, hoursAgo: number): QueueFile => ({
  caseId,
  filename,
  fields: {
    file_state: 'staged',
    stage: 'staged',
    ai_doc_class: type,
    source: 'Manual_Upload',
    created_at: iso(SEED_NOW - hoursAgo * 3600 * 1000),
    page_count: 1,
    pages: [pageOf(filename, 'It was staged for processing with the rest of a batch upload.')],
  },
});

const legacy = (caseId: number, filename: string, daysAgo: number): QueueFile => ({
  caseId,
  filename,
  fields: {
    file_state: 'queued',
    stage: 'queued',
    queue_legacy: true,
    ai_doc_class: 'correspondence',
    source: 'L_Drive',
    created_at: iso(SEED_NOW - daysAgo * DAY),
    page_count: 1,
    pages: [pageOf(filename, 'It was queued before the current pipeline and never picked up.')],
  },
});

const nonText = (
  caseId: number,
  filename: string,
  kind: 'photograph' | 'media',
  error: string,
): QueueFile => ({
  caseId,
  filename,
  fields: {
    file_state: 'failed',
    stage: 'text_extraction',
    non_text: kind,
    error,
    document_type: kind === 'photograph' ? 'photograph' : 'video',
    ai_doc_class: kind === 'photograph' ? 'photograph' : 'video',
    content_type: kind === 'photograph' ? 'image/heic' : 'video/mp4',
    intelligence_status: 'not_applicable',
    created_at: iso(SEED_NOW - 3 * DAY),
    page_count: 1,
  },
});

const FILES: QueueFile[] = [
  staged(4, 'Site Safety Log - week 12.pdf', 'accident_report', 5),
  staged(9, 'Medical Records - Lenox Hill.pdf', 'medical_record', 4),
  staged(4, 'Subcontract - Steel Erection.pdf', 'construction_contract', 3),
  legacy(69, 'Claim File Index (legacy).pdf', 140),
  legacy(70, 'Carrier Letter 2023-04.pdf', 120),
  nonText(69, 'IMG_2231.HEIC', 'photograph', 'Classified as photograph — there is no text to extract'),
  nonText(70, 'Site walkthrough.mp4', 'media', 'Media file — not OCR-applicable'),
];

/** The queue's files of the portfolio's cases, numbered after the documents already made. */
export function queueFiles(cases: CaseRow[], documents: readonly DocumentRow[]): DocumentRow[] {
  let id = documents.reduce((max, d) => Math.max(max, d.id), 0);
  return FILES.filter((file) => cases.some((c) => c.id === file.caseId)).map(({ caseId, filename, fields }) =>
    Object.assign(blankDocument(++id, caseId), { filename, original_filename: filename, ...fields }),
  );
}
