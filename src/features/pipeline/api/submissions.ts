// The pipeline client: case submissions of client organisations.
import { errorFromResponse } from '../../../lib/api';
import { asRecord } from '../../../lib/records';
import { request } from '../../../lib/request';
import { captionOf, type CaseSubmission, type ManifestEntry } from '../submissions';
import { pathId } from '../../../lib/casePath';

export const createSubmission = (caption: string, manifest: readonly ManifestEntry[]) =>
  request<CaseSubmission>('/api/submissions', {
    method: 'POST',
    label: 'Create submission',
    json: {
      case_caption: captionOf(caption),
      manifest,
    },
  });

/** One file of the draft, under its own name; the answer is not read. */
export async function uploadSubmissionFile(submissionId: number, file: File): Promise<void> {
  const id = pathId(submissionId, 'Upload file error');
  const form = new FormData();
  form.append('file', file, file.name);
  await request(`/api/submissions/${id}/files`, {
    method: 'POST',
    body: form,
    read: async (response) => {
      if (!response.ok) throw await errorFromResponse(response, 'Upload file');
    },
  });
}

export async function submitSubmission(submissionId: number): Promise<void> {
  const id = pathId(submissionId, 'Submit case error');
  await request(`/api/submissions/${id}/submit`, {
    method: 'POST',
    read: async (response) => {
      if (!response.ok) throw await errorFromResponse(response, 'Submit case');
    },
  });
}

/** The caller's organisation's submissions; an answer without a list reads as none. */
export async function listSubmissions(): Promise<CaseSubmission[]> {
  const body = asRecord(await request('/api/submissions', { label: 'Submissions' }));
  return Array.isArray(body?.submissions) ? (body.submissions as CaseSubmission[]) : [];
}
