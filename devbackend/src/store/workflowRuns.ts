// The drafting workflows: a fixed template catalogue and the runs of it per case. A run moves
// one stage on every time it is read (its status, or the history holding it), so a client that
// polls sees it pass through every stage, however fast or slow the machine is.
import { SEED_NOW } from '../seed/casefiles.js';
import { takeId, type State } from './state.js';
import type { CaseRow, UserRow, WorkflowRunRow, WorkflowTemplateRow } from './types.js';

export const WORKFLOW_TEMPLATES: readonly WorkflowTemplateRow[] = [
  {
    id: 'incident_chronology',
    title: 'Incident Chronology',
    description: 'A dated chronology of the accident from the incident reports and the pleadings.',
    category: 'investigation',
    disposition: { kind: 'bare', filename: 'Incident_Chronology.docx' },
    fails_with: null,
  },
  {
    id: 'site_inspection_summary',
    title: 'Site Inspection Summary',
    description: 'Summarises the site inspection reports and the safety devices they record.',
    category: 'investigation',
    disposition: { kind: 'none' },
    fails_with: 'No site inspection reports are on file for this case.',
  },
  {
    id: 'discovery_demand',
    title: 'Discovery Demand',
    description: 'Combined demands for discovery and inspection tailored to the Labor Law claims.',
    category: 'discovery',
    disposition: { kind: 'none' },
    fails_with: null,
  },
  {
    id: 'deposition_outline',
    title: 'Deposition Outline',
    description: 'An examination-before-trial outline for the plaintiff, built from the record.',
    category: 'discovery',
    disposition: { kind: 'bare', filename: 'Deposition_Outline.docx' },
    fails_with: null,
  },
  {
    id: 'msj_240_1',
    title: 'Summary Judgment Motion',
    description: 'A draft motion for summary judgment dismissing the section 240(1) claim.',
    category: 'motion_practice',
    disposition: { kind: 'quoted', filename: 'Motion Draft.docx' },
    fails_with: null,
  },
  {
    id: 'case_status_memo',
    title: 'Case Status Memo',
    description: 'A status memorandum for the carrier: posture, exposure and next steps.',
    category: 'work_product',
    disposition: { kind: 'bare', filename: 'Case_Status_Memo.docx' },
    fails_with: null,
  },
  {
    id: 'coverage_tender',
    title: 'Tender of Defense Letter',
    description: 'A tender of defense and indemnification to the subcontractor’s carrier.',
    category: 'coverage',
    disposition: { kind: 'quoted', filename: 'Tender Letter.docx' },
    fails_with: null,
  },
];

/** The stages a run passes through before it ends. */
export const DRAFTING_STAGES = ['queued', 'fetching_facts', 'searching_caselaw', 'drafting_document'];

export function templateById(id: string): WorkflowTemplateRow | undefined {
  return WORKFLOW_TEMPLATES.find((t) => t.id === id);
}

const isRunning = (run: WorkflowRunRow) => run.status === 'queued' || run.status === 'running';

function caseTitle(c: CaseRow): string {
  return c.case_caption ?? c.claimant_name ?? `Case ${c.id}`;
}

/** The draft a template writes for a case. */
export function draftText(template: WorkflowTemplateRow, c: CaseRow): string {
  const index = c.nyscef_index_number ? `Index No. ${c.nyscef_index_number}` : 'Index No. not yet assigned';
  const court = (c.court ?? 'SUPREME COURT OF THE STATE OF NEW YORK').toUpperCase();
  const sections = (c.labor_law_sections ?? []).map((s) => `Labor Law § ${s}`).join(', ') || 'the Labor Law';
  return [
    court,
    caseTitle(c),
    index,
    '',
    template.title.toUpperCase(),
    '',
    `1. This draft addresses the claims pleaded under ${sections}.`,
    `2. The accident of ${c.accident_date ?? 'the date of loss'} is described as: ${String(c.incident_summary ?? 'not yet extracted')}`,
    `3. Prepared for ${c.defense_firm ?? 'defense counsel'}; verify every statement against the record before use.`,
  ].join('\n');
}

function finish(run: WorkflowRunRow, c: CaseRow | undefined, now: number): void {
  const template = templateById(run.template_id);
  run.completed_at = new Date(now).toISOString();
  if (!template || template.fails_with || !c) {
    run.status = 'failed';
    run.error = template?.fails_with ?? 'The template is no longer available.';
    return;
  }
  run.status = 'complete';
  run.output = draftText(template, c);
}

