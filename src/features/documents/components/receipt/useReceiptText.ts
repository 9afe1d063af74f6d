// The extracted text behind a citation receipt, loaded for every document and citation (even a
// readable quote gets its surrounding text from it). An answer for an earlier document or
// citation is dropped; closing the viewer cancels the request.
import { useEffect, useState } from 'react';
import { createViewerHttpClient, timedDocumentText, viewerFailure } from '../../api';
import { NO_TEXT_AVAILABLE } from '../../access';
import type { EvidenceCitation } from '../../evidence';

export interface ReceiptTextLoad {
  loading: boolean;
  error: string | null;
  /** Empty until loaded, after a failure, and for a document without text. */
  text: string;
}

const LOADING: ReceiptTextLoad = Object.freeze({ loading: true, error: null, text: '' });

function failureMessage(error: unknown): string {
  const status = viewerFailure(error).status;
  return status === 403 || status === 404
    ? 'This document is unavailable.'
    : 'Could not load extracted text.';
}

export function useReceiptText(documentId: number, citation: EvidenceCitation): ReceiptTextLoad {
  const [client] = useState(createViewerHttpClient);
  const [held, setHeld] = useState<{ documentId: number; citation: unknown; load: ReceiptTextLoad } | null>(
    null,
  );

  useEffect(() => {
    const controller = new AbortController();
    const settle = (load: ReceiptTextLoad) => {
      if (!controller.signal.aborted) setHeld({ documentId, citation, load });
    };
    timedDocumentText(client, documentId, 'citation_viewer', controller.signal).then(
      (text) => settle({ loading: false, error: null, text: text === NO_TEXT_AVAILABLE ? '' : text }),
      (error: unknown) => settle({ loading: false, error: failureMessage(error), text: '' }),
    );
    return () => controller.abort();
  }, [client, documentId, citation]);

  return held?.documentId === documentId && held.citation === citation ? held.load : LOADING;
}
