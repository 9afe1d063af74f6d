import {
  NO_STREAK,
  downloadFileName,
  formatRunTime,
  isLostRun,
  nextStreak,
  retryOutcome,
  runStateOf,
  runTimeLine,
  stageProgress,
  templateTitle,
  type PollOutcome,
} from './model';

describe('run display', () => {
  it.each([
    ['queued', 'queued'],
    ['running', 'running'],
    ['complete', 'complete'],
    ['failed', 'failed'],
    ['cancelled', 'queued'],
    [null, 'queued'],
    ['toString', 'queued'],
  ])('shows the status %s as %s', (status, state) => {
    expect(runStateOf(status)).toBe(state);
  });

  it.each([
    ['queued', 15, 'Queued on Temporal...'],
    ['fetching_facts', 40, 'Step 1: Extracting Case Facts & Citations...'],
    ['searching_caselaw', 70, 'Step 2: Indexing Appellate Precedents...'],
    ['drafting_document', 90, 'Step 3: Drafting document via Claude...'],
    ['reviewing', 100, null],
    [undefined, 100, null],
    ['constructor', 100, null],
  ])('draws the stage %s at %i %% with its text', (stage, width, text) => {
    expect(stageProgress(stage)).toEqual({ width, text });
  });

  it('formats run times locally and keeps a value that is no date', () => {
    const at = '2026-03-05T14:07:00Z';
    expect(formatRunTime(at)).toBe(new Date(at).toLocaleString());
    expect(formatRunTime('')).toBe('');
    expect(formatRunTime(null)).toBe('');
    expect(formatRunTime('soon')).toBe('soon');
  });

  it.each([
    ['a run of the backend shows its time only', { created_by: 'system' }, 'T'],
    ['a user’s run shows who started it', { created_by: 'Dana Okoro' }, 'T · Dana Okoro'],
    ['a run without an author shows its time', {}, 'T'],
  ])('%s', (_what, fields, expected) => {
    const completed = '2026-03-05T14:07:00Z';
    const line = runTimeLine({
      run_id: 1,
      completed_at: completed,
      started_at: '2026-01-01T00:00:00Z',
      ...fields,
    });
    expect(line).toBe(expected.replace('T', formatRunTime(completed)));
  });

  it('uses the start when the run has not completed', () => {
    const started = '2026-03-05T14:00:00Z';
    expect(runTimeLine({ run_id: 1, started_at: started, completed_at: null })).toBe(formatRunTime(started));
  });

  it('names templates by title, else by id', () => {
    const templates = [{ id: 'discovery_demand', title: 'Discovery Demand' }, { id: 'untitled' }];
    expect(templateTitle(templates, 'discovery_demand')).toBe('Discovery Demand');
    expect(templateTitle(templates, 'untitled')).toBe('untitled');
    expect(templateTitle(templates, 'gone')).toBe('gone');
  });
});

describe('download file names', () => {
  it.each([
    ['a quoted name', 'attachment; filename="Motion Draft.docx"', 'Motion Draft.docx'],
    ['a bare name', 'attachment; filename=Motion Draft.docx', 'Motion Draft.docx'],
    ['a bare name before another parameter', 'attachment; filename=Memo.docx; size=12', 'Memo.docx'],
    ['a name alone', 'filename="Memo.docx"', 'Memo.docx'],
    ['letter case and blanks', 'attachment; FileName = "Memo.docx"', 'Memo.docx'],
    ['no header', null, 'Discovery Demand_Run_42.docx'],
    ['an empty name', 'attachment; filename=""', 'Discovery Demand_Run_42.docx'],
    ['only the encoded form', "attachment; filename*=UTF-8''Memo.docx", 'Discovery Demand_Run_42.docx'],
    ['no file name at all', 'inline', 'Discovery Demand_Run_42.docx'],
  ])('takes %s', (_what, header, name) => {
    expect(downloadFileName(header, 'Discovery Demand', 42)).toBe(name);
  });
});

describe('following a run the backend may lose', () => {
  const after = (outcomes: PollOutcome[]) => outcomes.reduce(nextStreak, NO_STREAK);
  const times = (n: number, outcome: PollOutcome) => Array<PollOutcome>(n).fill(outcome);

  it.each<[string, PollOutcome[], boolean]>([
    ['two "not found" answers', times(2, 'not_found'), false],
    ['three "not found" answers in a row', times(3, 'not_found'), true],
    [
      'three "not found" answers with an answer between',
      ['not_found', 'not_found', 'answered', 'not_found'],
      false,
    ],
    ['"not found" interrupted by another failure', ['not_found', 'not_found', 'failed', 'not_found'], false],
    ['nine failed polls', times(9, 'failed'), false],
    ['ten failed polls in a row', times(10, 'failed'), true],
    ['ten failures of both kinds', [...times(8, 'failed'), 'not_found', 'failed'], true],
    ['ten failures broken by an answer', [...times(9, 'failed'), 'answered', 'failed'], false],
  ])('%s: lost %s', (_what, outcomes, lost) => {
    expect(isLostRun(after(outcomes))).toBe(lost);
  });
});

describe('retry answers', () => {
  it.each([
    [{ status: 'failed', error: 'x' }, 'failed'],
    [{ status: 'complete' }, 'complete'],
    [{ status: 'queued' }, 'started'],
    [{ status: 'running' }, 'started'],
    [{}, 'started'],
    [null, 'started'],
  ])('reads %j as %s', (answer, outcome) => {
    expect(retryOutcome(answer)).toBe(outcome);
  });
});
