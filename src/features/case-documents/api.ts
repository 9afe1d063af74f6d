// The documents tab's reads: a case's ingestion counts with their breakdown, and its lists of
// failed, skipped, junk and dismissed documents. Both live only while the tab shows them.
import { queryOptions } from '@tanstack/react-query';
import {
  getCaseFailures,
  getCaseIntegrity,
  getCaseIntegrityBreakdown,
  type IntegrityBreakdown,
} from '../pipeline';
import type { CaseIntegrity } from '../pipeline';
import { readFailureLists, readIntegrity, type FailureLists } from './ingestion';

export interface IngestionStatus {
  integrity: CaseIntegrity | null;
  breakdown: IntegrityBreakdown | null;
  /** How many reads in a row this is, since the last change that started the panel afresh. */
  round: number;
}

export const ingestionKeys = {
  status: (caseId: number | string, refreshKey: unknown, reload: number) =>
    ['case-ingestion', String(caseId), refreshKey, reload] as const,
  failures: (caseId: number | string) => ['case-ingestion-failures', String(caseId)] as const,
};

/** The counts and the breakdown, asked for together; a failed breakdown reads as none. */
export async function fetchIngestionStatus(caseId: number | string, round: number): Promise<IngestionStatus> {
  const [integrity, breakdown] = await Promise.all([
    getCaseIntegrity(caseId),
    getCaseIntegrityBreakdown(caseId),
  ]);
  return { integrity: readIntegrity(integrity), breakdown, round };
}

export function failureListsOptions(caseId: number | string, enabled: boolean) {
  return queryOptions<FailureLists>({
    queryKey: ingestionKeys.failures(caseId),
    queryFn: async () => readFailureLists(await getCaseFailures(caseId)),
    enabled,
    retry: false,
    gcTime: 0,
    refetchOnWindowFocus: false,
  });
}
