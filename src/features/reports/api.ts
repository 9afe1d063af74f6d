// The report service: the template catalogue and one run of a template. Both send the
// browser's credentials; the request wrapper adds the bearer token.
import { queryOptions } from '@tanstack/react-query';
import { ApiError } from '../../lib/api';
import { answerFailure, request } from '../../lib/request';
import { SECTION_READ } from '../../lib/sectionRead';
import { readCatalogue, readRun, type ReportRun, type ReportTemplate } from './model';

/** A good answer's JSON; a body that is no JSON reads as nothing, which the readers refuse. */
async function answerJson(response: Response): Promise<unknown> {
  try {
    return await response.json();
  } catch {
    return undefined;
  }
}

export async function listReports(): Promise<ReportTemplate[]> {
  return request('/api/reports', {
    credentials: 'include',
    read: async (response) => {
      // This failure carries no status: the page only shows its text.
      if (!response.ok) throw await answerFailure(response, 'List reports error');
      return readCatalogue(await answerJson(response));
    },
  });
}

/**
 * Runs a template with the given filters. The id travels as one encoded path segment; an id
 * that would still move the path ("." or "..") is answered like an unknown template, unsent.
 */
export async function runReport(templateId: string, filters: Record<string, unknown>): Promise<ReportRun> {
  if (templateId === '' || templateId === '.' || templateId === '..')
    throw new ApiError('Run report error: 404', 404);
  const path = `/api/reports/${encodeURIComponent(templateId)}/run`;
  return request(path, {
    method: 'POST',
    json: { filters },
    credentials: 'include',
    read: async (response) => {
      if (!response.ok) throw await answerFailure(response, 'Run report error', true);
      return readRun(await answerJson(response));
    },
  });
}

export const reportKeys = {
  /** One showing of the page: nothing of the catalogue is kept between visits. */
  catalogue: (visit: number) => ['report-catalogue', visit] as const,
  run: (visit: number) => ['report-run', visit] as const,
};

export function reportCatalogueQueryOptions(visit: number) {
  return queryOptions({ queryKey: reportKeys.catalogue(visit), queryFn: listReports, ...SECTION_READ });
}
