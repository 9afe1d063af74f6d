// The viewer's access to its document: one query per document and viewer mode, read while the
// viewer is open. Closing the viewer, or moving to another document, leaves the query, which
// cancels its requests and drops what it read, so each opening loads afresh; the object address
// of fetched bytes lives as long as the view that shows them.
import { useQuery } from '@tanstack/react-query';
import { useEffect, useLayoutEffect, useRef, useState } from 'react';
import { showToast } from '../../../components/toast';
import type { DocumentAccess, DocumentAccessState } from '../access';
import { AccessFailure, createViewerHttpClient, DOCUMENT_LOAD_FAILED, documentAccessQuery } from '../api';
import { preloadPdfViewer } from './pdfViewerChunk';
import { useObjectUrl } from './useObjectUrl';

export { DOCUMENT_LOAD_FAILED, DOCUMENT_UNAVAILABLE } from '../api';

export type ViewerMode = 'modal' | 'panel';

/** The outcome of a finished load; while a load runs there is none. */
export interface AccessRecord {
  error: string | null;
  data: DocumentAccess | null;
}

export function useDocumentAccess(
  documentId: number | null,
  open: boolean,
  mode: ViewerMode,
  onAccessStateChange?: (state: DocumentAccessState) => void,
): { access: AccessRecord | null; reload: () => void } {
  const [client] = useState(createViewerHttpClient);
  const shown = open && documentId !== null;
  const query = useQuery({
    ...documentAccessQuery(client, documentId ?? 0, mode, preloadPdfViewer),
    enabled: shown,
    subscribed: shown,
  });
  const settled = shown && !query.isFetching;
  const loaded = settled ? query.data : undefined;
  const url = useObjectUrl(loaded?.bytes ?? null);

  let access: AccessRecord | null = null;
  const failure = settled ? query.error : null;
  if (failure)
    access = { error: failure instanceof AccessFailure ? failure.message : DOCUMENT_LOAD_FAILED, data: null };
  else if (loaded && (!loaded.bytes || url))
    access = { error: null, data: loaded.bytes ? { ...loaded.access, url } : loaded.access };
  const denied = failure instanceof AccessFailure && failure.denied;
  const state: DocumentAccessState | null = !shown
    ? null
    : !access
      ? 'loading'
      : access.error
        ? denied
          ? 'denied'
          : 'error'
        : 'ready';

  const report = useRef(onAccessStateChange);
  useLayoutEffect(() => {
    report.current = onAccessStateChange;
  });
  const failed = access?.error ?? null;
  useEffect(() => {
    if (!state) return;
    report.current?.(state);
    if (failed) showToast('error', 'Could not load document', { description: failed });
  }, [state, failed]);

  return { access, reload: () => void query.refetch() };
}
