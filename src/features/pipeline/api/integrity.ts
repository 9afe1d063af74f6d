// The pipeline client: file-ingestion integrity of a case.
import { toPositiveId } from '../../../lib/ids';
import { request } from '../../../lib/request';
import type { CaseFailures, CaseIntegrity, IntegrityBreakdown } from '../model';
import { pathId } from '../../../lib/casePath';

export async function getCaseIntegrity(caseId: number | string): Promise<CaseIntegrity> {
  const id = pathId(caseId, 'Integrity error', { withStatus: false });
  return request(`/api/pipeline/case/${id}/integrity`, {
    failure: 'Integrity error',
    timedRead: {
      event: 'pipeline.case_integrity',
      measures: () => ({
        case_id: id,
      }),
    },
  });
}

/** Never raises: any failure gives null. */
export async function getCaseIntegrityBreakdown(caseId: number | string): Promise<IntegrityBreakdown | null> {
  const id = toPositiveId(caseId);
  if (id === null) return null;
  try {
    return await request(`/api/pipeline/case/${id}/integrity/breakdown`, {
      read: async (response) => (response.ok ? ((await response.json()) as IntegrityBreakdown) : null),
    });
  } catch {
    return null;
  }
}

export async function getCaseFailures(caseId: number | string): Promise<CaseFailures> {
  const id = pathId(caseId, 'Failures error', { withStatus: false });
  return request(`/api/pipeline/case/${id}/failures`, {
    failure: 'Failures error',
    timedRead: {
      event: 'pipeline.case_failures',
      measures: () => ({
        case_id: id,
      }),
    },
  });
}
