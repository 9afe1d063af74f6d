// The extracted text behind a preview of a document that is neither PDF nor image (and the
// chat's text dialog): the document's one text query, read while the view shows.
import { useQuery } from '@tanstack/react-query';
import { useState } from 'react';
import { createViewerHttpClient, documentTextQuery } from '../api';

export type TextLoad = { state: 'loading' } | { state: 'ready'; text: string } | { state: 'failed' };

export function useDocumentText(documentId: number): TextLoad {
  const [client] = useState(createViewerHttpClient);
  const query = useQuery(documentTextQuery(client, documentId));
  if (query.isSuccess) return { state: 'ready', text: query.data };
  return query.isError ? { state: 'failed' } : { state: 'loading' };
}
