// The viewer's access protocol. Each load belongs to one run of the effect: a newer load, a close
// or an unmount ends the run, which drops every answer still in flight and releases the object
// address the run made, exactly once. Every load is timed.
import { useEffect, useLayoutEffect, useRef, useState } from 'react';
import { showToast } from '../../../components/toast';
import { PERF_EVENTS, perfMark, perfNow, readThresholdMs } from '../../../lib/telemetry';
import type { DocumentAccess, DocumentAccessState } from '../access';
import { loadAccess } from '../accessLoad';
import { createViewerHttpClient, failureStatus, viewerFailure } from '../api';
import { preloadPdfViewer } from './pdfViewerChunk';

export type ViewerMode = 'modal' | 'panel';

export const DOCUMENT_UNAVAILABLE = 'This document is unavailable.';
export const DOCUMENT_LOAD_FAILED = 'The document could not be loaded. Please retry.';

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
  const [attempt, setAttempt] = useState(0);
  const [record, setRecord] = useState<{ key: string; value: AccessRecord } | null>(null);
  const key = `${documentId}:${mode}:${attempt}`;
  const report = useRef(onAccessStateChange);
  useLayoutEffect(() => {
    report.current = onAccessStateChange;
  });

  useEffect(() => {
    if (!open || documentId === null) return;
    const controller = new AbortController();
    let live = true;
    let objectUrl: string | null = null;
    const isCurrent = () => live && !controller.signal.aborted;
    report.current?.('loading');
    const start = perfNow();
    let status: number | string = 'error';
    let failed = false;
    void (async () => {
      try {
        const result = await loadAccess(client, documentId, controller.signal, isCurrent, preloadPdfViewer);
        if (!result) return;
        status = result.status;
        if (!live) {
          if (result.objectUrl) URL.revokeObjectURL(result.objectUrl);
          return;
        }
        objectUrl = result.objectUrl;
        setRecord({ key, value: { error: null, data: result.access } });
        report.current?.('ready');
      } catch (error) {
        const failure = viewerFailure(error);
        if (failure.aborted || !isCurrent()) return;
        failed = true;
        status = failureStatus(failure);
        const denied = status === 403 || status === 404;
        const message = denied ? DOCUMENT_UNAVAILABLE : DOCUMENT_LOAD_FAILED;
        setRecord({ key, value: { error: message, data: null } });
        showToast('error', 'Could not load document', { description: message });
        report.current?.(denied ? 'denied' : 'error');
      } finally {
        // Every failed load reports, whatever its status reads; an abandoned one reports "error".
        const thresholdMs = failed
          ? 0
          : readThresholdMs(PERF_EVENTS['document.open_url'], typeof status === 'number' ? status : 'error');
        perfMark('document.open_url', start, { document_id: documentId, status, mode }, { thresholdMs });
      }
    })();
    return () => {
      live = false;
      controller.abort();
      if (objectUrl) URL.revokeObjectURL(objectUrl);
      setRecord(null);
    };
  }, [client, documentId, mode, open, key]);

  return {
    access: open && record?.key === key ? record.value : null,
    reload: () => setAttempt((n) => n + 1),
  };
}
