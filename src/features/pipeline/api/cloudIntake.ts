// The pipeline client: cloud-folder intake.
import { request } from '../../../lib/request';
import type { IntakeManifest, IntakeRun } from '../model';
import { pathId } from '../../../lib/casePath';

export interface IntakeFolderPreview {
  source?: string;
  folderRef: string;
  caseId?: number | string | null;
  marginMultiplier?: number | null;
}

export async function previewIntakeFolder({
  source = 'google_drive',
  folderRef,
  caseId = null,
  marginMultiplier = null,
}: IntakeFolderPreview): Promise<IntakeManifest> {
  const caseIdToSend =
    caseId === null || caseId === undefined ? null : pathId(caseId, 'Manifest error', { withStatus: false });
  return request('/api/pipeline/intake/manifest', {
    method: 'POST',
    json: {
      source,
      folder_ref: folderRef,
      case_id: caseIdToSend,
      margin_multiplier: marginMultiplier,
    },
    failure: 'Manifest error',
    timedWrite: { event: 'pipeline.intake.manifest', metadata: { source } },
  });
}

export interface IntakeRunRequest {
  source?: string;
  folderRef: string;
  claimantName?: string | null;
  caseId?: number | string | null;
  withBriefing?: boolean;
  model?: string | null;
}

export async function startIntakeRun({
  source = 'google_drive',
  folderRef,
  claimantName = null,
  caseId = null,
  withBriefing = false,
  model = null,
}: IntakeRunRequest): Promise<IntakeRun> {
  const caseIdToSend =
    caseId === null || caseId === undefined ? null : pathId(caseId, 'Run error', { withStatus: false });
  return request('/api/pipeline/intake/run', {
    method: 'POST',
    json: {
      source,
      folder_ref: folderRef,
      claimant_name: claimantName,
      case_id: caseIdToSend,
      with_briefing: Boolean(withBriefing),
      model,
    },
    failure: 'Run error',
    timedWrite: { event: 'pipeline.intake.run', metadata: { source } },
  });
}

export async function getIntakeRun(workflowId: string): Promise<IntakeRun> {
  return request(`/api/pipeline/intake/run/${encodeURIComponent(String(workflowId))}`, {
    failure: 'Run status error',
  });
}
