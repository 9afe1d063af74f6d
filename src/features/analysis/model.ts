// Records of the workflow service and the rules of following a run, as pure helpers.

/** Which practice module a template drafts for. */
export type WorkflowCategory =
  'investigation' | 'discovery' | 'motion_practice' | 'work_product' | 'coverage';

export interface WorkflowTemplate {
  id: string;
  title?: string | null;
  /** Shown as the run button's tooltip. */
  description?: string | null;
  category?: WorkflowCategory | string | null;
}

export type WorkflowRunState = 'queued' | 'running' | 'complete' | 'failed';

export interface WorkflowRun {
  run_id: string | number;
  template_id?: string | null;
  status?: WorkflowRunState | string | null;
  /** The run's text output, once complete. */
  output?: string | null;
  error?: string | null;
  /** Who started it; "system" for runs the backend started itself. */
  created_by?: string | null;
  started_at?: string | null;
  completed_at?: string | null;
}

export interface WorkflowRunStatus {
  status?: WorkflowRunState | string | null;
  stage?: string | null;
  error?: string | null;
}

export interface WorkflowRetryAnswer {
  status?: string | null;
  error?: string | null;
}

/** The one run the Modules tab follows. */
export interface ActiveWorkflowRun {
  runId: string | number;
  templateId: string;
  templateTitle: string;
  stage: string;
}

export type RunTone = 'muted' | 'accent' | 'granted' | 'denied';

export interface RunStateDisplay {
  label: string;
  tone: RunTone;
}

export const WORKFLOW_RUN_STATES: Readonly<Record<WorkflowRunState, RunStateDisplay>> = Object.freeze({
  queued: { label: 'Queued', tone: 'muted' },
  running: { label: 'Running', tone: 'accent' },
  complete: { label: 'Complete', tone: 'granted' },
  failed: { label: 'Failed', tone: 'denied' },
});

/** Any status the table does not know shows as queued. */
export function runStateOf(status: unknown): WorkflowRunState {
  return typeof status === 'string' && Object.hasOwn(WORKFLOW_RUN_STATES, status)
    ? (status as WorkflowRunState)
    : 'queued';
}

export interface StageProgress {
  /** Bar width in per cent. */
  width: number;
  text: string | null;
}

export const WORKFLOW_STAGE_PROGRESS: Readonly<Record<string, StageProgress>> = Object.freeze({
  queued: { width: 15, text: 'Queued on Temporal...' },
  fetching_facts: { width: 40, text: 'Step 1: Extracting Case Facts & Citations...' },
  searching_caselaw: { width: 70, text: 'Step 2: Indexing Appellate Precedents...' },
  drafting_document: { width: 90, text: 'Step 3: Drafting document via Claude...' },
});

const FINISHED_STAGE: StageProgress = Object.freeze({ width: 100, text: null });

/** A stage the client does not know shows a full bar and no text. */
export function stageProgress(stage: unknown): StageProgress {
  return typeof stage === 'string' && Object.hasOwn(WORKFLOW_STAGE_PROGRESS, stage)
    ? WORKFLOW_STAGE_PROGRESS[stage]!
    : FINISHED_STAGE;
}

const LOCAL_DATE_TIME: Intl.DateTimeFormatOptions = {
  year: 'numeric',
  month: 'numeric',
  day: 'numeric',
  hour: 'numeric',
  minute: 'numeric',
  second: 'numeric',
};
let runTimeFormat: { zone: string; format: Intl.DateTimeFormat } | null = null;

/**
 * What `toLocaleString` gives, from one formatter kept while the time zone stays (making one per
 * value is costly in a long history); a change of zone shows in the offsets of two fixed days.
 */
function localDateTime(date: Date): string {
  const zone = `${new Date(2024, 0, 1).getTimezoneOffset()}/${new Date(2024, 6, 1).getTimezoneOffset()}`;
  if (runTimeFormat?.zone !== zone)
    runTimeFormat = { zone, format: new Intl.DateTimeFormat(undefined, LOCAL_DATE_TIME) };
  return runTimeFormat.format.format(date);
}

