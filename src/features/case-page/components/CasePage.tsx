import { useEffect } from 'react';
import { useQueryClient, type QueryClient } from '@tanstack/react-query';
import { CaseLoadingSkeleton } from '../../../components/Skeleton';
import { apiErrorStatus, failureText } from '../../../lib/api';
import { toPositiveId } from '../../../lib/ids';
import { useAccessRole } from '../../auth';
import { caseKeys, caseSummaryCaption, readCaseList, useCase, type CaseRecord } from '../../cases';
import { preloadDocumentsTab } from '../../case-documents/components';
import { preloadPdfViewer } from '../../documents';
import { whenIdle } from '../../../lib/whenIdle';
import { CaseFailed, CaseForbidden, CaseNotFound, CaseWaitingForNetwork } from './CaseStatePanels';
import { REFRESH_FAILED_TEXT } from './CaseRefreshNotice';
import { CaseWorkspace } from './CaseWorkspace';

/** The caption of the case in any cached cases list, for the loading screen. */
function cachedCaption(client: QueryClient, routeId: string): string | null {
  const id = toPositiveId(routeId);
  if (id === null) return null;
  for (const [, data] of client.getQueriesData({ queryKey: caseKeys.lists() })) {
    const found = readCaseList(data).find((c) => c.id === id);
    if (found) return caseSummaryCaption(found);
  }
  return null;
}

/** An answer with nothing in it is no case at all. */
function isCaseRecord(data: unknown): data is CaseRecord {
  return data !== null && typeof data === 'object' && !Array.isArray(data) && Object.keys(data).length > 0;
}

export function CasePage({ routeId }: { routeId: string }) {
  const client = useQueryClient();
  const query = useCase(routeId);
  const { readOnly } = useAccessRole();
  const retry = () => void query.refetch();
  const paused = query.fetchStatus === 'paused';
  // A case page is where documents are read: the documents tab, the PDF library and its worker
  // load once the page is idle, so the first document opened waits for none of them.
  useEffect(
    () =>
      whenIdle(() => {
        preloadDocumentsTab();
        preloadPdfViewer();
      }),
    [],
  );

  if (query.isPending && query.fetchStatus === 'fetching')
    return <CaseLoadingSkeleton caption={cachedCaption(client, routeId)} />;
  if (paused && query.data === undefined && !query.error) return <CaseWaitingForNetwork onRetry={retry} />;
  const { error } = query;
  const status = apiErrorStatus(error);
  // Out of reach now, the case goes even if it was shown: what the user may see has changed.
  if (status === 404) return <CaseNotFound />;
  if (status === 403) return <CaseForbidden />;
  const record = isCaseRecord(query.data) ? query.data : null;
  if (!record) {
    if (!error) return <CaseNotFound />;
    return <CaseFailed message={failureText(error)} onRetry={retry} />;
  }
  // A later read that failed leaves the case, its tabs and what runs in them (an upload) in place.
  return (
    <CaseWorkspace
      routeId={routeId}
      record={record}
      readOnly={readOnly}
      offline={paused}
      refreshFailure={error ? failureText(error, REFRESH_FAILED_TEXT) : null}
      refreshing={query.isFetching}
      onRetry={retry}
    />
  );
}
