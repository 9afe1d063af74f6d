import { ApiError } from '../../lib/api';
import {
  caseLinkId,
  csvField,
  NO_BUILDER_TEXT,
  provenanceTooltip,
  readCatalogue,
  readRun,
  reportFileName,
  reportToCsv,
  reportToTsv,
  runErrorText,
  statusBadge,
  tsvField,
  type ReportCellValue,
  type ReportRun,
  type ReportTemplate,
} from './model';

const template: ReportTemplate = {
  id: 'docket/upcoming deadlines',
  title: 'Upcoming deadlines',
  description: '',
  scope: 'Docket',
  runnable: true,
  columns: [
    { key: 'case', label: 'Case, caption' },
    { key: 'count', label: 'Count' },
    { key: 'note', label: 'Note' },
  ],
};

const cell = (display: ReportCellValue['display'], extra: Partial<ReportCellValue> = {}) => ({
  display,
  missing: false,
  ...extra,
});

const run: ReportRun = {
  run_id: 'abcdef1234567890',
  status: 'complete',
  generated_at: '2026-12-01T15:00:00Z',
  rows: [
    { row_id: 1, cells: { case: cell('Ortega v. Apex, et al.'), count: cell(0), note: cell('=1+1') } },
    // No cell for "count", a flagged one and a null display.
    { row_id: 2, cells: { case: cell('Sharma v. Hudson', { missing: true }), note: cell(null) } },
  ],
};

describe('csvField', () => {
  it.each<[unknown, string]>([
    ['plain', 'plain'],
    ['a,b', '"a,b"'],
    ['say "hi"', '"say ""hi"""'],
    ['line\nbreak', '"line\nbreak"'],
    ['bare\rreturn', '"bare\rreturn"'],
    ['inner\ttab', 'inner\ttab'],
    ['=SUM(A1:A9)', "'=SUM(A1:A9)"],
    ['+1 212 555 0100', "'+1 212 555 0100"],
    ['-x', "'-x"],
    ['@SUM(1)', "'@SUM(1)"],
    ['\tlead', "'\tlead"],
    ['\rlead', '"\'\rlead"'],
    ['=a,"b"', '"\'=a,""b"""'],
    ['-12', '-12'],
    ['-3.5', '-3.5'],
    ['+7', '+7'],
    [-12, '-12'],
    [0, '0'],
    [null, ''],
    [undefined, ''],
  ])('writes %j as %j', (value, field) => {
    expect(csvField(value)).toBe(field);
  });
});

describe('tsvField', () => {
  it.each<[unknown, string]>([
    ['a\tb', 'a b'],
    ['a\nb', 'a b'],
    ['a\r\nb', 'a b'],
    ['a\rb', 'a b'],
    ['"quoted", as is', '"quoted", as is'],
    ['=HYPERLINK("x")', '\'=HYPERLINK("x")'],
    ['\t=1', "' =1"],
    ['-3.5', '-3.5'],
    [0, '0'],
    [null, ''],
  ])('copies %j as %j', (value, field) => {
    expect(tsvField(value)).toBe(field);
  });
});

describe('whole exports', () => {
  it('writes CSV with the header, empty missing values, no byte-order mark and no final line feed', () => {
    expect(reportToCsv(template, run)).toBe(
      '"Case, caption",Count,Note\n"Ortega v. Apex, et al.",0,\'=1+1\n,,',
    );
  });

  it('writes tab-separated text of the same table', () => {
    expect(reportToTsv(template, run)).toBe(
      "Case, caption\tCount\tNote\nOrtega v. Apex, et al.\t0\t'=1+1\n\t\t",
    );
  });

  it.each<[ReportRun, string]>([
    [{ ...run, rows: [] }, '"Case, caption",Count,Note'],
    [{ ...run, rows: undefined }, '"Case, caption",Count,Note'],
  ])('writes only the header line for a run without rows', (empty, csv) => {
    expect(reportToCsv(template, empty)).toBe(csv);
  });

  it.each<[string | undefined, string]>([
    ['abcdef1234567890', 'docket/upcoming deadlines_abcdef12.csv'],
    ['abc', 'docket/upcoming deadlines_abc.csv'],
    ['', 'docket/upcoming deadlines_run.csv'],
    [undefined, 'docket/upcoming deadlines_run.csv'],
  ])('names the file of run id %j %j', (runId, name) => {
    expect(reportFileName(template, { ...run, run_id: runId })).toBe(name);
  });
});

