// Durable work on the backend is simulated in time: a running job records when it finishes,
// and every read first moves the state past the jobs whose time has come. Document processing and
// workflows run on one clock, which the test control surface can hold and move.
import { blankDocument, briefingFor } from '../seed/casefiles.js';
import { caseDocumentRows } from './records.js';
import { nextId, type State } from './state.js';
import type {
  CaseRow,
  DocketEntryRow,
  DocketRow,
  DocumentRow,
  WorkflowKind,
  WorkflowOutcome,
  WorkflowRow,
} from './types.js';

const PROCESSING_MS = 6000;
export const EXTRACT_PER_DOCUMENT_MS = 1500;
export const BRIEF_MS = 8000;
export const BULK_RETRY_MS = 8000;
export const DOCKET_REFRESH_MS = 5000;
export const ACQUIRE_MS = 6000;
export const INTAKE_RUN_MS = 12_000;

/** Processing stages in order, with the share of the processing time each one ends at. */
export const PROCESSING_STAGES: readonly (readonly [string, number])[] = [
  ['queued', 0.1],
  ['downloading', 0.2],
  ['text_extraction', 0.55],
  ['grok_triage', 0.7],
  ['claude_extraction', 1],
];

const stageIndex = (stage: string) => PROCESSING_STAGES.findIndex(([key]) => key === stage);

export function startProcessing(doc: DocumentRow, now: number, durationMs = PROCESSING_MS): void {
  doc.file_state = 'processing';
  doc.stage = 'queued';
  doc.error = null;
  doc.processing_started_at = new Date(now).toISOString();
  doc.completed_at = null;
  doc.ready_at = now + durationMs;
}

/** The stage a running document has reached by now. */
export function currentStage(doc: DocumentRow, now: number): string {
  if (doc.file_state !== 'processing' || doc.ready_at === null || !doc.processing_started_at)
    return doc.stage;
  const started = Date.parse(doc.processing_started_at);
  const share = (now - started) / Math.max(1, doc.ready_at - started);
  return PROCESSING_STAGES.find(([, end]) => share < end)?.[0] ?? 'claude_extraction';
}

function failProcessing(doc: DocumentRow, stage: string, error: string | null): void {
  doc.ready_at = null;
  doc.file_state = 'failed';
  doc.stage = stage;
  doc.error = error;
  doc.requires_attention = true;
}

/** A document that fails at a stage stops there once its processing has reached it. */
function failsNow(doc: DocumentRow, now: number): boolean {
  const at = doc.fails_at;
  if (!at || stageIndex(currentStage(doc, now)) < stageIndex(at.stage)) return false;
  failProcessing(doc, at.stage, at.error);
  return true;
}

/** An upload processed before its answer: it ends at once, as it would once its time came. */
export function processAtOnce(state: State, doc: DocumentRow, now: number): void {
  startProcessing(doc, now);
  finishProcessing(state, doc, now);
}

function finishProcessing(state: State, doc: DocumentRow, now: number): void {
  doc.ready_at = null;
  if (doc.damaged) {
    failProcessing(doc, 'downloading', 'The stored file is damaged and could not be opened');
    return;
  }
  doc.file_state = 'complete';
  doc.stage = 'complete';
  doc.completed_at = new Date(now).toISOString();
  doc.requires_attention = false;
  if (doc.non_text) {
    doc.intelligence_status = 'not_applicable';
    return;
  }
  doc.text_extracted = true;
  doc.document_type ??= doc.ai_doc_class;
  doc.intelligence_status = doc.enrichment_fails ? 'failed' : doc.has_intelligence ? 'complete' : 'pending';
  if (doc.supersedes_id !== null && doc.supersession_refused) {
    // Kept, but never indexed: the version it would replace stays the case's.
    doc.file_state = 'skipped';
    return;
  }
  doc.has_chunks = true;
  doc.chunk_count = Math.max(1, (doc.page_count ?? 1) * 3);
  // An updated version takes the place of the one it replaces once it is queryable.
  const replaced = doc.supersedes_id === null ? undefined : findDocument(state, doc.supersedes_id);
  if (replaced) replaced.superseded_by_id = doc.id;
}

export function findDocument(state: State, id: number): DocumentRow | undefined {
  return state.documents.find((d) => d.id === id);
}

export function startWorkflow(
  state: State,
  kind: WorkflowKind,
  caseId: number | null,
  userId: string,
  durationMs: number,
  now: number,
  documentIds: number[] = [],
): WorkflowRow {
  const count = state.workflows.filter((w) => w.kind === kind).length + 1;
  const at = state.workflowClock ?? now;
  const workflow: WorkflowRow = {
    id: `${kind.replace(/_/g, '-')}/${caseId ?? 'portfolio'}/${count}`,
    kind,
    case_id: caseId,
    status: 'running',
    started_at: new Date(at).toISOString(),
    ready_at: at + durationMs,
    document_ids: documentIds,
    started_by: userId,
  };
  state.workflows.push(workflow);
  return workflow;
}