/** Moves a run that has not ended one stage on. */
export function advanceRun(state: State, run: WorkflowRunRow, now = Date.now()): void {
  if (!isRunning(run)) return;
  run.stage_index += 1;
  if (run.stage_index < DRAFTING_STAGES.length) {
    run.status = 'running';
    return;
  }
  finish(
    run,
    state.cases.find((c) => c.id === run.case_id),
    now,
  );
}

export function runStage(run: WorkflowRunRow): string {
  if (!isRunning(run)) return run.status;
  return DRAFTING_STAGES[run.stage_index] ?? 'drafting_document';
}

/** How a run is listed in the history. */
export function runRecord(run: WorkflowRunRow) {
  return {
    run_id: run.run_id,
    case_id: run.case_id,
    template_id: run.template_id,
    status: run.status,
    output: run.status === 'complete' ? run.output : null,
    error: run.error,
    created_by: run.created_by,
    started_at: run.started_at,
    completed_at: run.completed_at,
  };
}

export function startRun(
  state: State,
  c: CaseRow,
  template: WorkflowTemplateRow,
  user: UserRow,
): WorkflowRunRow {
  const run: WorkflowRunRow = {
    run_id: takeId(state, 'workflowRuns', state.workflowRuns, (r) => r.run_id),
    case_id: c.id,
    template_id: template.id,
    status: 'queued',
    stage_index: 0,
    output: null,
    error: null,
    created_by: user.full_name ?? user.email,
    started_at: new Date().toISOString(),
    completed_at: null,
  };
  state.workflowRuns.push(run);
  return run;
}

/** A retried run starts over, unless its template fails at once again. */
export function retryRun(run: WorkflowRunRow): { status: string; error: string | null } {
  const template = templateById(run.template_id);
  if (!template || template.fails_with) {
    run.error = template?.fails_with ?? 'The template is no longer available.';
    run.completed_at = new Date().toISOString();
    return { status: 'failed', error: run.error };
  }
  Object.assign(run, {
    status: 'queued',
    stage_index: 0,
    output: null,
    error: null,
    started_at: new Date().toISOString(),
    completed_at: null,
  });
  return { status: 'queued', error: null };
}

const HOUR = 3600 * 1000;

/** A few finished runs per case, one of them started by the backend itself. */
export function seedWorkflowRuns(cases: CaseRow[], users: UserRow[]): WorkflowRunRow[] {
  const runs: WorkflowRunRow[] = [];
  for (const c of cases) {
    const author =
      users.find((u) => u.org_id === c.firm_id && u.role === 'attorney')?.full_name ?? 'Avery Lindqvist';
    const seeds: [string, string, 'complete' | 'failed', string | null][] = [
      ['case_status_memo', 'system', 'complete', null],
      ['msj_240_1', author, 'complete', null],
      ['discovery_demand', author, 'complete', null],
      ['deposition_outline', author, 'failed', 'Case law search timed out after 120 s.'],
      ['site_inspection_summary', author, 'failed', templateById('site_inspection_summary')!.fails_with],
    ];
    // Some cases hold a finished run whose draft came back empty.
    if (c.id % 4 === 0) seeds.push(['coverage_tender', author, 'complete', '']);
    seeds.forEach(([templateId, createdBy, status, note], i) => {
      const startedAt = SEED_NOW - (c.id * 7 + (seeds.length - i) * 26) * HOUR;
      const template = templateById(templateId)!;
      runs.push({
        run_id: runs.length + 1,
        case_id: c.id,
        template_id: templateId,
        status,
        stage_index: DRAFTING_STAGES.length,
        output: status === 'complete' ? (note ?? draftText(template, c)) : null,
        error: status === 'failed' ? note : null,
        created_by: createdBy,
        started_at: new Date(startedAt).toISOString(),
        completed_at: new Date(startedAt + 4 * 60 * 1000).toISOString(),
      });
    });
  }
  return runs;
}

/** The runs of the given cases, newest first. */
export function runsOfCases(state: State, caseIds: ReadonlySet<number>): WorkflowRunRow[] {
  return state.workflowRuns
    .filter((r) => caseIds.has(r.case_id))
    .sort((a, b) => b.started_at.localeCompare(a.started_at) || b.run_id - a.run_id);
}
