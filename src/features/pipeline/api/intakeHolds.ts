// The pipeline client: intake holds.
import { request } from '../../../lib/request';
import { pathId } from '../../../lib/casePath';

export async function approveIntakeHold(intakeId: number | string): Promise<unknown> {
  const id = pathId(intakeId, 'Approve error', { withStatus: false });
  return request(`/api/pipeline/staging/${id}/approve`, {
    method: 'POST',
    failure: 'Approve error',
    timedWrite: { event: 'pipeline.staging.approve', metadata: { intake_id: id } },
  });
}

export async function reassignIntakeHold(
  intakeId: number | string,
  caseId: number | string,
): Promise<unknown> {
  const id = pathId(intakeId, 'Reassign error', { withStatus: false });
  const target = pathId(caseId, 'Reassign error', { withStatus: false });
  return request(`/api/pipeline/staging/${id}/reassign`, {
    method: 'POST',
    json: { case_id: target },
    failure: 'Reassign error',
    timedWrite: { event: 'pipeline.staging.reassign', metadata: { intake_id: id, case_id: target } },
  });
}

export async function rejectIntakeHold(intakeId: number | string): Promise<unknown> {
  const id = pathId(intakeId, 'Reject error', { withStatus: false });
  return request(`/api/pipeline/staging/${id}/reject`, {
    method: 'POST',
    failure: 'Reject error',
    timedWrite: { event: 'pipeline.staging.reject', metadata: { intake_id: id } },
  });
}
