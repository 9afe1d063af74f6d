import { Suspense, useRef, type MouseEvent } from 'react';
import { Outlet } from 'react-router';
import { FullAreaLoader } from '../../components/FullAreaLoader';
import { AppFooter } from './AppFooter';
import { AppHeader } from './AppHeader';
import { usePageHeadingFocus } from './pageHeadingFocus';

const MAIN_ID = 'main-content';

/** The frame of every signed-in page; the page area clips, pages scroll inside themselves. */
export function AppLayout() {
  const main = useRef<HTMLElement>(null);
  usePageHeadingFocus(main);
  // Focus, not the address: a fragment in the address would be a navigation of its own.
  const skip = (event: MouseEvent<HTMLAnchorElement>) => {
    event.preventDefault();
    main.current?.focus();
  };
  return (
    <div className="flex h-dvh flex-col overflow-hidden bg-bg text-ink-900">
      <a
        href={`#${MAIN_ID}`}
        onClick={skip}
        className="sr-only rounded-md bg-ink-900 px-3 py-2 text-ui font-medium text-ink-fill-foreground focus:not-sr-only focus:absolute focus:top-2 focus:left-2 focus:z-50"
      >
        Skip to main content
      </a>
      <AppHeader />
      <main
        ref={main}
        id={MAIN_ID}
        tabIndex={-1}
        className="relative min-h-0 flex-1 overflow-hidden outline-none"
      >
        <Suspense fallback={<FullAreaLoader />}>
          <Outlet />
        </Suspense>
      </main>
      <AppFooter />
    </div>
  );
}
