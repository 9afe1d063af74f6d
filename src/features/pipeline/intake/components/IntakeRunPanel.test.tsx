import { act, fireEvent, render, screen } from '@testing-library/react';
import { useCases } from '../../../cases';
import { getIntakeRun, previewIntakeFolder, startIntakeRun } from '../../api';
import { type IntakeManifest } from '../../model';
import { QueryWrapper } from '../../../../test/queryWrapper';
import { IntakeRunPanel } from './IntakeRunPanel';

vi.mock('../../api', async (original) => ({
  ...(await original<typeof import('../../api')>()),
  previewIntakeFolder: vi.fn(),
  startIntakeRun: vi.fn(),
  getIntakeRun: vi.fn(),
}));
vi.mock('../../../cases', async (original) => ({
  ...(await original<typeof import('../../../cases')>()),
  useCases: vi.fn(),
}));

const preview = vi.mocked(previewIntakeFolder);
const start = vi.mocked(startIntakeRun);
const status = vi.mocked(getIntakeRun);

const manifest: IntakeManifest = {
  file_count: 14,
  total_bytes: 1536,
  supported_count: 12,
  unsupported: [{}, {}],
  oversized: [],
  scope: {
    complexity: 'medium',
    estimated_minutes_low: 2,
    estimated_minutes_high: 3,
    ocr_likely_docs: 4,
    complexity_factors: ['10 PDFs'],
    risk_flags: [{ level: 'warning', message: 'Old scans' }],
  },
  by_type: [{ category: 'pdf', count: 1, bytes: 2048 }],
  duplicate_candidates: [{}],
  estimate: {
    extractable_docs: 10,
    internal_cost_usd: 0.5,
    client_price_usd: 1.25,
    margin_multiplier: 2.5,
    assumptions: [],
  },
};

// The cache tells its views on a zero timer, which the test's clock runs here.
const settle = () => act(() => vi.advanceTimersByTimeAsync(0));
const wait = (ms: number) => act(async () => vi.advanceTimersByTimeAsync(ms));
const button = (name: string) => screen.getByRole('button', { name });
const folder = () => screen.getByLabelText('Folder link or ID');

async function previewFolder(text: string) {
  fireEvent.change(folder(), { target: { value: text } });
  fireEvent.click(button('Preview folder'));
  await settle();
}

beforeEach(() => {
  vi.useFakeTimers();
  preview.mockReset().mockResolvedValue(manifest);
  start.mockReset().mockResolvedValue({ workflow_id: 'intake-run/12/1', status: 'started' });
  status.mockReset().mockResolvedValue({ workflow_id: 'intake-run/12/1', status: 'RUNNING' });
  vi.mocked(useCases).mockReturnValue({ data: [{ id: 7, case_caption: 'Ruiz v. Atlas' }] } as never);
});
afterEach(() => vi.useRealTimers());

