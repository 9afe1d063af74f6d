// The extracted text behind a citation receipt, read for every citation (even a readable quote
// gets its surrounding text from it) through the document's one text query, which the highlight
// search shares; closing the viewer cancels the request.
import { useQuery } from '@tanstack/react-query';
import { useState } from 'react';
import { createViewerHttpClient, documentTextQuery, viewerFailure } from '../../api';
import { NO_TEXT_AVAILABLE } from '../../access';

export interface ReceiptTextLoad {
  loading: boolean;
  error: string | null;
  /** Empty until loaded, after a failure, and for a document without text. */
  text: string;
}

function failureMessage(error: unknown): string {
  const status = viewerFailure(error).status;
  return status === 403 || status === 404
    ? 'This document is unavailable.'
    : 'Could not load extracted text.';
}

export function useReceiptText(documentId: number): ReceiptTextLoad {
  const [client] = useState(createViewerHttpClient);
  const query = useQuery(documentTextQuery(client, documentId, 'citation_viewer'));
  if (query.isSuccess)
    return { loading: false, error: null, text: query.data === NO_TEXT_AVAILABLE ? '' : query.data };
  if (query.isError) return { loading: false, error: failureMessage(query.error), text: '' };
  return { loading: true, error: null, text: '' };
}
