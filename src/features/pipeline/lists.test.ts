import { API_BASE } from '../../lib/api';
import { perfMark } from '../../lib/telemetry';
import { fetchPipelineQueue, fetchPipelineReview, fetchPipelineStaging, fetchPipelineStats } from './api';

vi.mock('../../lib/telemetry', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../../lib/telemetry')>()),
  perfMark: vi.fn(() => null),
}));

const fetchMock = vi.fn<typeof fetch>();
beforeEach(() => {
  fetchMock.mockReset();
  vi.stubGlobal('fetch', fetchMock);
});
afterEach(() => vi.unstubAllGlobals());

const answer = (status: number, body: unknown) =>
  fetchMock.mockImplementation(async () => new Response(JSON.stringify(body), { status }));
const path = () => String(fetchMock.mock.calls[0]![0]).slice(API_BASE.length);

describe('the workbench’s list reads', () => {
  it.each([
    ['the queue', () => fetchPipelineQueue(), '/api/pipeline/queue?limit=100', 'Queue error: 503'],
    [
      'failures',
      () => fetchPipelineQueue('failed'),
      '/api/pipeline/queue?limit=100&status=failed',
      'Queue error: 503',
    ],
    ['the statistics', fetchPipelineStats, '/api/pipeline/queue/stats', 'Stats error: 503'],
    ['the OCR review', fetchPipelineReview, '/api/pipeline/review?limit=50', 'Review error: 503'],
    ['the intake holds', fetchPipelineStaging, '/api/pipeline/staging', 'Staging error: 503'],
  ])(
    '%s fail with their own text, whatever detail the body holds, and report nothing',
    async (_, read, url, text) => {
      answer(503, { detail: 'Temporal is down' });
      await expect(read()).rejects.toThrow(new Error(text));
      expect(path()).toBe(url);
      expect(perfMark).not.toHaveBeenCalled();
    },
  );

  it.each([
    [{ rows: [] }, []],
    [null, []],
    ['queue', []],
    [[{ document_id: 1 }], [{ document_id: 1 }]],
  ])('reads the list answer %j as %j', async (body, list) => {
    for (const read of [() => fetchPipelineQueue(), fetchPipelineReview, fetchPipelineStaging]) {
      answer(200, body);
      await expect(read()).resolves.toEqual(list);
    }
  });

  it('reads statistics that are no object as none', async () => {
    answer(200, [1, 2]);
    await expect(fetchPipelineStats()).resolves.toEqual({});
    answer(200, { queued: 3 });
    await expect(fetchPipelineStats()).resolves.toEqual({ queued: 3 });
  });
});
