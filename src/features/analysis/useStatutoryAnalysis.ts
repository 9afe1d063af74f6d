// The statutory analysis card's data: the case's analysis, refused when it names another
// case, and the one section the user has open.
import { useCallback, useState } from 'react';
import type { RefreshSignal } from '../../lib/refreshSignal';
import { analysisFailure, statutoryAnalysisQueryOptions, type CaseBoundRead } from './api';
import { expandsSection2401, type AnalysisResult } from './statutory';
import { useCaseBoundQuery } from './useCaseBoundQuery';

const FIRST_OPEN = '240(1)';

export interface StatutoryAnalysis {
  /** Null while the analysis loads. */
  result: AnalysisResult | null;
  /** The key of the one open section, or null. */
  expanded: string | null;
  toggle: (key: string) => void;
}

export function useStatutoryAnalysis(
  caseId: unknown,
  refreshSignal: RefreshSignal | null | undefined,
): StatutoryAnalysis {
  // Loads at mount and once per refresh signal; the card has no reload of its own.
  const { read } = useCaseBoundQuery(caseId, refreshSignal, statutoryAnalysisQueryOptions, analysisFailure);
  // The user's choice, and the read it was made beside.
  const [choice, setChoice] = useState<{ open: string | null; beside: CaseBoundRead<AnalysisResult> | null }>(
    {
      open: FIRST_OPEN,
      beside: null,
    },
  );
  // A read newer than the choice, with the main section's evidence present, opens that section
  // again, unless another one is open.
  const result = read?.state ?? null;
  const reopens =
    choice.open === null &&
    read !== choice.beside &&
    result?.kind === 'loaded' &&
    expandsSection2401(result.analysis);
  const expanded = reopens ? FIRST_OPEN : choice.open;
  const toggle = useCallback(
    (key: string) => setChoice({ open: expanded === key ? null : key, beside: read }),
    [expanded, read],
  );
  return { result, expanded, toggle };
}
