// Whether the page is being printed. The print dialog lays the page out right after the
// "beforeprint" event, so that change renders at once: a print holds every row.
import { useEffect, useState } from 'react';
import { flushSync } from 'react-dom';

const printQuery = () => (typeof window.matchMedia === 'function' ? window.matchMedia('print') : null);

export function usePrinting(): boolean {
  const [printing, setPrinting] = useState(() => printQuery()?.matches ?? false);
  useEffect(() => {
    const query = printQuery();
    const start = () => flushSync(() => setPrinting(true));
    const end = () => setPrinting(query?.matches ?? false);
    const follow = () => (query?.matches ? start() : end());
    window.addEventListener('beforeprint', start);
    window.addEventListener('afterprint', end);
    query?.addEventListener('change', follow);
    return () => {
      window.removeEventListener('beforeprint', start);
      window.removeEventListener('afterprint', end);
      query?.removeEventListener('change', follow);
    };
  }, []);
  return printing;
}
