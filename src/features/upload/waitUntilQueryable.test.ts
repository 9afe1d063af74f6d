import { getDocumentTrace, type DocumentTrace } from '../pipeline';
import { waitUntilQueryable } from './waitUntilQueryable';

vi.mock('../pipeline', async (original) => ({
  ...(await original<typeof import('../pipeline')>()),
  getDocumentTrace: vi.fn(),
}));

const trace = vi.mocked(getDocumentTrace);
const running: DocumentTrace = { status: 'processing', indexing: { status: 'not_indexed' } };
const ready: DocumentTrace = { status: 'complete', indexing: { status: 'queryable', chunk_count: 6 } };

beforeEach(() => {
  vi.useFakeTimers();
  trace.mockReset();
});
afterEach(() => vi.useRealTimers());

/** Runs the wait to its end under the fake clock; how many traces it asked for, and its end. */
async function waitFor(answers: (DocumentTrace | Error)[], then: DocumentTrace | Error = running) {
  for (const answer of answers)
    if (answer instanceof Error) trace.mockRejectedValueOnce(answer);
    else trace.mockResolvedValueOnce(answer);
  if (then instanceof Error) trace.mockRejectedValue(then);
  else trace.mockResolvedValue(then);
  const started = Date.now();
  const settled = waitUntilQueryable(7).then(
    (value) => ({ value }),
    (error: Error) => ({ error: error.message }),
  );
  await vi.runAllTimersAsync();
  return { end: await settled, asked: trace.mock.calls.length, took: Date.now() - started };
}

const failure = new Error('Trace error: 500');

describe('waitUntilQueryable', () => {
  it('asks at once, then every 3 s, and ends with the trace once it is searchable', async () => {
    const { end, asked, took } = await waitFor([running, running], ready);
    expect(end).toEqual({ value: { timedOut: false, trace: ready } });
    expect([asked, took]).toEqual([3, 6000]);
  });

  it.each<[string, DocumentTrace]>([
    ['queryable by its flag alone', { status: 'complete', queryable: true }],
    ['a replacement applied', { ...ready, supersession: { status: 'applied' } }],
    ['nothing to replace', { ...ready, supersession: null }],
  ])('takes a trace %s', async (_label, answer) => {
    expect((await waitFor([answer])).end).toEqual({ value: { timedOut: false, trace: answer } });
  });

  it('waits while a replacement of an earlier version is still pending', async () => {
    const { asked } = await waitFor([{ ...ready, supersession: { status: 'pending' } }], ready);
    expect(asked).toBe(2);
  });

  it.each<[string, DocumentTrace, string]>([
    ['a failed processing', { status: 'failed', error: 'OCR produced no text' }, 'OCR produced no text'],
    ['a failed processing without its reason', { status: 'failed' }, 'Processing failed'],
    ['a refused replacement', { ...ready, supersession: { status: 'refused' }, error: 'Refused' }, 'Refused'],
  ])('raises on %s', async (_label, answer, message) => {
    expect((await waitFor([running, answer])).end).toEqual({ error: message });
  });

  it('counts failed requests in a row only: four, a success, then five in a row end it as timed out', async () => {
    const { end, asked } = await waitFor([failure, failure, failure, failure, running], failure);
    expect(end).toEqual({ value: { timedOut: true } });
    expect(asked).toBe(10);
  });

  it('gives up after five minutes', async () => {
    const { end, asked, took } = await waitFor([], running);
    expect(end).toEqual({ value: { timedOut: true } });
    expect(asked).toBe(100);
    expect(took).toBe(300_000);
  });
});