/** A local date and time in the browser's default format; the value as text when it is no date. */
export function formatRunTime(value: unknown): string {
  if (value === null || value === undefined || value === '') return '';
  try {
    const date = new Date(value as string);
    if (Number.isNaN(date.getTime())) return String(value);
    return localDateTime(date);
  } catch {
    return String(value);
  }
}

/** The run's time, then " · " and who started it unless that was the backend itself. */
export function runTimeLine(run: WorkflowRun): string {
  const time = formatRunTime(run.completed_at || run.started_at);
  const by = run.created_by;
  return by && by !== 'system' ? `${time} · ${by}` : time;
}

/** A template id as its title, else the id itself. */
export function templateTitle(templates: readonly WorkflowTemplate[], templateId: unknown): string {
  const id = typeof templateId === 'string' ? templateId : String(templateId ?? '');
  return templates.find((t) => t.id === id)?.title || id;
}

/**
 * The download's file name: the `filename` parameter of its `Content-Disposition`, quoted or
 * not (up to the first quote or ";"), else "<title>_Run_<run id>.docx".
 */
export function downloadFileName(disposition: string | null, title: string, runId: string | number): string {
  const named = disposition ? /(?:^|;)\s*filename\s*=\s*"?([^";]*)/i.exec(disposition)?.[1]?.trim() : '';
  return named || `${title}_Run_${runId}.docx`;
}

// ---- Following a run ----

/** Answers in a row that stop the following of a run the backend no longer knows. */
export const LOST_AFTER_NOT_FOUND = 3;
export const LOST_AFTER_FAILED_POLLS = 10;

export interface PollStreak {
  notFound: number;
  failed: number;
}

export const NO_STREAK: PollStreak = Object.freeze({ notFound: 0, failed: 0 });

export type PollOutcome = 'answered' | 'not_found' | 'failed';

/** Counts failed polls in a row; any answer clears the counts. */
export function nextStreak(streak: PollStreak, outcome: PollOutcome): PollStreak {
  if (outcome === 'answered') return NO_STREAK;
  return {
    notFound: outcome === 'not_found' ? streak.notFound + 1 : 0,
    failed: streak.failed + 1,
  };
}

export function isLostRun(streak: PollStreak): boolean {
  return streak.notFound >= LOST_AFTER_NOT_FOUND || streak.failed >= LOST_AFTER_FAILED_POLLS;
}

/** What a retry started: only "complete" means the new run is done. */
export function retryOutcome(
  answer: WorkflowRetryAnswer | null | undefined,
): 'failed' | 'complete' | 'started' {
  if (answer?.status === 'failed') return 'failed';
  if (answer?.status === 'complete') return 'complete';
  return 'started';
}

/** An error's own message, or "" for anything else; views put their fallback text after it. */
export const errorText = (error: unknown) => (error instanceof Error ? error.message : '');

export const WORKFLOW_TEXTS = Object.freeze({
  runUnprovisioned: 'Workflow run storage isn’t provisioned in this environment yet.',
  runFailed: 'Could not run workflow',
  historyUnprovisioned: 'Run history isn’t provisioned in this environment yet.',
  historyFailed: 'Could not load run history',
  historyEmpty: 'No workflow runs yet. Run a workflow from a module to start the timeline.',
  downloadFailed: 'Download failed',
  removeFailed: 'Could not remove run',
  retryFailed: 'Could not retry',
  retryAnswerFailed: 'Retry failed',
  retryComplete: 'Workflow re-run complete',
  retryStarted: 'Workflow re-run started',
  pollError: 'Error polling workflow run status:',
  draftFooter: 'Draft work product generated by Kestrin. Not attorney-reviewed — verify against sources.',
});

/** The line left where a run was followed once the backend lost track of it. */
export const lostRunText = (title: string) =>
  `${title} could no longer be followed. Its outcome will show in the Workflow run history.`;
