// Taking a file into a case: type guess, duplicate checks, and the per-case counts of the
// pipeline (integrity, breakdown, failures) that the documents tab reads.
import { createHash } from 'node:crypto';
import { PDFDocument } from 'pdf-lib';
import { blankDocument } from '../seed/casefiles.js';
import { caseDocumentRows, operationalState } from './records.js';
import type { State } from './state.js';
import type { DocumentRow } from './types.js';

export const DOCUMENT_SOURCES = ['NYSCEF', 'L_Drive', 'Manual_Upload', 'Google_Drive'];

const TEXT_TYPES: Record<string, string> = {
  '.pdf': 'application/pdf',
  '.doc': 'application/msword',
  '.docx': 'application/vnd.openxmlformats-officedocument.wordprocessingml.document',
  '.txt': 'text/plain',
  '.eml': 'message/rfc822',
  '.msg': 'application/vnd.ms-outlook',
};
const PHOTO_TYPES: Record<string, string> = {
  '.jpg': 'image/jpeg',
  '.jpeg': 'image/jpeg',
  '.png': 'image/png',
  '.tif': 'image/tiff',
  '.tiff': 'image/tiff',
  '.heic': 'image/heic',
};
const MEDIA_TYPES: Record<string, string> = {
  '.mp4': 'video/mp4',
  '.mov': 'video/quicktime',
  '.mp3': 'audio/mpeg',
  '.wav': 'audio/wav',
};

/** Filename words the demo classifier goes by, most specific first. */
const TYPE_HINTS: [RegExp, string][] = [
  [/bill of particulars|\bbop\b/i, 'bill_of_particulars'],
  [/complaint/i, 'verified_complaint'],
  [/answer/i, 'verified_answer'],
  [/summons/i, 'summons_with_notice'],
  [/\bebt\b|deposition|transcript/i, 'ebt_plaintiff'],
  [/\bime\b/i, 'ime_report'],
  [/medical|hospital|records/i, 'medical_record'],
  [/contract/i, 'construction_contract'],
  [/insurance|\bcoi\b/i, 'certificate_of_insurance'],
  [/osha/i, 'osha_citation'],
  [/accident|incident/i, 'accident_report'],
  [/order/i, 'order'],
  [/letter|correspondence/i, 'attorney_correspondence'],
];

export function extensionOf(filename: string): string {
  const dot = filename.lastIndexOf('.');
  return dot < 0 ? '' : filename.slice(dot).toLowerCase();
}

function typeOfExtension(ext: string): string | undefined {
  return TEXT_TYPES[ext] ?? PHOTO_TYPES[ext] ?? MEDIA_TYPES[ext];
}

/** What a file is by its name: text to read, a photograph, media, or nothing taken in. */
export function fileKind(filename: string): 'text' | 'photo' | 'media' | null {
  const ext = extensionOf(filename);
  if (TEXT_TYPES[ext]) return 'text';
  if (PHOTO_TYPES[ext]) return 'photo';
  return MEDIA_TYPES[ext] ? 'media' : null;
}

/** Types a sender gives when it does not know the file's type. */
const UNDECLARED_TYPES = new Set(['', 'application/octet-stream', 'binary/octet-stream']);
const family = (type: string) => type.slice(0, type.indexOf('/') + 1);

/**
 * Why a file cannot be taken in by its name and declared type, or null: an unknown extension,
 * or a declared type that contradicts the extension (a ".pdf" sent as an image, say).
 */
export function typeRefusal(filename: string, declaredType: string | undefined): string | null {
  const ext = extensionOf(filename);
  const expected = typeOfExtension(ext);
  if (!expected)
    return `Files of type ${ext ? `"${ext}"` : 'without an extension'} cannot be processed: "${filename}". Accepted: PDF, DOC, DOCX, MSG, EML, TXT, PNG, JPEG, TIFF, HEIC, MP4, MOV, MP3, WAV.`;
  const declared = (declaredType ?? '').split(';')[0]!.trim().toLowerCase();
  if (UNDECLARED_TYPES.has(declared) || declared === expected) return null;
  const sameFamily =
    ['image/', 'video/', 'audio/'].includes(family(expected)) && family(expected) === family(declared);
  return sameFamily
    ? null
    : `"${filename}" was sent as ${declared}, which does not match its extension ${ext}.`;
}

/** The content digest that duplicate checks compare. */
export function contentDigest(bytes: Uint8Array): string {
  return createHash('sha256').update(bytes).digest('hex');
}

/** A new document row for uploaded bytes of the given digest; a PDF that does not open is marked damaged. */
/** The document an uploaded file makes, not yet stored: `storeDocument` gives it its id. */
export async function documentFromUpload(
  caseId: number,
  filename: string,
  bytes: Uint8Array,
  sha256: string,
  source: string,
  now: number,
): Promise<DocumentRow> {
  const ext = extensionOf(filename);
  const doc = blankDocument(0, caseId);
  const hint = TYPE_HINTS.find(([pattern]) => pattern.test(filename))?.[1] ?? 'correspondence';
  Object.assign(doc, {
    filename,
    original_filename: filename,
    source,
    created_at: new Date(now).toISOString(),
    bytes,
    sha256,
    content_type: typeOfExtension(ext) ?? 'application/octet-stream',
    file_state: 'queued',
    stage: 'queued',
  });
  if (ext in PHOTO_TYPES || ext in MEDIA_TYPES) {
    Object.assign(doc, {
      non_text: ext in PHOTO_TYPES ? 'photograph' : 'media',
      document_type: ext in PHOTO_TYPES ? 'photograph' : 'video',
      ai_doc_class: ext in PHOTO_TYPES ? 'photograph' : 'video',
      classification_method: 'rule',
      classification_confidence: 0.99,
      intelligence_status: 'not_applicable',
      page_count: 1,
    });
    return doc;
  }
  Object.assign(doc, {
    ai_doc_class: hint,
    classification_method: hint === 'correspondence' ? 'llm' : 'rule',
    classification_confidence: hint === 'correspondence' ? 0.58 : 0.91,
    classification_alternatives: [{ document_type: 'correspondence', confidence: 0.2 }],
    review_pending: hint === 'correspondence',
  });
  if (ext === '.pdf') {
    try {
      const pdf = await PDFDocument.load(bytes, { ignoreEncryption: true, updateMetadata: false });
      doc.page_count = pdf.getPageCount();
    } catch {
      doc.damaged = true;
    }
  }
  return doc;
}