/** Queues the files again, counting the retry, under one workflow of the given kind. */
export function retryFiles(
  state: State,
  kind: WorkflowKind,
  caseId: number | null,
  userId: string,
  docs: DocumentRow[],
): WorkflowRow {
  const now = workflowNow(state);
  for (const doc of docs) {
    doc.retry_count += 1;
    startProcessing(doc, now);
  }
  return startWorkflow(
    state,
    kind,
    caseId,
    userId,
    BULK_RETRY_MS,
    now,
    docs.map((d) => d.id),
  );
}

export function runningWorkflow(
  state: State,
  kind: WorkflowKind,
  caseId: number | null,
): WorkflowRow | undefined {
  return state.workflows.find((w) => w.kind === kind && w.case_id === caseId && w.status === 'running');
}

/** An intelligence update finishes its documents one after another, by the workflows' clock. */
function advanceExtract(state: State, workflow: WorkflowRow, clock: number, now: number): void {
  const started = Date.parse(workflow.started_at);
  workflow.document_ids.forEach((id, index) => {
    const doc = findDocument(state, id);
    if (!doc || doc.has_intelligence || clock < started + (index + 1) * EXTRACT_PER_DOCUMENT_MS) return;
    doc.has_intelligence = true;
    doc.intelligence_status = 'complete';
    const c = state.cases.find((row) => row.id === doc.case_id);
    if (c) c.last_analyzed_at = new Date(now).toISOString();
  });
}

/** The end the test control surface set for this workflow, taken once. */
function toldOutcome(state: State, workflow: WorkflowRow): WorkflowOutcome['status'] | null {
  const at = state.workflowOutcomes.findIndex(
    (o) => o.kind === workflow.kind && o.case_id === workflow.case_id,
  );
  if (at < 0) return null;
  return state.workflowOutcomes.splice(at, 1)[0]!.status;
}

function finishWorkflow(state: State, workflow: WorkflowRow, clock: number, now: number): void {
  const told = toldOutcome(state, workflow);
  if (told === 'continued_as_new') {
    // The run starts over under the same workflow id; the next read of it says so once.
    workflow.continued_as_new = true;
    workflow.ready_at = clock + INTAKE_RUN_MS;
    return;
  }
  if (told) {
    workflow.status = told;
    return;
  }
  workflow.status = 'completed';
  const c = state.cases.find((row) => row.id === workflow.case_id);
  if (workflow.kind === 'brief' && c) {
    const docs = caseDocumentRows(state, c.id).length;
    c.case_briefing = briefingFor(c, new Date(now).toISOString(), docs);
  }
  if (workflow.kind === 'intake_run') fileIntakeRun(state, workflow, now);
  if (workflow.kind === 'review_cleanup') {
    for (const id of workflow.document_ids) {
      const doc = findDocument(state, id);
      if (doc) Object.assign(doc, { review_pending: false, classified_before_text: false });
    }
  }
}

/** Moves every simulated job whose time has come to its end. */
export function advance(state: State, now = Date.now()): void {
  // Durable work follows real time unless the test control surface holds its clock.
  const clock = state.workflowClock ?? now;
  for (const doc of state.documents) {
    if (doc.file_state !== 'processing' || doc.ready_at === null || failsNow(doc, clock)) continue;
    if (clock >= doc.ready_at) finishProcessing(state, doc, clock);
  }
  for (const workflow of state.workflows) {
    if (workflow.status !== 'running') continue;
    if (workflow.kind === 'extract') advanceExtract(state, workflow, clock, now);
    if (clock >= workflow.ready_at) finishWorkflow(state, workflow, clock, now);
  }
  // Docket refreshes and acquisitions are durable workflows too, on the same clock.
  for (const docket of state.dockets) {
    for (const entry of docket.entries) advanceAcquisition(state, docket, entry, clock, now);
    const refresh = docket.refresh;
    if (refresh?.ready_at != null && clock >= refresh.ready_at) {
      Object.assign(refresh, { status: 'complete', progress_message: null, ready_at: null });
      docket.last_synced_at = new Date(now).toISOString();
    } else if (
      refresh?.status === 'queued' &&
      refresh.ready_at != null &&
      clock >= refresh.ready_at - DOCKET_REFRESH_MS / 2
    ) {
      Object.assign(refresh, {
        status: 'refreshing',
        progress_message: 'Reading the docket from the court mirror',
      });
    }
  }
}

/** The time durable work runs on: the held clock of the test control surface, else now. */
export const workflowNow = (state: State): number => state.workflowClock ?? Date.now();

const ACQUIRE_STEPS = ['queued', 'downloading', 'storing', 'processing'];