describe('IntakeRunPanel', () => {
  it('locked to a case given as text: previews and runs into it, and follows the run to its end', async () => {
    render(<IntakeRunPanel lockedCaseId="12" embedded />, { wrapper: QueryWrapper });
    expect(screen.getByRole('heading', { name: 'Add a folder to this case' })).toBeInTheDocument();
    expect(screen.getByTestId('intake-locked-case')).toHaveTextContent('KES-12 · Current case');
    expect(screen.queryByRole('button', { name: 'New case' })).toBeNull();

    await previewFolder('https://drive.google.com/drive/folders/F-1?usp=sharing');
    expect(screen.getByText('F-1')).toBeInTheDocument();
    expect(preview).toHaveBeenCalledWith({
      source: 'google_drive',
      folderRef: 'F-1',
      caseId: 12,
      marginMultiplier: null,
    });
    expect(screen.getByText('1 possible duplicate already in this case')).toBeInTheDocument();
    expect(screen.getByText('1 file · 2.0 KB')).toBeInTheDocument();
    expect(screen.getByText('Client price (×2.5)')).toBeInTheDocument();

    fireEvent.click(button('Run pipeline'));
    await settle();
    expect(start).toHaveBeenCalledWith({
      source: 'google_drive',
      folderRef: 'F-1',
      claimantName: null,
      caseId: 12,
    });
    expect(screen.getByText('Pipeline run enqueued.')).toBeInTheDocument();
    expect(status).toHaveBeenCalledTimes(1);
    expect(screen.getByTestId('intake-run-status')).toHaveTextContent('RUNNING');

    await wait(5000);
    expect(status).toHaveBeenCalledTimes(2);
    status.mockResolvedValue({
      workflow_id: 'intake-run/12/1',
      status: 'COMPLETED',
      note: 'Filed into case #12',
    });
    await wait(5000);
    expect(screen.getByTestId('intake-run-status')).toHaveTextContent('COMPLETED');
    expect(screen.getByText('Filed into case #12')).toBeInTheDocument();
    await wait(30_000);
    expect(status).toHaveBeenCalledTimes(3);
  });

  it.each([[0], [-4], ['abc'], [null]])('is not locked by %j', (value) => {
    render(<IntakeRunPanel lockedCaseId={value} />, { wrapper: QueryWrapper });
    expect(screen.getByRole('heading', { name: 'Run a case from a folder' })).toBeInTheDocument();
    expect(button('New case')).toHaveAttribute('aria-pressed', 'true');
    expect(button('Existing case')).toBeInTheDocument();
  });

  it('a new case needs a claimant name to run, and previews with no case', async () => {
    render(<IntakeRunPanel />, { wrapper: QueryWrapper });
    await previewFolder('FolderId9');
    expect(screen.queryByText(/Folder ID:/)).toBeNull();
    expect(preview).toHaveBeenCalledWith(expect.objectContaining({ folderRef: 'FolderId9', caseId: null }));
    fireEvent.change(screen.getByLabelText('Claimant name'), { target: { value: '   ' } });
    expect(button('Run pipeline')).toBeDisabled();
    expect(screen.getByText('Enter a claimant name to run.')).toBeInTheDocument();

    fireEvent.change(screen.getByLabelText('Claimant name'), { target: { value: ' Ana Ruiz ' } });
    fireEvent.click(button('Run pipeline'));
    await settle();
    expect(start).toHaveBeenCalledWith(expect.objectContaining({ claimantName: 'Ana Ruiz', caseId: null }));
  });

  it.each([
    ['the folder', () => fireEvent.change(folder(), { target: { value: 'OtherFolder' } })],
    ['the target', () => fireEvent.click(button('Existing case'))],
  ])('a change of %s after a preview drops the preview and the run it started', async (_label, change) => {
    render(<IntakeRunPanel />, { wrapper: QueryWrapper });
    await previewFolder('FolderId9');
    fireEvent.change(screen.getByLabelText('Claimant name'), { target: { value: 'Ana Ruiz' } });
    fireEvent.click(button('Run pipeline'));
    await settle();
    expect(status).toHaveBeenCalledTimes(1);

    change();
    expect(screen.queryByRole('region', { name: 'Folder preview' })).toBeNull();
    expect(screen.queryByRole('button', { name: 'Run pipeline' })).toBeNull();
    await wait(20_000);
    expect(status).toHaveBeenCalledTimes(1);
  });

  it('keeps the preview when only the claimant name changes', async () => {
    render(<IntakeRunPanel />, { wrapper: QueryWrapper });
    await previewFolder('FolderId9');
    fireEvent.change(screen.getByLabelText('Claimant name'), { target: { value: 'Ana' } });
    expect(screen.getByRole('region', { name: 'Folder preview' })).toBeInTheDocument();
  });

  it('an existing case is chosen from the cases list', async () => {
    render(<IntakeRunPanel />, { wrapper: QueryWrapper });
    fireEvent.click(button('Existing case'));
    await previewFolder('FolderId9');
    expect(screen.getByText('Select a case to run.')).toBeInTheDocument();
    fireEvent.change(screen.getByLabelText('Case to add the folder to'), { target: { value: '7' } });
    expect(screen.getByRole('option', { name: 'KES-7 · Ruiz v. Atlas' })).toBeInTheDocument();
    // Choosing the case changes the target: the preview is made again for it.
    await previewFolder('FolderId9');
    expect(preview).toHaveBeenLastCalledWith(expect.objectContaining({ caseId: 7 }));
    expect(button('Run pipeline')).toBeEnabled();
  });

  it.each([
    [
      'already in progress',
      { workflow_id: 'w/1', status: 'already_running' },
      'This run was already in progress.',
    ],
    ['enqueued', { workflow_id: 'w/1', status: 'started' }, 'Pipeline run enqueued.'],
  ])('a run %s is followed like any other', async (_label, answer, sentence) => {
    start.mockResolvedValueOnce(answer);
    render(<IntakeRunPanel lockedCaseId={12} />, { wrapper: QueryWrapper });
    await previewFolder('FolderId9');
    fireEvent.click(button('Run pipeline'));
    await settle();
    expect(screen.getByText(sentence)).toBeInTheDocument();
    expect(status).toHaveBeenCalledWith('w/1');
  });

  it.each([
    ['CANCELLED', 'bg-denied-soft', 1],
    ['TIMED_OUT', 'bg-denied-soft', 1],
    ['CONTINUED_AS_NEW', 'bg-accent-soft', 3],
  ])('a poll answering %s colours the chip (%s) and polls %i times in 10 s', async (answer, tone, polls) => {
    status.mockResolvedValue({ status: answer });
    render(<IntakeRunPanel lockedCaseId={12} />, { wrapper: QueryWrapper });
    await previewFolder('FolderId9');
    fireEvent.click(button('Run pipeline'));
    await settle();
    await wait(10_000);
    expect(screen.getByTestId('intake-run-status')).toHaveClass(tone);
    expect(status).toHaveBeenCalledTimes(polls);
  });

  it('stops following a run the server repeatedly does not know, and ignores other failures', async () => {
    status
      .mockRejectedValueOnce(new Error('Run status error: 500'))
      .mockRejectedValueOnce(new Error('Intake run not found'))
      .mockRejectedValue(new Error('Intake run not found'));
    render(<IntakeRunPanel lockedCaseId={12} />, { wrapper: QueryWrapper });
    await previewFolder('FolderId9');
    fireEvent.click(button('Run pipeline'));
    await settle();
    await wait(60_000);
    expect(status).toHaveBeenCalledTimes(4);
    expect(screen.getByTestId('intake-run-status')).toHaveTextContent('started');
    expect(
      screen.getByText('The server no longer knows this run, so its status is not followed.'),
    ).toBeInTheDocument();
  });

  it('a run answer without a workflow id is shown and never polled', async () => {
    start.mockResolvedValueOnce({ status: 'started', note: 'Queued behind another run' });
    render(<IntakeRunPanel lockedCaseId={12} />, { wrapper: QueryWrapper });
    await previewFolder('FolderId9');
    fireEvent.click(button('Run pipeline'));
    await settle();
    await wait(20_000);
    expect(screen.getByText('Queued behind another run')).toBeInTheDocument();
    expect(status).not.toHaveBeenCalled();
  });

  it('shows preview and run failures in plain words, the form left as it was', async () => {
    preview.mockRejectedValueOnce(
      new Error('Folder not found, or not shared with the intake service account'),
    );
    render(<IntakeRunPanel lockedCaseId={12} />, { wrapper: QueryWrapper });
    await previewFolder('notfound-1');
    expect(screen.getByTestId('intake-preview-error')).toHaveTextContent(
      'This item could no longer be found',
    );
    expect(folder()).toHaveValue('notfound-1');

    start.mockRejectedValueOnce(new Error('Run error: 503'));
    await previewFolder('FolderId9');
    expect(screen.queryByTestId('intake-preview-error')).toBeNull();
    fireEvent.click(button('Run pipeline'));
    await settle();
    expect(screen.getByTestId('intake-run-error')).toHaveTextContent(
      'The service is temporarily unavailable.',
    );
  });
});
