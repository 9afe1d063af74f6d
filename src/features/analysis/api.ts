// The workflow service client (every call sends the browser's credentials; path parts are
// encoded, so an id from an answer can never reshape a request), the download of a run's
// Word document, the write of the module layout preference, a case's coverages, and its
// statutory analysis with the sealed snapshots.
import { queryOptions, useQuery } from '@tanstack/react-query';
import { casePath } from '../../lib/casePath';
import { toPositiveId } from '../../lib/ids';
import { isRecord } from '../../lib/records';
import { answerFailure, request } from '../../lib/request';
import { getPrefs, updatePrefs } from '../../theme';
import {
  applyLayoutChange,
  EMPTY_LAYOUT,
  readModuleLayout,
  type LayoutChange,
  type ModuleLayout,
} from './modules';
import { judgeSnapshots, type SnapshotState } from './snapshot';
import { ANALYSIS_FAILED, judgeAnalysis, type AnalysisResult } from './statutory';
import {
  downloadFileName,
  type WorkflowRetryAnswer,
  type WorkflowRun,
  type WorkflowRunStatus,
  type WorkflowTemplate,
} from './model';

const CREDENTIALS = { credentials: 'include' } as const;

const runPath = (runId: string | number, rest = '') =>
  `/api/workflows/runs/${encodeURIComponent(String(runId))}${rest}`;

export const analysisKeys = {
  templates: () => ['workflow-templates'] as const,
  /** The case id as text, whether the page address or a number gave it. */
  runs: (caseId: number | string) => ['workflow-runs', String(caseId)] as const,
  moduleLayout: () => ['case-module-layout'] as const,
  statutory: (caseId: number) => ['labor-law-analysis', String(caseId)] as const,
  snapshots: (caseId: number) => ['labor-law-snapshots', String(caseId)] as const,
};

/**
 * What the Modules tab reads for itself: on showing, never behind the user's back, and nothing
 * of it outlives the tab.
 */
const TAB_READ = {
  retry: false,
  refetchOnWindowFocus: false,
  networkMode: 'always',
  gcTime: 0,
} as const;

export async function listWorkflowTemplates(): Promise<WorkflowTemplate[]> {
  return request<WorkflowTemplate[]>('/api/workflows/templates', {
    ...CREDENTIALS,
    failure: 'List workflows error',
  });
}

export async function runWorkflowTemplate(
  templateId: string,
  inputs: Record<string, unknown>,
): Promise<{ run_id: string | number }> {
  return request(`/api/workflows/templates/${encodeURIComponent(templateId)}/run`, {
    ...CREDENTIALS,
    method: 'POST',
    json: { inputs },
    failure: 'Run workflow error',
    withStatus: true,
  });
}

export async function listWorkflowRuns(caseId?: string | number | null): Promise<WorkflowRun[]> {
  const query =
    caseId === undefined || caseId === null || caseId === ''
      ? ''
      : `?${new URLSearchParams({ case_id: String(caseId) })}`;
  return request<WorkflowRun[]>(`/api/workflows/runs${query}`, {
    ...CREDENTIALS,
    failure: 'List runs error',
    withStatus: true,
  });
}

export async function retryWorkflowRun(runId: string | number): Promise<WorkflowRetryAnswer> {
  return request<WorkflowRetryAnswer>(runPath(runId, '/retry'), {
    ...CREDENTIALS,
    method: 'POST',
    failure: 'Retry run error',
    withStatus: true,
  });
}

/** The templates as the tab reads them once it opens; a failure or an answer of no list offers none. */
export function workflowTemplatesQueryOptions() {
  return queryOptions({
    queryKey: analysisKeys.templates(),
    queryFn: async (): Promise<WorkflowTemplate[]> => {
      const answer: unknown = await listWorkflowTemplates().catch(() => []);
      return Array.isArray(answer)
        ? answer.filter((t): t is WorkflowTemplate => isRecord(t) && typeof t.id === 'string')
        : [];
    },
    staleTime: Infinity,
    ...TAB_READ,
  });
}

/** The case's workflow runs, in the order received; asked again after each retry and each followed run's end. */
export function workflowRunsQueryOptions(caseId: number | string) {
  return queryOptions({
    queryKey: analysisKeys.runs(caseId),
    queryFn: async (): Promise<WorkflowRun[]> => {
      const answer: unknown = await listWorkflowRuns(caseId);
      return Array.isArray(answer) ? answer.filter((r) => isRecord(r) && r.run_id != null) : [];
    },
    ...TAB_READ,
  });
}

/** The status travels with the error here too: three "not found" answers end the following. */
export async function getWorkflowRunStatus(runId: string | number): Promise<WorkflowRunStatus> {
  return request<WorkflowRunStatus>(runPath(runId, '/status'), {
    ...CREDENTIALS,
    failure: 'Get run status error',
    withStatus: true,
  });
}

export async function deleteWorkflowRun(runId: string | number): Promise<void> {
  await request(runPath(runId), {
    ...CREDENTIALS,
    method: 'DELETE',
    read: async (response) => {
      if (!response.ok) throw await answerFailure(response, 'Remove run error');
    },
  });
}

/** Offers the bytes as a file through a temporary link, removed and released once it started. */
export function saveFile(bytes: Blob, fileName: string): void {
  const url = URL.createObjectURL(bytes);
  const link = document.createElement('a');
  link.href = url;
  link.download = fileName;
  link.style.display = 'none';
  document.body.append(link);
  try {
    link.click();
  } finally {
    link.remove();
    URL.revokeObjectURL(url);
  }
}

