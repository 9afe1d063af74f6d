import type { DocumentTrace } from './model';
import {
  INDEXING_STATE_TEXTS,
  INTELLIGENCE_STATE_TEXTS,
  chunkCountText,
  formatTraceTime,
  stateText,
  traceFailureText,
  traceStatusTone,
  traceStepMarks,
  traceTimesText,
} from './trace';

describe('traceStepMarks', () => {
  // Q(ueued) D(ownload) O(CR) T(riage) E(xtract) C(omplete): x failed, + done, > active, . idle
  const read = (trace: DocumentTrace | null) =>
    traceStepMarks(trace)
      .map((mark) => ({ failed: 'x', done: '+', active: '>', idle: '.' })[mark])
      .join('');

  it.each<[string, DocumentTrace | null, string]>([
    ['no trace yet', null, '......'],
    ['queued at its first stage', { status: 'queued', stage: 'queued' }, '>.....'],
    ['processing at OCR', { status: 'processing', stage: 'text_extraction' }, '++>...'],
    ['processing at extraction', { status: 'processing', stage: 'claude_extraction' }, '++++>.'],
    ['failed at triage', { status: 'failed', stage: 'grok_triage' }, '+++x..'],
    ['failed at download', { status: 'failed', stage: 'downloading' }, '+x....'],
    ['complete, whatever its stage', { status: 'complete', stage: 'text_extraction' }, '++++++'],
    ['complete without a stage', { status: 'complete' }, '++++++'],
    ['a stage outside the steps', { status: 'processing', stage: 'virus_scan' }, '......'],
    ['failed at a stage outside the steps', { status: 'failed', stage: 'virus_scan' }, '......'],
    ['an unknown status at a known stage', { status: 'paused', stage: 'downloading' }, '+>....'],
  ])('%s', (_what, trace, marks) => {
    expect(read(trace)).toBe(marks);
  });
});

describe('the trace’s texts', () => {
  it.each<[DocumentTrace, string]>([
    [{ status: 'failed', retry_count: 2 }, 'Processing failed. · 2 retries'],
    [{ status: 'failed', error: 'OCR found no text', retry_count: 1 }, 'OCR found no text · 1 retry'],
    [{ status: 'failed', error: '', retry_count: 0 }, 'Processing failed.'],
    [{ status: 'failed', error: 'Timed out' }, 'Timed out'],
  ])('the failure box of %j reads %j', (trace, text) => {
    expect(traceFailureText(trace)).toBe(text);
  });

  it.each<[unknown, string]>([
    ['complete', 'green'],
    ['failed', 'red'],
    ['processing', 'accent'],
    ['queued', 'neutral'],
    ['unknown', 'neutral'],
    ['constructor', 'neutral'],
    [undefined, 'neutral'],
  ])('the status %j is %s', (status, tone) => {
    expect(traceStatusTone(status)).toBe(tone);
  });

  it('finds the indexing and enrichment states in their tables only', () => {
    expect(stateText(INDEXING_STATE_TEXTS, 'supersession_refused')).toEqual({
      text: 'Updated version refused — not queryable',
      tone: 'red',
    });
    expect(stateText(INTELLIGENCE_STATE_TEXTS, 'failed')?.text).toBe('Enrichment failed (optional)');
    for (const status of ['indexing', 'toString', '', null, 3])
      expect(stateText(INDEXING_STATE_TEXTS, status)).toBeNull();
  });

  it.each<[unknown, string | null]>([
    [1, '1 chunk'],
    [0, '0 chunks'],
    [12, '12 chunks'],
    [undefined, null],
    ['4', null],
  ])('a chunk count of %j reads %j', (count, text) => {
    expect(chunkCountText(count)).toBe(text);
  });
});

describe('times of day', () => {
  beforeAll(() => {
    vi.stubEnv('TZ', 'UTC');
  });
  afterAll(() => {
    vi.unstubAllEnvs();
  });

  it.each<[unknown, string | null]>([
    ['2025-03-04T14:05:09Z', '02:05:09 PM'],
    ['2025-03-04T00:00:00.000Z', '12:00:00 AM'],
    ['2025-03-04T09:30:01-05:00', '02:30:01 PM'],
    ['not a time', null],
    ['', null],
    [null, null],
    [1741096800000, null],
  ])('%j reads %j', (timestamp, text) => {
    expect(formatTraceTime(timestamp)).toBe(text);
  });

  it('leaves out a time that cannot be read and keeps the others', () => {
    expect(
      traceTimesText({
        timestamps: {
          created_at: '2025-03-04T14:05:09Z',
          started_at: 'soon',
          completed_at: '2025-03-04T14:06:00Z',
        },
      }),
    ).toBe('queued 02:05:09 PM · done 02:06:00 PM');
    expect(traceTimesText({})).toBe('');
  });
});
