// The cache tells its views of a change on a timer. The case page shows its docket's answers
// and the progress of its docket requests in the task that brought them, as when it held them
// itself, so a page whose clock stands still (a paused one in a test) still shows them.
import { hashKey, useQueryClient } from '@tanstack/react-query';
import { useEffect, useReducer } from 'react';
import { docketKeys } from '../../docket';

export function useShownAtOnce(caseId: number | null): void {
  const client = useQueryClient();
  const [, showNow] = useReducer((n: number) => n + 1, 0);
  useEffect(() => {
    if (caseId === null) return;
    const docket = hashKey(docketKeys.record(caseId));
    const requests = new Set([docketKeys.refresh(caseId), docketKeys.acquisition(caseId)].map(hashKey));
    const stopQueries = client.getQueryCache().subscribe((event) => {
      if (event.type === 'updated' && event.query.queryHash === docket) showNow();
    });
    const stopMutations = client.getMutationCache().subscribe((event) => {
      const key = event.type === 'updated' ? event.mutation.options.mutationKey : undefined;
      if (key && requests.has(hashKey(key))) showNow();
    });
    return () => {
      stopQueries();
      stopMutations();
    };
  }, [client, caseId]);
}
