import type { CasePipelineStatus } from '../../pipeline';
import { decidePoll, runFromStart, type IntelligenceRun } from './updateRun';

describe('runFromStart', () => {
  const baseline = { extracted: 10, total: 12 };
  it.each<[string, unknown, string, Partial<IntelligenceRun> | null]>([
    ['a refusal', { status: 'blocked', workflow_id: 'wf', pending_docs: 3 }, 'blocked', null],
    ['nothing to do', { status: 'no_work', pending_docs: 3 }, 'no_work', null],
    ['a start with nothing pending', { status: 'started', workflow_id: 'wf' }, 'no_work', null],
    ['a start without a workflow', { status: 'started', pending_docs: 5 }, 'error', null],
    [
      'a start with a blank workflow',
      { status: 'started', workflow_id: '  ', pending_docs: 5 },
      'error',
      null,
    ],
    ['an unknown status', { status: 'queued', workflow_id: 'wf', pending_docs: 5 }, 'error', null],
    ['an answer that is no object', 'started', 'no_work', null],
    [
      'a start, capped at the total',
      { status: 'started', workflow_id: ' wf-1 ', pending_docs: 5 },
      'processing:5',
      { workflowId: 'wf-1', pendingDocs: 5, baselineExtracted: 10, targetExtracted: 12 },
    ],
    [
      'a run already going, preferring the retryable count',
      { status: 'already_running', workflow_id: 'wf-2', retryable_pending_docs: 1, pending_docs: 4 },
      'processing:1',
      { workflowId: 'wf-2', pendingDocs: 1, targetExtracted: 11 },
    ],
  ])('reads %s', (_, answer, status, run) => {
    const started = runFromStart(baseline, answer);
    expect(started.status).toBe(status);
    if (run === null) expect(started.run).toBeNull();
    else expect(started.run).toMatchObject(run);
  });

  it('leaves the target unknown when the baseline could not be read, and uncapped without a total', () => {
    const start = { status: 'started', workflow_id: 'wf', pending_docs: 5 };
    expect(runFromStart(null, start).run).toMatchObject({ baselineExtracted: null, targetExtracted: null });
    expect(runFromStart({ extracted: 10, total: 0 }, start).run).toMatchObject({ targetExtracted: 15 });
  });
});

describe('decidePoll', () => {
  const run: IntelligenceRun = {
    workflowId: 'wf',
    pendingDocs: 5,
    baselineExtracted: 10,
    targetExtracted: 12,
  };
  const blind: IntelligenceRun = { ...run, baselineExtracted: null, targetExtracted: null };
  const running = { workflow_status: { status: 'running' } };
  type Row = [string, IntelligenceRun, number, CasePipelineStatus | null, object];

  it.each<Row>([
    [
      'the target reached without a workflow status',
      run,
      3,
      { extracted_docs: 12, extractable_docs: 12, pending_docs: 0, retryable_pending_docs: 1 },
      { end: true, status: 'done:2', refetch: true, refreshNewSince: true },
    ],
    [
      'the target reached while the workflow runs',
      run,
      3,
      { extracted_docs: 12, extractable_docs: 12, ...running },
      { end: false, status: 'progress:12:12' },
    ],
    [
      'a completed workflow',
      run,
      4,
      { extracted_docs: 9, workflow_status: { status: 'completed' } },
      { end: true, status: 'done:0', refreshNewSince: true },
    ],
    [
      'a timed-out workflow',
      run,
      4,
      { extracted_docs: 11, workflow_status: { status: 'timed_out' } },
      { end: true, status: 'blocked', refetch: true, refreshNewSince: false },
    ],
    [
      'a canceled workflow',
      run,
      4,
      { workflow_status: { status: 'canceled' } },
      { end: true, status: 'blocked' },
    ],
    [
      'a running workflow at the 60th poll',
      run,
      60,
      { extracted_docs: 11, pending_docs: 1, ...running },
      { end: true, status: 'unconfirmed:1', refetch: true },
    ],
    [
      'nothing retryable with failures short of the target',
      run,
      2,
      { extracted_docs: 11, retryable_pending_docs: 0, failed_pending_docs: 3 },
      { end: true, status: 'blocked' },
    ],
    [
      'nothing retryable and no failures',
      run,
      2,
      { extracted_docs: 11, retryable_pending_docs: 0 },
      { end: true, status: 'done:1' },
    ],
    [
      'progress with a pending count',
      run,
      2,
      {
        extracted_docs: 11,
        extractable_docs: 0,
        docs_with_text: 14,
        pending_docs: 1,
        retryable_pending_docs: 1,
      },
      { end: false, status: 'progress:11:14:1' },
    ],
    ['nothing countable yet', run, 2, {}, { end: false }],
    [
      'no news at the 60th poll',
      run,
      60,
      { extracted_docs: 11 },
      { end: true, status: 'unconfirmed', refetch: true },
    ],
    ['a failed read', run, 59, null, { end: false }],
    ['a failed read at the 60th poll', run, 60, null, { end: true, status: 'unconfirmed', refetch: false }],
  ])('ends or goes on after %s', (_, which, poll, answer, expected) => {
    expect(decidePoll(which, poll, answer, null).decision).toMatchObject(expected);
  });

  it('never takes a count against an unread baseline for the end of the run', () => {
    // Already 40 extracted before the start: without a baseline that is no sign of this run's end.
    expect(
      decidePoll(blind, 1, { extracted_docs: 40, extractable_docs: 45, pending_docs: 5 }, null).decision,
    ).toEqual({
      end: false,
      status: 'progress:40:45:5',
    });
    expect(
      decidePoll(blind, 3, { extracted_docs: 44, retryable_pending_docs: 0, failed_pending_docs: 1 }, null)
        .decision,
    ).toMatchObject({
      end: true,
      status: 'blocked',
    });
    expect(
      decidePoll(blind, 3, { extracted_docs: 45, retryable_pending_docs: 0 }, null).decision,
    ).toMatchObject({
      end: true,
      status: 'done:5',
    });
  });

  it('keeps the last pending count the backend gave for an unconfirmed end', () => {
    const first = decidePoll(run, 1, { pending_docs: 2, ...running }, null);
    expect(first.lastPending).toBe(2);
    const later = decidePoll(run, 59, { ...running }, first.lastPending);
    expect(decidePoll(run, 60, null, later.lastPending).decision).toMatchObject({ status: 'unconfirmed:2' });
  });
});
