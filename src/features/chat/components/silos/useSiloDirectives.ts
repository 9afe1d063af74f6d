import { useEffect, useState } from 'react';
import { fetchSiloDirectives } from '../../api';
import type { SiloDirective } from '../../model';

interface Loaded {
  key: string | null;
  directives: SiloDirective[];
}

/**
 * The case's cross-silo directives while the inspector is open on a silo. A failed read empties
 * them without an error; a good answer that holds no list keeps what is shown.
 */
export function useSiloDirectives(active: boolean, caseId: number | null, siloSlug: string | null) {
  const key = active && caseId !== null && siloSlug !== null ? `${caseId}\0${siloSlug}` : null;
  const [loaded, setLoaded] = useState<Loaded>({ key: null, directives: [] });
  useEffect(() => {
    if (key === null || caseId === null) return;
    const controller = new AbortController();
    fetchSiloDirectives(caseId, controller.signal).then(
      (list) => {
        if (!controller.signal.aborted) setLoaded((prev) => ({ key, directives: list ?? prev.directives }));
      },
      () => {
        if (!controller.signal.aborted) setLoaded({ key, directives: [] });
      },
    );
    // An answer for an inspector that closed or moved to another silo is dropped.
    return () => controller.abort();
  }, [key, caseId]);
  return { directives: loaded.directives, loading: key !== null && loaded.key !== key };
}