/** Saves the run's Word document under the name its answer gives, else one of its own. */
export async function downloadWorkflowRun(runId: string | number, title = 'Draft'): Promise<void> {
  await request(runPath(runId, '/download'), {
    ...CREDENTIALS,
    read: async (response) => {
      if (!response.ok) throw await answerFailure(response, 'Download error');
      const name = downloadFileName(response.headers.get('Content-Disposition'), title, runId);
      saveFile(await response.blob(), name);
    },
  });
}

/** The module layout as the user's preferences hold it; raises when they cannot be read. */
export async function getModuleLayout(): Promise<ModuleLayout> {
  return readModuleLayout((await getPrefs()).case_modules);
}

/** Read once when the tab opens; a failure shows every module, expanded. */
export function moduleLayoutQueryOptions() {
  return queryOptions({
    queryKey: analysisKeys.moduleLayout(),
    queryFn: () => getModuleLayout().catch(() => EMPTY_LAYOUT),
    staleTime: Infinity,
    ...TAB_READ,
  });
}

/**
 * One layout change, merged into the preference object as the backend holds it now, so no
 * other preference (the theme, say) is ever lost; nothing is written when that read fails.
 */
export function updateModulePrefs(change: LayoutChange): Promise<boolean> {
  return updatePrefs((fresh) => ({
    ...fresh,
    case_modules: applyLayoutChange(readModuleLayout(fresh.case_modules), change),
  }));
}

const COVERAGES_STALE_MS = 60_000;

export const coverageKeys = {
  all: () => ['coverages'] as const,
  case: (caseId: number | string) => ['coverages', caseId] as const,
};

/** The policies recorded for the case: the answer as sent, which the tab reads as a list. */
export async function getCaseCoverages(caseId: number | string): Promise<unknown> {
  const id = toPositiveId(caseId);
  if (id === null) throw new Error('Coverages error: 404');
  return request(`/api/cases/${id}/coverages`, {
    read: async (response) => {
      // The body of a failed answer is not read.
      if (!response.ok) throw new Error(`Coverages error: ${response.status}`);
      return (await response.json()) as unknown;
    },
    timedRead: {
      event: 'case.coverages',
      measures: (answer) => ({ case_id: caseId, count: Array.isArray(answer) ? answer.length : 0 }),
    },
  });
}

export function caseCoveragesQueryOptions(caseId: number | string) {
  return queryOptions({
    queryKey: coverageKeys.case(caseId),
    queryFn: () => getCaseCoverages(caseId),
    staleTime: COVERAGES_STALE_MS,
  });
}

/** The shared coverages query of a case; retried and refetched by the cache's own rules. */
export function useCaseCoverages(caseId: number | string | null | undefined) {
  const given = caseId !== null && caseId !== undefined && caseId !== '';
  return useQuery({ ...caseCoveragesQueryOptions(given ? caseId : ''), enabled: given });
}

// ---- The statutory analysis and its sealed snapshots ----

export async function getLaborLawAnalysis(caseId: number | string, signal?: AbortSignal): Promise<unknown> {
  const text = 'Labor Law analysis API error';
  return request(casePath(caseId, text, '/labor-law-analysis'), { failure: text, signal });
}

export interface SnapshotsResult {
  available: boolean;
  snapshots: unknown[];
}

/** A 503 means the sealed-snapshot runtime is not active in this deployment; that is no error. */
export async function getLaborLawSnapshots(
  caseId: number | string,
  signal?: AbortSignal,
): Promise<SnapshotsResult> {
  const text = 'Snapshot read error';
  return request(casePath(caseId, text, '/labor-law-analysis/snapshots'), {
    signal,
    read: async (response) => {
      if (response.status === 503) return { available: false, snapshots: [] };
      if (!response.ok) throw await answerFailure(response, text);
      const answer: unknown = await response.json();
      return { available: true, snapshots: Array.isArray(answer) ? answer : [] };
    },
  });
}

// ---- The case panels' reads: each kept for the case it was read for ----

/** What a panel's read stored: what it shows, and whether it counts as done for a refresh signal. */
export interface CaseBoundRead<S> {
  state: S;
  ok: boolean;
}

/** A panel reads on showing, per case, and when a refresh signal or its own button asks. */
const CASE_PANEL_READ = TAB_READ;

// An abort's reason may be a DOMException, which is not an Error everywhere.
export function analysisFailure(error: unknown): AnalysisResult {
  const message = (error as { message?: unknown } | null)?.message;
  return { kind: 'failed', message: typeof message === 'string' && message ? message : ANALYSIS_FAILED };
}

/** The statutory analysis, refused when it names another case. */
export function statutoryAnalysisQueryOptions(caseId: number) {
  return queryOptions({
    queryKey: analysisKeys.statutory(caseId),
    queryFn: async ({ signal }): Promise<CaseBoundRead<AnalysisResult>> => {
      try {
        const state = judgeAnalysis(await getLaborLawAnalysis(caseId, signal), caseId);
        return { state, ok: state.kind === 'loaded' };
      } catch (error) {
        return { state: analysisFailure(error), ok: false };
      }
    },
    ...CASE_PANEL_READ,
  });
}

export const snapshotFailure = (): SnapshotState => ({ kind: 'failed' });

/** The sealed snapshots, shown only when every one of them belongs to the case. */
export function sealedSnapshotQueryOptions(caseId: number) {
  return queryOptions({
    queryKey: analysisKeys.snapshots(caseId),
    queryFn: async ({ signal }): Promise<CaseBoundRead<SnapshotState>> => {
      try {
        const state = judgeSnapshots(await getLaborLawSnapshots(caseId, signal), caseId);
        // A runtime that is not provisioned is an answer too: the signal counts as handled.
        return { state, ok: state.kind !== 'failed' };
      } catch {
        return { state: snapshotFailure(), ok: false };
      }
    },
    ...CASE_PANEL_READ,
  });
}