describe('labels', () => {
  it.each<[ReportCellValue, string]>([
    [
      cell('x', {
        confidence: 0.876,
        provenance: { source_kind: 'document', note: 'Verified complaint', as_of: '2024-03-05T10:00:00Z' },
      }),
      'From document · Verified complaint · as of 2024-03-05 · confidence 88%',
    ],
    [cell('x', { confidence: 0, provenance: { source_kind: 'derived' } }), 'Computed · confidence 0%'],
    [cell('x', { provenance: { source_kind: 'manual_import' } }), 'manual_import'],
    [cell('x', { provenance: { source_kind: 'user_confirmed' } }), 'Attorney-confirmed'],
    [cell('x', { provenance: {} }), ''],
  ])('tooltip of %j', (value, tooltip) => {
    expect(provenanceTooltip(value)).toBe(tooltip);
  });

  it.each<[unknown, string, string]>([
    ['complete', 'Complete', 'green'],
    ['partial', 'Partial', 'amber'],
    ['failed', 'Failed', 'red'],
    ['in_review', '—', 'neutral'],
    ['toString', '—', 'neutral'],
    [undefined, '—', 'neutral'],
  ])('status %j shows %j in %s', (status, text, tone) => {
    expect(statusBadge(status)).toEqual({ text, tone });
  });

  it.each<[unknown, unknown, number | null]>([
    ['case', 7, 7],
    ['case', '7', 7],
    ['case', 0, null],
    ['case', -3, null],
    ['case', 1.5, null],
    ['case', '07', null],
    ['case', '7/../../admin', null],
    ['case', null, null],
    ['firm', 7, null],
  ])('a reference of kind %j and id %j links to case %j', (kind, id, linked) => {
    expect(caseLinkId({ row_id: 1, primary_ref: { kind: kind as string, id }, cells: {} })).toBe(linked);
  });

  it.each<[unknown, string]>([
    [new ApiError('gone', 404), NO_BUILDER_TEXT],
    [new ApiError('Method not allowed', 405), NO_BUILDER_TEXT],
    [new ApiError('No builder', 501), NO_BUILDER_TEXT],
    [new ApiError('Builder crashed', 500), 'Builder crashed'],
    [new TypeError('Failed to fetch'), 'Failed to fetch'],
    [new Error(''), 'Could not run report'],
    ['odd', 'Could not run report'],
  ])('a run failing with %o says %j', (error, text) => {
    expect(runErrorText(error)).toBe(text);
  });
});

describe('reading answers', () => {
  it('refuses a catalogue that is no list and leaves out entries that are no template', () => {
    expect(() => readCatalogue({ templates: [] })).toThrow('Could not load reports');
    const [only, ...rest] = readCatalogue([
      null,
      { title: 'No id' },
      { id: 'a', columns: [{ key: 'k' }, { label: 'no key' }, 'x'], runnable: 'yes' },
    ]);
    expect(rest).toEqual([]);
    expect(only).toMatchObject({ id: 'a', title: 'a', runnable: false, columns: [{ key: 'k', label: 'k' }] });
  });

  it('refuses a run that is no object and reads malformed rows and cells as missing', () => {
    expect(() => readRun([])).toThrow('Could not run report');
    const read = readRun({
      status: 'complete',
      rows: [
        7,
        { row_id: { x: 1 }, cells: { a: 'bare', b: { display: { nested: true } }, c: { display: true } } },
      ],
      warnings: ['gap', 3],
    });
    expect(read.warnings).toEqual(['gap']);
    expect(read.rows).toHaveLength(1);
    expect(read.rows![0]).toMatchObject({
      row_id: 1,
      cells: { a: { missing: true }, b: { display: '{"nested":true}' }, c: { display: 'true' } },
    });
  });
});
