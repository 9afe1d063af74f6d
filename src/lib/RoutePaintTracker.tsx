// Reports how long each navigation takes to paint. Renders nothing.
import { useEffect } from 'react';
import { useLocation, useNavigationType } from 'react-router';
import { perfMark, perfNow } from './telemetry';

export function RoutePaintTracker() {
  const { key, pathname, search } = useLocation();
  const navigationType = useNavigationType();

  useEffect(() => {
    if (typeof requestAnimationFrame !== 'function') return;
    const start = perfNow();
    let inner = 0;
    // Two frames: the first runs before the new route paints, the second after it.
    const outer = requestAnimationFrame(() => {
      inner = requestAnimationFrame(() => {
        perfMark(
          'route.paint',
          start,
          { path: pathname, has_search: search.length > 0, navigation_type: navigationType },
          { always: true },
        );
      });
    });
    // A newer navigation (or unmounting) drops the pending report.
    return () => {
      cancelAnimationFrame(outer);
      cancelAnimationFrame(inner);
    };
  }, [key, pathname, search, navigationType]);

  return null;
}
