import { lazy, Suspense } from 'react';
import { ListSkeleton } from '../../components/Skeleton';
import type { DocumentsTabProps } from './components/DocumentsTab';

const DocumentsTabView = lazy(() => import('./components/DocumentsTab'));

/** The tab's code loads when the tab is first opened. */
export function DocumentsTab(props: DocumentsTabProps) {
  return (
    <Suspense fallback={<ListSkeleton rows={8} label="Loading documents…" />}>
      <DocumentsTabView {...props} />
    </Suspense>
  );
}
