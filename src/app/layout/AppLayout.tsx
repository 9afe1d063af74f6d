import { Suspense } from 'react';
import { Outlet } from 'react-router';
import { FullAreaLoader } from '../../components/FullAreaLoader';
import { AppFooter } from './AppFooter';
import { AppHeader } from './AppHeader';

/** The frame of every signed-in page; the page area clips, pages scroll inside themselves. */
export function AppLayout() {
  return (
    <div className="flex h-dvh flex-col overflow-hidden bg-bg text-ink-900">
      <AppHeader />
      <main className="relative min-h-0 flex-1 overflow-hidden">
        <Suspense fallback={<FullAreaLoader />}>
          <Outlet />
        </Suspense>
      </main>
      <AppFooter />
    </div>
  );
}
