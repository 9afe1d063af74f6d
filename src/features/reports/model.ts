// Report templates and runs as the backend sends them, read field by field so a malformed
// answer shows as missing values instead of breaking the page; and the text exports of a run.
import { apiErrorStatus } from '../../lib/api';
import { MISSING } from '../../lib/format';
import { toPositiveId } from '../../lib/ids';
import { isRecord } from '../../lib/records';

export interface ReportColumn {
  key: string;
  label: string;
  /** "link" makes the cell a link to the row's case. */
  type?: string;
  required?: boolean;
  requires_confirmation?: boolean;
  source_rule?: string;
}

export interface ReportTemplate {
  id: string;
  title: string;
  description: string;
  scope: string;
  columns: ReportColumn[];
  /** True when the backend has a data builder for the template. */
  runnable: boolean;
  source_summary?: string;
}

export type RunStatus = 'complete' | 'partial' | 'failed';

export interface CellProvenance {
  source_kind?: string;
  note?: string;
  as_of?: string;
}

export interface ReportCellValue {
  display?: string | number | null;
  missing?: boolean;
  confidence?: number;
  provenance?: CellProvenance;
}

export interface ReportRef {
  kind?: string;
  id?: unknown;
}

export interface ReportRow {
  row_id: string | number;
  primary_ref?: ReportRef;
  cells: Record<string, ReportCellValue>;
}

export interface ReportRun {
  run_id?: string;
  status?: string;
  generated_at?: string;
  generated_by?: string;
  rows?: ReportRow[];
  warnings?: string[];
}

// ---- Reading answers ----

const text = (value: unknown): string | undefined =>
  typeof value === 'string' ? value : typeof value === 'number' ? String(value) : undefined;

function readColumn(value: unknown): ReportColumn | null {
  if (!isRecord(value)) return null;
  const key = text(value.key);
  if (key === undefined) return null;
  return {
    key,
    label: text(value.label) ?? key,
    type: text(value.type),
    required: value.required === true,
    requires_confirmation: value.requires_confirmation === true,
    source_rule: text(value.source_rule),
  };
}

function readTemplate(value: unknown): ReportTemplate | null {
  if (!isRecord(value)) return null;
  const id = text(value.id);
  if (id === undefined) return null;
  const columns = Array.isArray(value.columns) ? value.columns.map(readColumn) : [];
  return {
    id,
    title: text(value.title) ?? id,
    description: text(value.description) ?? '',
    scope: text(value.scope) ?? '',
    columns: columns.filter((c): c is ReportColumn => c !== null),
    runnable: value.runnable === true,
    source_summary: text(value.source_summary) || undefined,
  };
}

/** The catalogue; an answer that is no list is refused, entries that are no template are left out. */
export function readCatalogue(answer: unknown): ReportTemplate[] {
  if (!Array.isArray(answer)) throw new Error('Could not load reports');
  return answer.map(readTemplate).filter((t): t is ReportTemplate => t !== null);
}

function readProvenance(value: unknown): CellProvenance | undefined {
  if (!isRecord(value)) return undefined;
  return { source_kind: text(value.source_kind), note: text(value.note), as_of: text(value.as_of) };
}

function readDisplay(value: unknown): string | number | null {
  if (value === null || value === undefined) return null;
  if (typeof value === 'string' || typeof value === 'number') return value;
  if (typeof value === 'boolean') return String(value);
  try {
    return JSON.stringify(value);
  } catch {
    return String(value);
  }
}

function readCell(value: unknown): ReportCellValue {
  if (!isRecord(value)) return { missing: true };
  const confidence = value.confidence;
  return {
    display: readDisplay(value.display),
    missing: value.missing === true,
    confidence: typeof confidence === 'number' && Number.isFinite(confidence) ? confidence : undefined,
    provenance: readProvenance(value.provenance),
  };
}

function readCells(value: unknown): Record<string, ReportCellValue> {
  const cells: Record<string, ReportCellValue> = {};
  if (!isRecord(value)) return cells;
  for (const [key, cell] of Object.entries(value)) cells[key] = readCell(cell);
  return cells;
}

function readRow(value: unknown, index: number): ReportRow | null {
  if (!isRecord(value)) return null;
  const rowId = value.row_id;
  const ref = value.primary_ref;
  return {
    row_id: typeof rowId === 'string' || typeof rowId === 'number' ? rowId : index,
    primary_ref: isRecord(ref) ? { kind: text(ref.kind), id: ref.id } : undefined,
    cells: readCells(value.cells),
  };
}

/** A run; an answer that is no object is refused, malformed rows and cells read as missing. */
export function readRun(answer: unknown): ReportRun {
  if (!isRecord(answer)) throw new Error('Could not run report');
  const rows = Array.isArray(answer.rows)
    ? answer.rows.map(readRow).filter((r): r is ReportRow => r !== null)
    : undefined;
  const warnings = Array.isArray(answer.warnings)
    ? answer.warnings.filter((w): w is string => typeof w === 'string')
    : undefined;
  return {
    run_id: text(answer.run_id),
    status: text(answer.status),
    generated_at: text(answer.generated_at),
    generated_by: text(answer.generated_by) || undefined,
    rows,
    warnings,
  };
}

// ---- Labels ----

export type Tone = 'green' | 'amber' | 'red' | 'neutral';

const STATUS_BADGES: Record<RunStatus, { text: string; tone: Tone }> = {
  complete: { text: 'Complete', tone: 'green' },
  partial: { text: 'Partial', tone: 'amber' },
  failed: { text: 'Failed', tone: 'red' },
};

export function statusBadge(status: unknown): { text: string; tone: Tone } {
  return typeof status === 'string' && Object.hasOwn(STATUS_BADGES, status)
    ? STATUS_BADGES[status as RunStatus]
    : { text: MISSING, tone: 'neutral' };
}

