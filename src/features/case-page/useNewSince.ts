import { useCallback, useEffect, useState } from 'react';
import { getNewSinceBriefing, type NewSinceBriefing } from '../pipeline';

/** The new-since-briefing answer of the shown case, asked again on `refresh`; a failure leaves none. */
export function useNewSince(caseId: number | null): {
  newSince: NewSinceBriefing | null;
  refresh: () => void;
} {
  const [answer, setAnswer] = useState<{ caseId: number; value: NewSinceBriefing } | null>(null);
  const [asked, setAsked] = useState(0);
  useEffect(() => {
    if (caseId === null) return;
    let live = true;
    getNewSinceBriefing(caseId).then(
      (value) => live && setAnswer({ caseId, value }),
      () => {},
    );
    return () => {
      live = false;
    };
  }, [caseId, asked]);
  const refresh = useCallback(() => setAsked((n) => n + 1), []);
  return { newSince: answer && answer.caseId === caseId ? answer.value : null, refresh };
}
