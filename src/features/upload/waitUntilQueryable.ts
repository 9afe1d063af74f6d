// The wait loop after an accepted upload: its processing trace, asked again every 3 s, until
// chat and search can use it.
import { getDocumentTrace, type DocumentTrace } from '../pipeline';
import { TRACE_DEADLINE_MS, TRACE_MAX_FAILURES, TRACE_POLL_MS } from './model';

export type QueryableWait = { timedOut: false; trace: DocumentTrace } | { timedOut: true };

const SUPERSESSION_DONE = new Set(['not_applicable', 'applied']);

// Not a query: the upload loop awaits this wait, one file after another, and each pause follows
// an answer.
const pause = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));

/**
 * Asks for the trace at once, then every 3 s, for at most 5 minutes or until 5 requests in a row
 * failed (both end as timed out). A failed processing, or a refused replacement of an earlier
 * version, raises the trace's error.
 */
export async function waitUntilQueryable(documentId: number): Promise<QueryableWait> {
  const deadline = Date.now() + TRACE_DEADLINE_MS;
  let failures = 0;
  while (Date.now() < deadline) {
    let trace: DocumentTrace | null = null;
    try {
      trace = await getDocumentTrace(documentId);
    } catch {
      failures += 1;
      if (failures >= TRACE_MAX_FAILURES) return { timedOut: true };
    }
    if (trace) {
      failures = 0;
      const supersession = trace.supersession?.status;
      if (trace.status === 'failed' || supersession === 'refused')
        throw new Error(trace.error || 'Processing failed');
      const superseded = supersession === undefined || SUPERSESSION_DONE.has(supersession);
      if (superseded && (trace.indexing?.status === 'queryable' || trace.queryable === true)) {
        return { timedOut: false, trace };
      }
    }
    await pause(TRACE_POLL_MS);
  }
  return { timedOut: true };
}
