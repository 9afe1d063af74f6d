// The processing queue as the workbench reads it: which stored files are still in it, how
// each one reads as a queue row, the portfolio's statistics and the OCR review list.
import { retriesUsedUp } from './files.js';
import { currentStage } from './processing.js';
import { canonicalTruth, operationalState } from './records.js';
import type { DocumentRow } from './types.js';

const DAY = 24 * 3600 * 1000;

/** Files a worker (or an operator) still has to do something about. */
export function inQueue(doc: DocumentRow): boolean {
  return ['staged', 'queued', 'processing', 'failed', 'junk'].includes(doc.file_state);
}

/** The pipeline's stage names as the queue calls them. */
const QUEUE_STAGES: Record<string, string> = {
  queued: 'queued',
  downloading: 'queued',
  text_extraction: 'text_extraction',
  grok_triage: 'triage',
  claude_extraction: 'extraction',
};

function queueStage(doc: DocumentRow, now: number): string {
  switch (doc.file_state) {
    case 'staged':
      return 'staged';
    case 'failed':
    case 'junk':
      return 'failed';
    case 'processing':
      return QUEUE_STAGES[currentStage(doc, now)] ?? 'queued';
    default:
      return doc.file_state;
  }
}

/** A failure the operator should act on: photographs, media and blank pages are finished answers. */
function isFailure(doc: DocumentRow): boolean {
  return doc.file_state === 'failed' && !doc.non_text;
}

/** A row an operator must act on: a failure, or a legacy row no worker will ever move. */
const isActionable = (doc: DocumentRow) => isFailure(doc) || doc.queue_legacy === true;

export function queueRow(doc: DocumentRow, now: number) {
  const legacy = doc.queue_legacy === true;
  const decision = isFailure(doc) && retriesUsedUp(doc);
  return {
    queue_id: 50_000 + doc.id,
    document_id: doc.id,
    case_id: doc.case_id,
    filename: doc.filename,
    document_type: doc.document_type ?? doc.ai_doc_class,
    priority: legacy ? 9 : doc.source === 'Manual_Upload' ? 3 : 5,
    stage: queueStage(doc, now),
    is_legacy: legacy,
    retry_count: doc.retry_count,
    retryable: !retriesUsedUp(doc),
    // Said outright where the stage alone would mislead: a legacy row never advances, and a
    // failure at its limit is one an operator must decide on. Elsewhere the client decides.
    ...(legacy || decision ? { actionable_failure: true } : {}),
    needs_decision: decision,
    error_message:
      doc.file_state === 'junk'
        ? `no_text_recoverable: ${doc.error ?? 'the pages carry no readable content'}`
        : doc.error,
  };
}

/** The files in the queue, in the order they joined it. */
export const queuedDocuments = (docs: DocumentRow[]) => docs.filter(inQueue).sort((a, b) => a.id - b.id);

/** Completed documents whose type waits for a person to confirm it. */
export function reviewDocuments(docs: DocumentRow[]): DocumentRow[] {
  return docs.filter((d) => d.review_pending && d.file_state === 'complete').sort((a, b) => a.id - b.id);
}

export function reviewItem(doc: DocumentRow) {
  // The numbered paragraphs carry the content; the caption block above them does not.
  const firstPage = (doc.pages?.[0] ?? '')
    .split('\n\n')
    .filter((paragraph) => /^\d+\. /.test(paragraph))
    .map((paragraph) => paragraph.replace(/^\d+\. /, ''))
    .join(' ')
    .replace(/\s+/g, ' ')
    .trim();
  return {
    document_id: doc.id,
    case_id: doc.case_id,
    document_type: doc.document_type,
    ai_doc_class: doc.ai_doc_class,
    operational_state: operationalState(doc),
    extraction_summary: firstPage ? firstPage.slice(0, 280) : null,
    // Court filings are born digital; only scans went through OCR.
    ocr_confidence: doc.source === 'NYSCEF' ? null : 0.42 + ((doc.id * 37) % 57) / 100,
    classification_confidence: doc.classification_confidence,
    classification_method: doc.classification_method,
    classification_alternatives: doc.classification_alternatives,
  };
}

export function queueStats(docs: DocumentRow[], now: number) {
  const queued = queuedDocuments(docs);
  const byStage: Record<string, number> = {};
  for (const doc of queued) {
    const stage = queueStage(doc, now);
    byStage[stage] = (byStage[stage] ?? 0) + 1;
  }
  const actionable = queued.filter(isActionable);
  const truth = canonicalTruth(docs);
  const weekStart = now - 7 * DAY;
  const processing = docs.filter((d) => d.file_state === 'processing').length;
  return {
    queued: (byStage.queued ?? 0) + (byStage.staged ?? 0),
    needs_review: reviewDocuments(docs).length,
    active: processing,
    in_flight: processing,
    pending_runnable: truth.operational_buckets.pending_runnable,
    failed_attention: actionable.length,
    completed_7d: docs.filter((d) => d.completed_at && Date.parse(d.completed_at) >= weekStart).length,
    // No standalone queue worker runs here: queued files move through pipeline runs only.
    worker_available: false,
    by_stage: byStage,
    canonical_truth: truth,
    retryable_failures: actionable.filter((doc) => !retriesUsedUp(doc)).length,
    decision_failures: actionable.filter(retriesUsedUp).length,
  };
}
