// The case's matter pulse as the Modules tab reads it: loaded once per case, and refused
// when it speaks of another case.
import { useEffect, useState } from 'react';
import { isSamePositiveId, toPositiveId } from '../../lib/ids';
import { isRecord } from '../../lib/records';
import { getCasePulse, type CasePulse } from '../cases';

export function useCasePulse(caseId: unknown): CasePulse | null {
  const id = toPositiveId(caseId);
  const [stored, setStored] = useState<{ caseId: number; pulse: CasePulse } | null>(null);
  useEffect(() => {
    if (id === null) return;
    let live = true;
    getCasePulse(id, { limit: 10 }).then(
      (answer: unknown) => {
        if (live && isRecord(answer) && isSamePositiveId(answer.case_id, id))
          setStored({ caseId: id, pulse: answer as CasePulse });
      },
      () => {},
    );
    return () => {
      live = false;
    };
  }, [id]);
  return stored && stored.caseId === id ? stored.pulse : null;
}