/** A docket document being fetched from the court mirror lands in the case as a new document. */
function advanceAcquisition(
  state: State,
  docket: DocketRow,
  entry: DocketEntryRow,
  clock: number,
  now: number,
): void {
  if (entry.acquire_ready_at === null) return;
  const left = entry.acquire_ready_at - clock;
  if (left > 0) {
    const step = Math.min(
      ACQUIRE_STEPS.length - 1,
      Math.floor((1 - left / ACQUIRE_MS) * ACQUIRE_STEPS.length),
    );
    entry.queue_status = ACQUIRE_STEPS[Math.max(0, step)]!;
    entry.queue_progress = `${entry.acquisition_mode === 'order' ? 'Ordering from the court' : 'Downloading'}: ${entry.queue_status}`;
    return;
  }
  const doc = blankDocument(
    nextId(state.documents, (d) => d.id),
    docket.case_id,
  );
  const filename = `${entry.docket_number} - ${entry.document_name}.pdf`;
  Object.assign(doc, {
    filename,
    original_filename: filename,
    document_type: entry.document_type,
    ai_doc_class: entry.document_type ?? 'court_notice',
    source: 'NYSCEF',
    document_date: entry.document_filed_date,
    created_at: new Date(now).toISOString(),
    pages: [`${entry.document_name}\n\n${entry.document_description ?? entry.entry_text}\n\nPage 1 of 1`],
    page_count: 1,
    text_extracted: true,
    has_chunks: true,
    chunk_count: 3,
    completed_at: new Date(now).toISOString(),
  });
  state.documents.push(doc);
  Object.assign(entry, {
    acquire_ready_at: null,
    acquisition_status: 'acquired',
    queue_status: 'complete',
    queue_progress: null,
    can_acquire: false,
    linked_document_id: doc.id,
  });
}

const RUN_STATUS: Record<WorkflowRow['status'], string> = {
  running: 'RUNNING',
  completed: 'COMPLETED',
  failed: 'FAILED',
  terminated: 'TERMINATED',
  canceled: 'CANCELED',
  timed_out: 'TIMED_OUT',
};

/** An intake run as its status read tells it, with how far it got. */
export function intakeRunStatus(run: WorkflowRow, clock: number): { status: string; note?: string } {
  const files = run.intake?.file_count ?? 0;
  if (run.continued_as_new) {
    run.continued_as_new = false;
    return { status: 'CONTINUED_AS_NEW', note: 'The run continues as a new run of the same workflow.' };
  }
  if (run.status === 'running') {
    const share = 1 - Math.max(0, run.ready_at - clock) / INTAKE_RUN_MS;
    const done = Math.min(files, Math.max(0, Math.floor(share * files)));
    return {
      status: 'RUNNING',
      note: `Downloading and processing the folder: ${done} of ${files} files done.`,
    };
  }
  if (run.status === 'completed')
    return {
      status: 'COMPLETED',
      note: run.case_id !== null ? `Filed into case #${run.case_id}` : undefined,
    };
  return { status: RUN_STATUS[run.status], note: 'The run ended before every file was filed.' };
}

/** A new pre-suit case of the firm (the first firm when none is known), with its caption. */
export function openCase(state: State, firmId: number | null, caption: string, claimant: string): CaseRow {
  const firm = state.firms.find((f) => f.id === firmId) ?? state.firms[0]!;
  const created: CaseRow = {
    id: nextId(state.cases, (row) => row.id),
    firm_id: firm.id,
    case_caption: caption,
    claimant_name: claimant,
    nyscef_index_number: null,
    court: null,
    county: null,
    accident_date: null,
    operating_entity: null,
    is_priority: false,
    defense_firm: firm.name,
    docket_entry_count: null,
    last_docket_count: null,
    case_status: 'pre_suit',
    assigned_judge: null,
    labor_law_sections: [],
    action_items: [],
    case_briefing: null,
    field_corrections: [],
    current_counsel: [{ role: 'defendant', counsel_firm_name: firm.name }],
  };
  state.cases.push(created);
  return created;
}

/** A finished intake run files the folder's documents into its case, making the case when it is new. */
function fileIntakeRun(state: State, workflow: WorkflowRow, now: number): void {
  const intake = workflow.intake;
  if (!intake) return;
  let target = state.cases.find((row) => row.id === workflow.case_id);
  if (!target) {
    const user = state.users.find((u) => u.id === workflow.started_by);
    const claimant = intake.claimant_name ?? 'New claimant';
    target = openCase(state, user?.org_id ?? null, `${claimant} v. Unknown Defendant`, claimant);
  }
  workflow.case_id = target.id;
  for (let n = 1; n <= intake.file_count; n++) {
    const doc = blankDocument(
      nextId(state.documents, (d) => d.id),
      target.id,
    );
    const filename = `${intake.folder_ref} - file ${String(n).padStart(2, '0')}.pdf`;
    Object.assign(doc, {
      filename,
      original_filename: filename,
      ai_doc_class: 'correspondence',
      document_type: 'correspondence',
      source: 'Google_Drive',
      created_at: new Date(now).toISOString(),
      completed_at: new Date(now).toISOString(),
      pages: [`${filename}\n\nTaken in from the shared folder ${intake.folder_ref}.\n\nPage 1 of 1`],
      page_count: 1,
      text_extracted: true,
      has_chunks: true,
      chunk_count: 3,
    });
    state.documents.push(doc);
  }
  if (intake.with_briefing)
    target.case_briefing = briefingFor(target, new Date(now).toISOString(), intake.file_count);
}