// ---- Per-case counts ----

/** The retries a document is allowed; a missing or zero limit means 5. */
export function retryLimit(doc: DocumentRow): number {
  return doc.retry_limit || 5;
}

export function retriesUsedUp(doc: DocumentRow): boolean {
  return doc.retry_count >= retryLimit(doc);
}

/** Photographs and media are never read for text, so a recovery leaves them alone. */
export function isRetryEligible(doc: DocumentRow): boolean {
  return doc.file_state === 'failed' && !doc.damaged && !doc.non_text && !retriesUsedUp(doc);
}

/** A text file that finished processing without any text: OCR can still recover it. */
export function isEmptyOcr(doc: DocumentRow): boolean {
  return doc.file_state === 'complete' && !doc.text_extracted && !doc.non_text;
}

export function integrity(state: State, caseId: number) {
  const files = caseDocumentRows(state, caseId);
  const count = (test: (d: DocumentRow) => boolean) => files.filter(test).length;
  const times = files
    .flatMap((d) => [d.created_at, d.processing_started_at, d.completed_at])
    .filter(Boolean) as string[];
  return {
    received: files.length,
    processed: count((d) => d.file_state === 'complete' && !d.non_text),
    processing: count((d) => ['staged', 'queued', 'processing'].includes(d.file_state)),
    failed: count((d) => d.file_state === 'failed'),
    unaccounted: 0,
    junk: count((d) => d.file_state === 'junk'),
    dismissed: count((d) => d.file_state === 'dismissed'),
    skipped: count((d) => d.file_state === 'complete' && d.non_text !== null),
    last_activity: times.sort().at(-1) ?? null,
  };
}

export function integrityBreakdown(state: State, caseId: number) {
  const files = caseDocumentRows(state, caseId);
  const count = (test: (d: DocumentRow) => boolean) => files.filter(test).length;
  return {
    non_text: {
      total: count((d) => d.non_text !== null),
      photographs: count((d) => d.non_text === 'photograph'),
      media: count((d) => d.non_text === 'media'),
    },
    no_text_found: count((d) => d.file_state === 'failed' && d.stage === 'text_extraction'),
    blank: count((d) => d.file_state === 'junk'),
    no_text_recoverable: count(isEmptyOcr),
    file_ingestion: {
      text_extracted: count((d) => d.text_extracted),
      failed: count((d) => d.file_state === 'failed'),
      processing: count((d) => ['staged', 'queued', 'processing'].includes(d.file_state)),
      unaccounted: 0,
    },
    intelligence: { failed: count((d) => d.intelligence_status === 'failed') },
    recovery: { retryable: count(isRetryEligible) },
  };
}

function failureItem(doc: DocumentRow) {
  return {
    document_id: doc.id,
    filename: doc.filename,
    kind: doc.intelligence_status === 'failed' ? 'intelligence' : 'file',
    reason: doc.error ?? (doc.non_text ? `Classified as ${doc.non_text}` : null),
    detail: doc.file_state === 'junk' ? 'The pages carry no readable content.' : null,
    retry_count: doc.retry_count,
    retry_limit: doc.retry_limit,
    retryable: !doc.damaged,
  };
}

export function failures(state: State, caseId: number) {
  const files = caseDocumentRows(state, caseId);
  const of = (test: (d: DocumentRow) => boolean) => files.filter(test).map(failureItem);
  return {
    failures: of((d) => d.file_state === 'failed' || d.intelligence_status === 'failed'),
    skips: of((d) => d.file_state === 'complete' && d.non_text !== null),
    junk: of((d) => d.file_state === 'junk'),
    dismissed: of((d) => d.file_state === 'dismissed'),
  };
}

/** Counts of the intelligence work of a case. */
export function pipelineCounts(state: State, caseId: number) {
  const files = caseDocumentRows(state, caseId);
  const extractable = files.filter((d) => d.file_state === 'complete' && d.text_extracted && !d.non_text);
  const pending = extractable.filter((d) => !d.has_intelligence);
  return {
    extracted_docs: extractable.filter((d) => d.has_intelligence).length,
    extractable_docs: extractable.length,
    docs_with_text: files.filter((d) => d.text_extracted).length,
    total_docs: files.length,
    pending_docs: pending.length,
    retryable_pending_docs: pending.filter((d) => d.intelligence_status !== 'failed').length,
    failed_pending_docs: pending.filter((d) => d.intelligence_status === 'failed').length,
    pending_ids: pending.filter((d) => d.intelligence_status !== 'failed').map((d) => d.id),
    // Staged files wait for a decision, and no worker will ever move a legacy row.
    ingesting: files.some(
      (d) => operationalState(d) === 'active' && d.file_state !== 'staged' && !d.queue_legacy,
    ),
  };
}
