import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { MemoryRouter } from 'react-router';
import { showToast } from '../../../components/toast';
import { giveElementsSize } from '../../../test/elementSize';
import type { ReportCellValue, ReportRow, ReportRun, ReportTemplate } from '../model';
import { ReportResult } from './ReportResult';

vi.mock('../../../components/toast', () => ({ showToast: vi.fn() }));

const template: ReportTemplate = {
  id: 'portfolio-exposure',
  title: 'Portfolio exposure',
  description: 'One row per case.',
  scope: 'Portfolio',
  runnable: true,
  source_summary: 'case records',
  columns: [
    { key: 'case', label: 'Case', type: 'link' },
    { key: 'sections', label: 'Sections', requires_confirmation: true },
    { key: 'owner', label: 'Owner' },
  ],
};

const value = (
  display: ReportCellValue['display'],
  extra: Partial<ReportCellValue> = {},
): ReportCellValue => ({
  display,
  missing: false,
  ...extra,
});

const row = (
  id: string,
  ref: ReportRow['primary_ref'],
  cells: Record<string, ReportCellValue>,
): ReportRow => ({
  row_id: id,
  primary_ref: ref,
  cells,
});

const run: ReportRun = {
  run_id: 'abcdef1234567890',
  status: 'partial',
  generated_at: '2026-12-01T15:00:00Z',
  generated_by: 'Portfolio report builder',
  warnings: ['Deeds unread for 3 cases', 'Docket mirror stale'],
  rows: [
    row(
      'r1',
      { kind: 'case', id: 7 },
      {
        case: value('Ortega v. Apex', { provenance: { source_kind: 'pipeline' } }),
        sections: value('240(1), 241(6)', { confidence: 0.9, provenance: { source_kind: 'document' } }),
        owner: value('Hudson Yards LLC', { missing: true, provenance: { source_kind: 'document' } }),
      },
    ),
    row(
      'r2',
      { kind: 'case', id: '7a' },
      {
        case: value('Intake matter'),
        sections: value('200', { provenance: { source_kind: 'user_confirmed' } }),
      },
    ),
    row('r3', { kind: 'firm', id: 2 }, { case: value('Pellman Reyes'), sections: value('241(6)') }),
  ],
};

beforeEach(() => {
  giveElementsSize();
  vi.mocked(showToast).mockReset();
});

function show(shown: ReportRun = run) {
  return render(
    <MemoryRouter>
      <ReportResult template={template} run={shown} />
    </MemoryRouter>,
  );
}

const bodyRows = () => screen.getAllByRole('row').slice(1);

describe('report result', () => {
  it('heads the run with its title, status and facts, and lists its data gaps', () => {
    show();
    expect(screen.getByRole('heading', { level: 1, name: 'Portfolio exposure' })).toBeInTheDocument();
    expect(screen.getByText('Partial')).toBeInTheDocument();
    for (const fact of ['3 rows', 'by Portfolio report builder', 'run abcdef12', 'Source: case records'])
      expect(screen.getByText(fact)).toBeInTheDocument();
    const gaps = screen.getByRole('region', { name: 'Data gaps in this run' });
    expect(
      within(gaps)
        .getAllByRole('listitem')
        .map((li) => li.textContent),
    ).toEqual(run.warnings);
  });

  it.each<[Partial<ReportRun>, string[], string[]]>([
    [{ run_id: undefined, rows: [run.rows![0]!], status: 'queued' }, ['1 row'], ['run ', 'Partial']],
    [{ rows: [], warnings: [] }, ['0 rows', 'No rows for this report.'], ['Data gaps in this run']],
  ])('shows the run %j with %j and without %j', (changes, shown, absent) => {
    show({ ...run, ...changes });
    for (const text of shown) expect(screen.getByText(text)).toBeInTheDocument();
    for (const text of absent) expect(screen.queryByText(text, { exact: false })).not.toBeInTheDocument();
  });

  it('links only cells whose row names a case by a whole id, and shows a missing value as "—"', () => {
    show();
    const [first, second, third] = bodyRows();
    expect(within(first!).getByRole('link', { name: 'Ortega v. Apex' })).toHaveAttribute('href', '/cases/7');
    expect(within(second!).queryByRole('link')).not.toBeInTheDocument();
    expect(within(third!).queryByRole('link')).not.toBeInTheDocument();
    expect(within(first!).getAllByRole('cell')[2]).toHaveTextContent(/^—$/);
    expect(within(second!).getAllByRole('cell')[2]).toHaveTextContent(/^—$/);
  });

  it('marks provenance, and flags values still to be confirmed in a column that needs it', () => {
    show();
    const [first, second, third] = bodyRows().map((r) => within(r).getAllByRole('cell')[1]!);
    expect(within(first!).getByRole('img')).toHaveAttribute('title', 'From document · confidence 90%');
    expect(first).toHaveTextContent('unconfirmed');
    expect(within(second!).getByRole('img')).toHaveAttribute('title', 'Attorney-confirmed');
    expect(second).not.toHaveTextContent('unconfirmed');
    // No provenance: neither a dot nor the tag.
    expect(within(third!).queryByRole('img')).not.toBeInTheDocument();
    expect(third).not.toHaveTextContent('unconfirmed');
    expect(screen.getByRole('columnheader', { name: /Sections/ })).toContainElement(
      screen.getByRole('img', { name: 'AI-extracted — needs attorney confirmation' }),
    );
  });

  it('lays out only the rows near the view, and every row for a print', () => {
    const many = Array.from({ length: 120 }, (_, i) =>
      row(`r${i}`, { kind: 'case', id: i + 1 }, { case: value(`Case ${i}`) }),
    );
    show({ ...run, rows: many });
    const onScreen = bodyRows().length;
    expect(onScreen).toBeGreaterThan(10);
    expect(onScreen).toBeLessThan(60);
    // The print dialog lays the page out right after this event, so the rows must be there at once.
    act(() => {
      window.dispatchEvent(new Event('beforeprint'));
    });
    expect(bodyRows()).toHaveLength(120);
    act(() => {
      window.dispatchEvent(new Event('afterprint'));
    });
    expect(bodyRows().length).toBeLessThan(60);
  });
});

describe('copy', () => {
  it.each<[string, () => Promise<void>, Parameters<typeof showToast>]>([
    [
      'granted',
      () => Promise.resolve(),
      ['success', 'Report copied', { description: 'Tab-separated, ready to paste.' }],
    ],
    [
      'refused',
      () => Promise.reject(new DOMException('Denied', 'NotAllowedError')),
      ['error', 'Could not copy report'],
    ],
  ])('reports a clipboard write %s', async (_how, writeText, toast) => {
    const write = vi.fn((_text: string) => writeText());
    Object.defineProperty(navigator, 'clipboard', { value: { writeText: write }, configurable: true });
    show();
    fireEvent.click(screen.getByRole('button', { name: 'Copy' }));
    await expect.poll(() => showToast).toHaveBeenCalledWith(...toast);
    expect(write.mock.calls[0]![0]).toMatch(
      /^Case\tSections\tOwner\nOrtega v\. Apex\t240\(1\), 241\(6\)\t\n/,
    );
  });
});
