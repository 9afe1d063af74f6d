// The local backend's test control surface. Its calls carry the token the global set-up read
// from the backend it started (E2E_CONTROL_TOKEN) and JSON bodies, as the surface requires.
import type { Fault } from '../../devbackend/src/control';
import { CONTROL_TOKEN_HEADER, unsealed } from '../../devbackend/src/controlToken';
import type { LoggedRequest } from '../../devbackend/src/requestLog';
import type { StreamSwitches } from '../../devbackend/src/streamSwitches';
import type { StoredUpload } from '../../devbackend/src/uploadControl';
import { BACKEND } from './ports';

export type { Fault, LoggedRequest, StoredUpload, StreamSwitches };

function controlToken(): string {
  const token = process.env.E2E_CONTROL_TOKEN;
  if (!token)
    throw new Error('E2E_CONTROL_TOKEN is not set: the e2e global set-up starts the backend and sets it');
  return token;
}

async function control(method: string, path: string, body?: unknown): Promise<unknown> {
  const reads = method === 'GET';
  const res = await fetch(`${BACKEND}/__control${path}`, {
    method,
    headers: {
      [CONTROL_TOKEN_HEADER]: controlToken(),
      ...(reads ? {} : { 'content-type': 'application/json' }),
    },
    body: reads ? undefined : JSON.stringify(body ?? {}),
  });
  if (!res.ok) throw new Error(`control ${method} ${path}: ${res.status}`);
  return res.json();
}

export const resetBackend = () => control('POST', '/reset');
export const addFault = (fault: Fault) => control('POST', '/faults', fault);
export const clearFaults = () => control('DELETE', '/faults');
/** How many requests a fault with `hold` keeps waiting, and letting them all go on. */
export const heldRequests = async () => ((await control('GET', '/faults/held')) as { held: number }).held;
export const releaseRequests = () => control('POST', '/faults/release', {});
/** Every file uploads stored, with the SHA-256 of the bytes held. */
export const storedUploads = () => control('GET', '/uploads') as Promise<StoredUpload[]>;
export const clearRequests = () => control('DELETE', '/requests');
export async function requests(filter?: (r: LoggedRequest) => boolean): Promise<LoggedRequest[]> {
  // The log holds the tokens sent sealed; the tests compare them as the page holds them.
  const all = unsealed((await control('GET', '/requests')) as LoggedRequest[], controlToken());
  return filter ? all.filter(filter) : all;
}

/** How the assistant's answer streams misbehave until the next reset. */
export const setStreamSwitches = (switches: StreamSwitches) => control('POST', '/chat-stream', switches);
/** How many answer streams are held, waiting for `releaseStreams`. */
export const heldStreams = async () => ((await control('GET', '/chat-stream')) as { held: number }).held;
export const releaseStreams = () => control('POST', '/chat-stream/release', {});

/** Lifetimes in seconds of the tokens the backend issues until the next reset. */
export const setTokenTtl = (ttl: { access?: number; refresh?: number }) => control('POST', '/token-ttl', ttl);

/** Files a ready document into the case now, so its matter pulse changes; of these page texts when given. */
export const fileCaseDocument = (caseId: number, filename: string, pages?: string[]) =>
  control('POST', `/cases/${caseId}/documents`, { filename, pages }) as Promise<{ document_id: number }>;

/**
 * The case's next workflow of this kind ends with the status instead of completing (an intake
 * run into a new case names no case, and may also continue as new).
 */
export const setWorkflowOutcome = (
  kind: 'extract' | 'brief' | 'intake_run',
  caseId: number | null,
  status: string,
) => control('POST', '/workflows/outcome', { kind, case_id: caseId, status });

/**
 * Until the next reset, workflows and document processing move only when `advanceWorkflows`
 * moves their clock.
 */
export const holdWorkflows = () => control('POST', '/workflows/hold', {});

/** The workflows' clock moves `ms` on, and running workflows and processing with it. */
export const advanceWorkflows = (ms: number) => control('POST', '/workflows/advance', { ms });

/** How a followed document processes: where it fails, its retries, its enrichment, what it updates. */
export interface ProcessingScenario {
  filename?: string;
  fails_at?: 'queued' | 'downloading' | 'text_extraction' | 'grok_triage' | 'claude_extraction';
  error?: string;
  retry_count?: number;
  enrichment_fails?: boolean;
  replaces?: number;
  refused?: boolean;
}

/** Files a document into the case that processes as told and moves only with `moveProcessing`. */
export const followProcessing = (caseId: number, scenario: ProcessingScenario = {}) =>
  control('POST', `/cases/${caseId}/processing`, scenario) as Promise<{ document_id: number }>;

/** Moves a followed document on to the stage ("complete" ends its processing). */
export const moveProcessing = (documentId: number, stage: string) =>
  control('POST', `/documents/${documentId}/processing`, { stage });

/** From now on the case's analysis answers name it wrongly, as the binding says. */
export const bindAnalysis = (
  caseId: number,
  binding: { analysis?: 'number' | 'padded'; snapshots?: 'superseded_other_case' | 'payload_other_case' },
) => control('POST', `/cases/${caseId}/analysis-binding`, binding);

/** The case's action items from now on. */
export const setActionItems = (caseId: number, items: Record<string, unknown>[]) =>
  control('POST', `/cases/${caseId}/action-items`, { items });

/** Why an approval's processing run does not start, and which report the silo probe gives. */
export const setSubmissionSwitches = (switches: {
  batch_error?: string | null;
  silo_health?: 'canned' | 'empty' | 'failing';
}) => control('POST', '/submissions', switches);

/** As a restart does: every session and token handed out so far is refused from now on. */
export const forgetSessions = () => control('POST', '/sessions/forget', {});
