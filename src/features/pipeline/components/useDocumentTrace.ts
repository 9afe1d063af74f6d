// Follows one document's trace: a load at once, then one every `pollMs` until the trace is
// complete or failed. The query never starts a load while another is out, so a slow answer can
// never land after a newer one; and three "not found" answers in a row end the polling (the
// document is gone), keeping the error on screen.
import { useQuery } from '@tanstack/react-query';
import { useRef } from 'react';
import { apiErrorStatus } from '../../../lib/api';
import { asRecord } from '../../../lib/records';
import { getDocumentTrace, pipelineKeys } from '../api';
import type { DocumentTrace } from '../model';
import { isFinalTrace } from '../trace';

export const DEFAULT_TRACE_POLL_MS = 3000;
const NOT_FOUND_LIMIT = 3;
const LOAD_FAILED = 'Could not load trace';

export interface TraceState {
  trace: DocumentTrace | null;
  error: string | null;
}

function failureText(error: unknown): string {
  return error instanceof Error && error.message ? error.message : LOAD_FAILED;
}

export interface DocumentTraceOptions {
  documentId: number | null;
  /** The pause between reads; anything but a positive number is the default. */
  pollMs: number;
}

export function useDocumentTrace({ documentId, pollMs }: DocumentTraceOptions): TraceState {
  const every = Number.isFinite(pollMs) && pollMs > 0 ? pollMs : DEFAULT_TRACE_POLL_MS;
  // "Not found" answers in a row, for the document and interval the query follows.
  const notFound = useRef({ key: '', count: 0 });
  const key = `${documentId}:${every}`;
  const query = useQuery({
    queryKey: pipelineKeys.trace(documentId, every),
    queryFn: async () => {
      if (notFound.current.key !== key) notFound.current = { key, count: 0 };
      const count = notFound.current;
      try {
        const answer = await getDocumentTrace(documentId!, { withStatus: true });
        // An answer that is no trace record is a failed load, not an empty trace.
        if (!asRecord(answer)) throw new Error(LOAD_FAILED);
        count.count = 0;
        return answer;
      } catch (error) {
        count.count = apiErrorStatus(error) === 404 ? count.count + 1 : 0;
        throw error;
      }
    },
    enabled: documentId !== null,
    refetchInterval: (q) =>
      (q.state.data && isFinalTrace(q.state.data)) || notFound.current.count >= NOT_FOUND_LIMIT
        ? false
        : every,
    // The card's own cadence only: no retries, no refetch on focus, and on in the background.
    refetchIntervalInBackground: true,
    refetchOnWindowFocus: false,
    refetchOnReconnect: false,
    retry: false,
    networkMode: 'always',
    // A card shown again starts afresh.
    gcTime: 0,
  });
  if (documentId === null) return { trace: null, error: null };
  // The last good trace stays shown above the error.
  return { trace: query.data ?? null, error: query.error ? failureText(query.error) : null };
}
