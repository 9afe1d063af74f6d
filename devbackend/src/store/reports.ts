// Portfolio report templates and the builders that fill them from the cases a user may see.
// Cells say where each value came from; some values arrive the way real documents give
// them (commas, quotes, line breaks, tabs, a leading "="), so exports meet them too.
import { randomUUID } from 'node:crypto';
import type { CaseRow } from './types.js';

export interface ReportColumn {
  key: string;
  label: string;
  type?: 'link';
  required?: boolean;
  requires_confirmation?: boolean;
  source_rule: string;
}

export interface ReportTemplate {
  id: string;
  title: string;
  description: string;
  scope: string;
  columns: ReportColumn[];
  runnable: boolean;
  source_summary?: string;
}

type SourceKind = 'document' | 'user_confirmed' | 'derived' | 'pipeline' | 'external' | string;

export interface ReportCell {
  display: string | number | null;
  missing: boolean;
  confidence?: number;
  provenance?: { source_kind: SourceKind; note?: string; as_of?: string };
}

export interface ReportRow {
  row_id: string;
  primary_ref?: { kind: string; id: unknown };
  cells: Record<string, ReportCell>;
}

export interface ReportRun {
  run_id?: string;
  status: string;
  generated_at: string;
  generated_by?: string;
  rows: ReportRow[];
  warnings?: string[];
}

const col = (key: string, label: string, source_rule: string, extra: Partial<ReportColumn> = {}) => ({
  key,
  label,
  source_rule,
  ...extra,
});

export const REPORT_TEMPLATES: ReportTemplate[] = [
  {
    id: 'portfolio-exposure',
    title: 'Portfolio exposure',
    description:
      'One row per case: court data, pleaded Labor Law sections, how the accident happened and a computed exposure tier.',
    scope: 'Portfolio',
    runnable: true,
    source_summary: 'case records, NYSCEF mirror, classified case documents',
    columns: [
      col('case', 'Case', 'case caption', { type: 'link', required: true }),
      col('index_number', 'Index number', 'NYSCEF index number'),
      col('venue', 'Venue', 'court of the NYSCEF filing'),
      col('accident_date', 'Accident date', 'earliest date of loss in the documents', {
        requires_confirmation: true,
      }),
      col('status', 'Status', 'case status'),
      col('sections', 'Labor Law sections', 'sections pleaded in the complaint', {
        requires_confirmation: true,
      }),
      col('mechanism', 'Accident mechanism', 'incident narrative of the documents', {
        requires_confirmation: true,
      }),
      col('premises_owner', 'Premises owner', 'deed or contract documents'),
      col('employer', 'Plaintiff employer', 'C-2 or payroll documents'),
      col('defense_firm', 'Defense firm', 'firm assignment'),
      col('docket_entries', 'Docket entries', 'NYSCEF docket count'),
      col('exposure', 'Exposure tier', '240(1) pleaded and case stage', { required: true }),
    ],
  },
  {
    id: 'docket/upcoming deadlines',
    title: 'Upcoming deadlines',
    description: 'Open action items with their deadlines and the latest counsel note, across the portfolio.',
    scope: 'Docket',
    runnable: true,
    source_summary: 'case action items and counsel notes',
    columns: [
      col('case', 'Case', 'case caption', { type: 'link', required: true }),
      col('deadline', 'Deadline', 'action item deadline', { required: true }),
      col('action', 'Action', 'action item'),
      col('priority', 'Priority', 'action item priority'),
      col('note', 'Counsel note', 'latest counsel note, as written'),
    ],
  },
  {
    id: 'liability-posture',
    title: 'Liability posture',
    description: 'Statutory liability theories per case, each awaiting attorney confirmation.',
    scope: 'Portfolio',
    runnable: true,
    columns: [
      col('matter', 'Matter', 'case caption, or the intake matter', { type: 'link' }),
      col('theory', 'Primary theory', 'strongest pleaded section', { requires_confirmation: true }),
      col('owner_liable', 'Owner liability', 'premises owner under 240(1)', { requires_confirmation: true }),
    ],
  },
  {
    id: 'settlement-authority',
    title: 'Settlement authority',
    description: 'Authority requested and granted per case, by carrier.',
    scope: 'Finance',
    runnable: true,
    columns: [
      col('case', 'Case', 'case caption', { type: 'link' }),
      col('requested', 'Requested', 'authority requests'),
      col('granted', 'Granted', 'carrier answers'),
    ],
  },
  {
    id: 'carrier-tenders',
    title: 'Carrier tenders',
    description: 'Tenders of defense to additional insureds and their answers.',
    scope: 'Insurance',
    runnable: false,
    columns: [
      col('case', 'Case', 'case caption', { type: 'link' }),
      col('carrier', 'Carrier', 'tender letters'),
      col('answer', 'Answer', 'carrier answers', { requires_confirmation: true }),
    ],
  },
];

