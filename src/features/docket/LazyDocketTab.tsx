import { lazy, Suspense } from 'react';
import { ListSkeleton } from '../../components/Skeleton';
import type { DocketTabProps } from './components/DocketTab';

const DocketTabView = lazy(() => import('./components/DocketTab'));

/** The tab's code loads when the tab is first opened; the docket itself is already held by the page. */
export function DocketTab(props: DocketTabProps) {
  return (
    <Suspense fallback={<ListSkeleton rows={8} label="Loading docket…" />}>
      <DocketTabView {...props} />
    </Suspense>
  );
}
