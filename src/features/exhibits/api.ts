// The export of a case's exhibit basket: starting it and reading its job. Both send the browser's
// credentials; the request wrapper adds the bearer token.
import { bodyOf } from '../../lib/api';
import { request } from '../../lib/request';
import type { ExhibitExportJob, ExportFormat } from './model';

export class ExportUnavailableError extends Error {
  constructor() {
    super('Export service not deployed yet.');
    this.name = 'ExportUnavailableError';
  }
}

export class ExportStatusUnavailableError extends Error {
  constructor() {
    super('Export service updating, try again shortly.');
    this.name = 'ExportStatusUnavailableError';
  }
}

const exportPath = (caseId: number | string) =>
  `/api/cases/${encodeURIComponent(String(caseId))}/exhibits/export`;

/** A 404 without a specific detail means the service is missing; one with a detail says why. */
function isServiceMissing(detail: unknown): boolean {
  return typeof detail !== 'string' || detail === '' || detail === 'Not Found';
}

export async function exportExhibits(
  caseId: number | string,
  documentIds: readonly number[],
  format: ExportFormat,
): Promise<ExhibitExportJob> {
  return request(exportPath(caseId), {
    method: 'POST',
    credentials: 'include',
    json: { document_ids: [...documentIds], format },
    read: async (response) => {
      if (response.ok) return (await response.json()) as ExhibitExportJob;
      const { detail } = await bodyOf(response);
      if (response.status === 404 && isServiceMissing(detail)) throw new ExportUnavailableError();
      if (typeof detail === 'string' && detail) throw new Error(detail);
      const nested =
        detail !== null && typeof detail === 'object' ? (detail as { message?: unknown }).message : null;
      throw new Error(
        typeof nested === 'string' && nested ? nested : `Exhibit export error: ${response.status}`,
      );
    },
  });
}

export async function getExhibitExportJob(caseId: number | string, jobId: string): Promise<ExhibitExportJob> {
  return request(`${exportPath(caseId)}/${encodeURIComponent(jobId)}`, {
    credentials: 'include',
    read: async (response) => {
      if (response.ok) return (await response.json()) as ExhibitExportJob;
      const { detail } = await bodyOf(response);
      if (response.status === 404 && isServiceMissing(detail)) throw new ExportStatusUnavailableError();
      throw new Error(
        typeof detail === 'string' && detail ? detail : `Export status error: ${response.status}`,
      );
    },
  });
}