const AS_OF = '2026-11-30T10:00:00Z';

interface Source {
  note?: string;
  as_of?: string;
  confidence?: number;
}

function value(display: string | number, source_kind: SourceKind, source: Source = {}): ReportCell {
  const { note, as_of, confidence } = source;
  return {
    display,
    missing: false,
    provenance: { source_kind, ...(note ? { note } : {}), ...(as_of ? { as_of } : {}) },
    ...(confidence === undefined ? {} : { confidence }),
  };
}

/** A value nobody has traced to a source yet. */
const untraced = (display: string | number): ReportCell => ({ display, missing: false });

const missing = (): ReportCell => ({ display: null, missing: true });

const STATUS_LABELS: Record<string, string> = {
  active: 'Active',
  pre_suit: 'Pre-suit',
  in_suit: 'In suit',
  trial_ready: 'Trial-ready',
  settled: 'Settled',
  dismissed: 'Dismissed',
  disposed: 'Disposed',
  verdict: 'Verdict',
};

const CLOSED = new Set(['settled', 'dismissed', 'disposed', 'verdict']);

function exposureTier(c: CaseRow): string {
  if (CLOSED.has(c.case_status ?? '')) return 'Closed';
  const scaffold = (c.labor_law_sections ?? []).includes('240(1)');
  if (scaffold && (c.case_status === 'trial_ready' || c.is_priority === true)) return 'High';
  return scaffold ? 'Elevated' : 'Standard';
}

/** A confidence that varies from case to case, 0 for the odd unreadable scan. */
const confidence = (c: CaseRow, salt: number) =>
  c.id % 17 === salt ? 0 : 0.55 + ((c.id * 37 + salt) % 45) / 100;

function exposureRow(c: CaseRow): ReportRow {
  const cells: Record<string, ReportCell> = {
    case: value(c.case_caption ?? `Case ${c.id}`, 'pipeline'),
    index_number: c.nyscef_index_number
      ? value(c.nyscef_index_number, 'external', { as_of: AS_OF })
      : missing(),
    venue: c.court ? value(c.court, 'external', { note: 'NYSCEF' }) : missing(),
    accident_date: !c.accident_date
      ? missing()
      : c.id % 11 === 0
        ? untraced(c.accident_date)
        : value(c.accident_date, c.id % 5 === 0 ? 'user_confirmed' : 'document', {
            confidence: confidence(c, 3),
          }),
    status: value(STATUS_LABELS[c.case_status ?? ''] ?? c.case_status ?? '', 'pipeline'),
    sections: c.labor_law_sections?.length
      ? value(c.labor_law_sections.join(', '), 'document', {
          confidence: confidence(c, 5),
          note: 'Verified complaint',
        })
      : missing(),
    mechanism: c.accident_mechanism
      ? value(c.accident_mechanism, c.id % 4 === 0 ? 'user_confirmed' : 'document', {
          confidence: confidence(c, 7),
        })
      : missing(),
    employer:
      c.id % 13 === 0
        ? untraced(String(c.plaintiff_employer ?? ''))
        : value(String(c.plaintiff_employer ?? ''), c.id % 9 === 0 ? 'manual_import' : 'document', {
            confidence: confidence(c, 11),
          }),
    defense_firm: c.defense_firm ? value(c.defense_firm, 'pipeline') : missing(),
    docket_entries:
      c.docket_entry_count === null ? missing() : value(c.docket_entry_count, 'external', { as_of: AS_OF }),
    exposure: value(exposureTier(c), 'derived', { note: 'Rule: 240(1) pleaded, stage and priority' }),
  };
  // Some deeds have not been read yet: the cell is left out altogether.
  if (c.premises_owner && c.id % 6 !== 0) cells.premises_owner = value(c.premises_owner, 'document');
  return { row_id: `case-${c.id}`, primary_ref: { kind: 'case', id: c.id }, cells };
}

