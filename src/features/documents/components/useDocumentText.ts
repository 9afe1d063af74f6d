// The extracted text behind a preview of a document that is neither PDF nor image.
import { useEffect, useState } from 'react';
import { createViewerHttpClient, getDocumentText } from '../api';

export type TextLoad = { state: 'loading' } | { state: 'ready'; text: string } | { state: 'failed' };

/** Loads again when the document or its type changes; an answer for an earlier one is dropped. */
export function useDocumentText(documentId: number, contentType: string): TextLoad {
  const [client] = useState(createViewerHttpClient);
  const [held, setHeld] = useState<{ key: string; load: TextLoad } | null>(null);
  const key = `${documentId}\u0000${contentType}`;

  useEffect(() => {
    const controller = new AbortController();
    getDocumentText(client, documentId, controller.signal).then(
      ({ text }) => {
        if (!controller.signal.aborted) setHeld({ key, load: { state: 'ready', text } });
      },
      () => {
        if (!controller.signal.aborted) setHeld({ key, load: { state: 'failed' } });
      },
    );
    return () => controller.abort();
  }, [client, documentId, key]);

  return held?.key === key ? held.load : { state: 'loading' };
}