export type DotColour = 'accent' | 'green' | 'ink' | 'violet' | 'amber';

/** The source kinds in the order of the footer's source key. */
export const PROVENANCE_LABELS: readonly { kind: string; label: string; colour: DotColour }[] = [
  { kind: 'document', label: 'From document', colour: 'accent' },
  { kind: 'user_confirmed', label: 'Attorney-confirmed', colour: 'green' },
  { kind: 'derived', label: 'Computed', colour: 'ink' },
  { kind: 'pipeline', label: 'From pipeline', colour: 'violet' },
  { kind: 'external', label: 'External', colour: 'amber' },
];

/** The label and dot colour of a source kind; any other kind shows as itself, in grey. */
export function provenanceLabel(kind: string | undefined): { label: string | undefined; colour: DotColour } {
  const known = PROVENANCE_LABELS.find((p) => p.kind === kind);
  return known ?? { label: kind, colour: 'ink' };
}

/** The mark's tooltip: the parts that are present, a confidence of 0 included. */
export function provenanceTooltip(cell: ReportCellValue): string {
  const provenance = cell.provenance ?? {};
  const parts = [provenanceLabel(provenance.source_kind).label, provenance.note];
  if (provenance.as_of) parts.push(`as of ${provenance.as_of.slice(0, 10)}`);
  if (cell.confidence !== undefined) parts.push(`confidence ${Math.round(cell.confidence * 100)}%`);
  return parts.filter(Boolean).join(' · ');
}

/** A cell to show: absent cells count as flagged missing. */
export const isMissingCell = (cell: ReportCellValue | undefined): boolean =>
  !cell || cell.missing === true || cell.display === null || cell.display === undefined;

/**
 * The case a link cell points at. Departure from the rule that any `primary_ref` of kind
 * "case" links: only a positive whole id makes a link, so no other text reaches the address.
 */
export function caseLinkId(row: ReportRow): number | null {
  return row.primary_ref?.kind === 'case' ? toPositiveId(row.primary_ref.id) : null;
}

export const NO_BUILDER_TEXT = 'This report has no data builder yet — it is not available to run.';

/** What the run panel says about a failed run. */
export function runErrorText(error: unknown): string {
  const status = apiErrorStatus(error);
  if (status === 404 || status === 405 || status === 501) return NO_BUILDER_TEXT;
  return (error instanceof Error && error.message) || 'Could not run report';
}

export const rowCountText = (count: number) => `${count} ${count === 1 ? 'row' : 'rows'}`;

/** The first 8 characters of the run id, when there is one. */
export const shortRunId = (run: ReportRun): string | undefined => run.run_id?.slice(0, 8) || undefined;

/** "Generated …" in the user's locale; text that is no time shows as it came. */
export function generatedText(at: string | undefined): string {
  const date = at ? new Date(at) : null;
  if (!date || Number.isNaN(date.getTime())) return `Generated ${at || MISSING}`;
  return `Generated ${date.toLocaleString()}`;
}

// ---- Exports ----

export type TableValue = string | number;

export interface ReportTable {
  headers: string[];
  rows: TableValue[][];
}

/** The run as plain values in the template's column order; missing values are empty. */
export function buildReportTable(template: ReportTemplate, run: ReportRun): ReportTable {
  const keys = template.columns.map((c) => c.key);
  return {
    headers: template.columns.map((c) => c.label),
    rows: (run.rows ?? []).map((row) =>
      keys.map((key) => {
        const cell = row.cells[key];
        return cell && !isMissingCell(cell) ? (cell.display as TableValue) : '';
      }),
    ),
  };
}

const PLAIN_NUMBER = /^[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?$/;
const FORMULA_START = /^[=+\-@\t\r]/;

/**
 * Departure from writing values as they stand: text a spreadsheet would run as a formula gets
 * a leading "'", so a value taken from a document never executes; plain numbers ("-12",
 * "-3.5") stay as they are.
 */
function guardFormula(value: string): string {
  return FORMULA_START.test(value) && !PLAIN_NUMBER.test(value) ? `'${value}` : value;
}

const valueText = (value: unknown): string => (value === null || value === undefined ? '' : String(value));

/**
 * One CSV field. Departure from quoting on a line feed only: a carriage return is quoted
 * too, so no reader splits the row at it.
 */
export function csvField(value: unknown): string {
  const field = guardFormula(valueText(value));
  return /[",\n\r]/.test(field) ? `"${field.replace(/"/g, '""')}"` : field;
}

/**
 * One tab-separated value. Departure from copying values unchanged: the formula guard of
 * the CSV applies, and a tab or line break inside a value becomes a blank, so pasted rows
 * and columns stay aligned.
 */
export function tsvField(value: unknown): string {
  return guardFormula(valueText(value)).replace(/\r\n|[\t\r\n]/g, ' ');
}

function joinTable(table: ReportTable, field: (value: unknown) => string, separator: string): string {
  return [table.headers, ...table.rows].map((line) => line.map(field).join(separator)).join('\n');
}

/** Header line and rows, fields joined by ",", lines by a line feed; no mark, no final line feed. */
export const reportToCsv = (template: ReportTemplate, run: ReportRun): string =>
  joinTable(buildReportTable(template, run), csvField, ',');

/** The same table joined by tabs and line feeds, for pasting into a sheet. */
export const reportToTsv = (template: ReportTemplate, run: ReportRun): string =>
  joinTable(buildReportTable(template, run), tsvField, '\t');

/** "<template id>_<first 8 characters of the run id, else run>.csv". */
export const reportFileName = (template: ReportTemplate, run: ReportRun): string =>
  `${template.id}_${shortRunId(run) ?? 'run'}.csv`;