// Counsel notes as attorneys type them, stray characters included.
const NOTES = [
  'Adjourned, per stipulation',
  'Plaintiff served a "supplemental" bill of particulars',
  'Serve demand for authorizations\nthen follow up with the carrier',
  'Carrier tender open\rno answer yet',
  'Ref\t24-118 in the claim file',
  '=HYPERLINK("https://example.invalid/claim","Open claim")',
  '-12',
  '+1 212 555 0100 (adjuster)',
];

function deadlineRows(cases: CaseRow[]): ReportRow[] {
  const rows: ReportRow[] = [];
  for (const c of cases)
    for (const item of c.action_items ?? []) {
      if (item.status === 'completed') continue;
      const note = NOTES[rows.length % (NOTES.length + 1)];
      rows.push({
        row_id: `action-${item.id}`,
        primary_ref: { kind: 'case', id: c.id },
        cells: {
          case: value(c.case_caption ?? `Case ${c.id}`, 'pipeline'),
          deadline: item.deadline ? value(item.deadline, 'user_confirmed') : missing(),
          action: value(item.action, 'user_confirmed'),
          priority: value(item.priority, 'user_confirmed'),
          note: note === undefined ? missing() : value(note, 'user_confirmed'),
        },
      });
    }
  return rows.sort((a, b) =>
    String(a.cells.deadline!.display).localeCompare(String(b.cells.deadline!.display)),
  );
}

function postureRows(cases: CaseRow[]): ReportRow[] {
  const rows: ReportRow[] = cases.map((c) => {
    const sections = c.labor_law_sections ?? [];
    return {
      row_id: `case-${c.id}`,
      primary_ref: { kind: 'case', id: c.id },
      cells: {
        matter: value(c.case_caption ?? `Case ${c.id}`, 'pipeline'),
        theory: sections.length
          ? value(`§ ${sections[0]}`, c.id % 3 === 0 ? 'user_confirmed' : 'document', {
              confidence: confidence(c, 2),
            })
          : missing(),
        owner_liable: sections.includes('240(1)')
          ? value('Absolute liability', 'derived', { confidence: 0.8 })
          : value('Fact question', 'derived'),
      },
    };
  });
  // An intake matter that has no case yet: its reference names no case id.
  rows.push({
    row_id: 'intake-3',
    primary_ref: { kind: 'case', id: 'intake-3' },
    cells: { matter: value('Intake: Bronx scaffold collapse (unfiled)', 'pipeline') },
  });
  return rows;
}

type Builder = (cases: CaseRow[]) => Omit<ReportRun, 'generated_at'>;

/** The templates with a data builder; any other template cannot be run. */
const BUILDERS: Record<string, Builder> = {
  'portfolio-exposure': (cases) => ({
    run_id: randomUUID(),
    status: 'complete',
    generated_by: 'Portfolio report builder',
    rows: cases.map(exposureRow),
  }),
  'docket/upcoming deadlines': (cases) => ({
    status: 'partial',
    generated_by: 'Portfolio report builder',
    rows: deadlineRows(cases),
    warnings: [
      'Counsel notes are missing for some action items.',
      'Deadlines of pre-suit matters come from intake letters, not court orders.',
    ],
  }),
  'liability-posture': (cases) => ({
    run_id: randomUUID().slice(0, 6),
    status: 'in_review',
    rows: postureRows(cases),
  }),
};

export const reportTemplate = (id: string) => REPORT_TEMPLATES.find((t) => t.id === id);

export function builderFor(id: string): Builder | undefined {
  return Object.hasOwn(BUILDERS, id) ? BUILDERS[id] : undefined;
}
