import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { MemoryRouter } from 'react-router';
import { ApiError } from '../../../lib/api';
import { jsonAnswer, stubFetch } from '../../../test/fetchStub';
import { QueryWrapper } from '../../../test/queryWrapper';
import { runReport } from '../api';
import { NO_BUILDER_TEXT, type ReportRun, type ReportTemplate } from '../model';
import { deferred } from '../../../test/deferred';
import ReportsView from './ReportsView';
import { giveElementsSize } from '../../../test/elementSize';

vi.mock('../api', async (original) => ({
  ...(await original<typeof import('../api')>()),
  runReport: vi.fn(),
}));

// The catalogue as the backend answers it; a rejection is a failed request.
const list = vi.fn<() => Promise<ReportTemplate[]>>();
const runs = vi.mocked(runReport);
beforeEach(() =>
  stubFetch(async (input) =>
    new URL(String(input)).pathname === '/api/reports' ? jsonAnswer(200, await list()) : jsonAnswer(404, {}),
  ),
);
afterEach(() => vi.unstubAllGlobals());

const template = (id: string, title: string, runnable = true): ReportTemplate => ({
  id,
  title,
  description: `${title} across the portfolio`,
  scope: 'Portfolio',
  runnable,
  columns: [
    { key: 'case', label: 'Case', required: true, source_rule: 'case caption' },
    { key: 'sections', label: 'Sections', requires_confirmation: true, source_rule: 'complaint' },
  ],
});

const A = template('exposure', 'Exposure');
const B = template('docket/upcoming deadlines', 'Deadlines');
const C = template('carrier-tenders', 'Carrier tenders', false);

const runOf = (title: string): ReportRun => ({
  status: 'complete',
  generated_at: '2026-12-01T15:00:00Z',
  rows: [{ row_id: 1, cells: { case: { display: `${title} row`, missing: false } } }],
});

beforeEach(() => {
  giveElementsSize();
  list.mockReset().mockResolvedValue([A, B, C]);
  runs.mockReset();
});

async function openPage() {
  const view = render(
    <MemoryRouter>
      <ReportsView />
    </MemoryRouter>,
    { wrapper: QueryWrapper },
  );
  await screen.findByRole('heading', { name: 'Reports' });
  return view;
}

const templateButton = (title: string) => screen.getByRole('button', { name: new RegExp(`^${title}`) });
const runButton = () => screen.getByRole('button', { name: /^(Run report|Running…)$/ });

describe('catalogue', () => {
  it('says it is loading, then lists the templates and selects the first', async () => {
    const answer = deferred<ReportTemplate[]>();
    list.mockReturnValue(answer.promise);
    render(
      <MemoryRouter>
        <ReportsView />
      </MemoryRouter>,
      { wrapper: QueryWrapper },
    );
    expect(screen.getByRole('status')).toHaveTextContent('Loading reports…');
    await act(async () => answer.resolve([A, B, C]));
    expect(templateButton('Exposure')).toHaveAttribute('aria-pressed', 'true');
    expect(templateButton('Exposure')).toHaveTextContent('Portfolio · 2 cols');
    expect(screen.getByRole('heading', { name: 'Exposure' })).toBeInTheDocument();
    expect(screen.getByText('Case *')).toBeInTheDocument();
    expect(screen.getByText('needs confirmation')).toBeInTheDocument();
  });

  it('shows an empty catalogue with nothing selected', async () => {
    list.mockResolvedValue([]);
    await openPage();
    expect(screen.getByRole('status')).toHaveTextContent('Select a report.');
    expect(screen.queryAllByRole('button', { pressed: false })).toEqual([]);
  });

  it.each([
    [new Error('List reports error: 500'), 'List reports error: 500'],
    [new Error(''), 'Could not load reports'],
  ])('shows a failed load as an error notice: %s', async (error, text) => {
    list.mockRejectedValue(error);
    render(
      <MemoryRouter>
        <ReportsView />
      </MemoryRouter>,
      { wrapper: QueryWrapper },
    );
    expect(await screen.findByRole('alert')).toHaveTextContent(text);
  });
});

describe('running', () => {
  it('runs the selected template with empty filters and keeps the result until another is selected', async () => {
    runs.mockResolvedValue(runOf('A'));
    await openPage();
    fireEvent.click(runButton());
    expect(await screen.findByText('A row')).toBeInTheDocument();
    expect(runs).toHaveBeenCalledWith('exposure', {});
    fireEvent.click(templateButton('Exposure'));
    expect(screen.getByText('A row')).toBeInTheDocument();
    fireEvent.click(templateButton('Deadlines'));
    expect(screen.queryByText('A row')).not.toBeInTheDocument();
    expect(runButton()).toHaveTextContent('Run report');
  });

  it('drops a run answered after another template was selected, and stays busy until it ends', async () => {
    const first = deferred<ReportRun>();
    runs.mockReturnValue(first.promise);
    await openPage();
    fireEvent.click(runButton());
    fireEvent.click(templateButton('Deadlines'));
    expect(runButton()).toHaveTextContent('Running…');
    expect(runButton()).toBeDisabled();
    await act(async () => first.resolve(runOf('A')));
    // The run's end reaches the button with the cache's next notification, a timer later.
    await waitFor(() => expect(runButton()).toHaveTextContent('Run report'));
    expect(runButton()).toBeEnabled();
    expect(screen.queryByText('A row')).not.toBeInTheDocument();
    fireEvent.click(templateButton('Exposure'));
    expect(screen.queryByText('A row')).not.toBeInTheDocument();
  });

  it('drops a failure of a template no longer selected', async () => {
    const first = deferred<ReportRun>();
    runs.mockReturnValue(first.promise);
    await openPage();
    fireEvent.click(runButton());
    fireEvent.click(templateButton('Deadlines'));
    await act(async () => first.reject(new Error('Builder crashed')));
    expect(screen.queryByRole('alert')).not.toBeInTheDocument();
  });

  it.each([
    [new ApiError('Not found', 404), NO_BUILDER_TEXT],
    [new ApiError('Method not allowed', 405), NO_BUILDER_TEXT],
    [new ApiError('No data builder', 501), NO_BUILDER_TEXT],
    [new ApiError('Run report error: 500', 500), 'Run report error: 500'],
  ])('shows a failed run in the panel, which can run again: %s', async (error, text) => {
    runs.mockRejectedValueOnce(error).mockResolvedValueOnce(runOf('A'));
    await openPage();
    fireEvent.click(runButton());
    expect(await screen.findByRole('alert')).toHaveTextContent(text);
    fireEvent.click(runButton());
    expect(await screen.findByText('A row')).toBeInTheDocument();
  });

  it('offers no run for a template without a data builder', async () => {
    await openPage();
    fireEvent.click(templateButton('Carrier tenders'));
    const button = screen.getByRole('button', { name: 'Not available yet' });
    expect(button).toBeDisabled();
    expect(button).toHaveAttribute('title', "No data builder yet — this report can't be run.");
    expect(button).toHaveAccessibleDescription(
      "This report is defined but has no data builder yet, so it can't be run.",
    );
    fireEvent.click(button);
    expect(runs).not.toHaveBeenCalled();
  });
});
