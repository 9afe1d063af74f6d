// Follows one document's trace: a load at once, then one every `pollMs` until the trace is
// complete or failed. A load never starts while another is out, so a slow answer can never land
// after a newer one; and three "not found" answers in a row end the polling (the document is
// gone), keeping the error on screen.
import { useEffect, useState } from 'react';
import { apiErrorStatus } from '../../../lib/api';
import { asRecord } from '../../../lib/records';
import { getDocumentTrace } from '../api';
import type { DocumentTrace } from '../model';
import { isFinalTrace } from '../trace';

export const DEFAULT_TRACE_POLL_MS = 3000;
const NOT_FOUND_LIMIT = 3;
const LOAD_FAILED = 'Could not load trace';

export interface TraceState {
  trace: DocumentTrace | null;
  error: string | null;
}

const NOTHING_YET: TraceState = Object.freeze({ trace: null, error: null });

function failureText(error: unknown): string {
  return error instanceof Error && error.message ? error.message : LOAD_FAILED;
}

export function useDocumentTrace(documentId: number | null, pollMs: number): TraceState {
  const every = Number.isFinite(pollMs) && pollMs > 0 ? pollMs : DEFAULT_TRACE_POLL_MS;
  const key = `${documentId}:${every}`;
  const [held, setHeld] = useState<(TraceState & { key: string }) | null>(null);

  useEffect(() => {
    if (documentId === null) return;
    let live = true;
    let loading = false;
    let notFound = 0;
    const stop = () => clearInterval(timer);
    const load = async () => {
      if (loading) return;
      loading = true;
      try {
        const answer = await getDocumentTrace(documentId, { withStatus: true });
        if (!live) return;
        // An answer that is no trace record is a failed load, not an empty trace.
        if (!asRecord(answer)) throw new Error(LOAD_FAILED);
        notFound = 0;
        setHeld({ key, trace: answer, error: null });
        if (isFinalTrace(answer)) stop();
      } catch (error) {
        if (!live) return;
        notFound = apiErrorStatus(error) === 404 ? notFound + 1 : 0;
        // The last good trace stays shown above the error.
        setHeld((last) => ({
          key,
          trace: last?.key === key ? last.trace : null,
          error: failureText(error),
        }));
        if (notFound >= NOT_FOUND_LIMIT) stop();
      } finally {
        loading = false;
      }
    };
    const timer = setInterval(load, every);
    void load();
    return () => {
      live = false;
      stop();
    };
  }, [documentId, every, key]);

  return held?.key === key ? held : NOTHING_YET;
}
