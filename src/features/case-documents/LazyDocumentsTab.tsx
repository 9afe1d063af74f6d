import { lazy, Suspense, useState } from 'react';
import { ListSkeleton } from '../../components/Skeleton';
import type { DocumentsTabProps } from './components/DocumentsTab';

type TabModule = typeof import('./components/DocumentsTab');

let loaded: TabModule | null = null;
const load = () =>
  import('./components/DocumentsTab').then((module) => {
    loaded = module;
    return module;
  });
const DocumentsTabView = lazy(load);

/** Fetches the tab's code ahead of its first opening (a failed fetch is tried again on opening). */
export function preloadDocumentsTab(): void {
  load().catch(() => undefined);
}

/**
 * The tab's code loads when the tab is first opened, unless it was fetched before: then the tab
 * shows at once, since a suspended one is revealed only after React's fallback delay. Which way
 * is decided once per mount, so the tab is never made twice.
 */
export function DocumentsTab(props: DocumentsTabProps) {
  const [Loaded] = useState(() => loaded?.default ?? null);
  if (Loaded) return <Loaded {...props} />;
  return (
    <Suspense fallback={<ListSkeleton rows={8} label="Loading documents…" />}>
      <DocumentsTabView {...props} />
    </Suspense>
  );
}
