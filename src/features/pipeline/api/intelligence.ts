// The pipeline client: intelligence runs of a case.
import { request } from '../../../lib/request';
import type { CasePipelineStatus, IntelligenceRunStart, NewSinceBriefing } from '../model';
import { pathId } from '../../../lib/casePath';

export async function startCaseExtract(caseId: number | string): Promise<IntelligenceRunStart> {
  const id = pathId(caseId, 'Extract error', { withStatus: false });
  return request(`/api/pipeline/case/${id}/extract`, {
    method: 'POST',
    failure: 'Extract error',
    timedWrite: { event: 'pipeline.case_extract', metadata: { case_id: id } },
  });
}

export async function startCaseBrief(caseId: number | string): Promise<unknown> {
  const id = pathId(caseId, 'Brief error', { withStatus: false });
  return request(`/api/pipeline/case/${id}/brief`, {
    method: 'POST',
    failure: 'Brief error',
    timedWrite: { event: 'pipeline.case_brief', metadata: { case_id: id } },
  });
}

export async function getCasePipelineStatus(
  caseId: number | string,
  workflowId: string | null = null,
): Promise<CasePipelineStatus> {
  const id = pathId(caseId, 'Status error', { withStatus: false });
  const query = workflowId ? `?${new URLSearchParams({ workflow_id: workflowId })}` : '';
  return request(`/api/pipeline/case/${id}/status${query}`, {
    failure: 'Status error',
    timedRead: {
      event: 'pipeline.case_status',
      measures: () => ({
        case_id: id,
      }),
    },
  });
}

export async function getNewSinceBriefing(caseId: number | string): Promise<NewSinceBriefing> {
  const id = pathId(caseId, 'New-since-briefing error', { withStatus: false });
  return request(`/api/cases/${id}/new-since-briefing`, { failure: 'New-since-briefing error' });
}
