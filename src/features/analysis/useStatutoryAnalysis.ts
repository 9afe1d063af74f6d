// The statutory analysis card's data: the case's analysis, refused when it names another
// case, and the one section the user has open.
import { useCallback, useMemo, useState } from 'react';
import type { RefreshSignal } from '../../lib/refreshSignal';
import { getLaborLawAnalysis } from './api';
import { ANALYSIS_FAILED, expandsSection2401, judgeAnalysis, type AnalysisResult } from './statutory';
import { useCaseBoundLoad, type CaseBoundReader } from './useCaseBoundLoad';

const FIRST_OPEN = '240(1)';

async function readAnalysis(caseId: number, signal: AbortSignal | undefined) {
  const state = judgeAnalysis(await getLaborLawAnalysis(caseId, signal), caseId);
  return { state, ok: state.kind === 'loaded' };
}

// An abort's reason may be a DOMException, which is not an Error everywhere.
function analysisFailure(error: unknown): AnalysisResult {
  const message = (error as { message?: unknown } | null)?.message;
  return { kind: 'failed', message: typeof message === 'string' && message ? message : ANALYSIS_FAILED };
}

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
  const [expanded, setExpanded] = useState<string | null>(FIRST_OPEN);
  const reader = useMemo<CaseBoundReader<AnalysisResult>>(
    () => ({
      read: readAnalysis,
      failed: analysisFailure,
      // A record with the main section's evidence present opens it again, unless another is open.
      onStored: (result) => {
        if (result.kind === 'loaded' && expandsSection2401(result.analysis))
          setExpanded((open) => open ?? FIRST_OPEN);
      },
    }),
    [],
  );
  // Loads at mount and once per refresh signal; the card has no reload of its own.
  const { state } = useCaseBoundLoad(caseId, refreshSignal, reader);
  const toggle = useCallback((key: string) => setExpanded((open) => (open === key ? null : key)), []);
  return { result: state, expanded, toggle };
}
