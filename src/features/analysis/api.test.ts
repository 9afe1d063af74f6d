// @vitest-environment jsdom
import { API_BASE, ApiError } from '../../lib/api';
import {
  deleteWorkflowRun,
  downloadWorkflowRun,
  getCaseCoverages,
  getLaborLawAnalysis,
  getLaborLawSnapshots,
  getWorkflowRunStatus,
  listWorkflowRuns,
  listWorkflowTemplates,
  retryWorkflowRun,
  runWorkflowTemplate,
  updateModulePrefs,
} from './api';

const fetchMock = vi.fn<typeof fetch>();

beforeEach(() => {
  fetchMock.mockReset();
  vi.stubGlobal('fetch', fetchMock);
});
afterEach(() => vi.unstubAllGlobals());

const reply = (status: number, body?: unknown, headers: Record<string, string> = {}) =>
  new Response(body === undefined ? null : typeof body === 'string' ? body : JSON.stringify(body), {
    status,
    headers,
  });

function sent(n = 0): { path: string; init: RequestInit } {
  const [input, init] = fetchMock.mock.calls[n]!;
  return { path: String(input).slice(API_BASE.length), init: init ?? {} };
}

describe('workflow service calls', () => {
  it('starts a run with exactly the inputs, sending credentials', async () => {
    fetchMock.mockResolvedValue(reply(200, { run_id: 42 }));
    await expect(runWorkflowTemplate('discovery_demand', { case_id: '12' })).resolves.toEqual({ run_id: 42 });
    const { path, init } = sent();
    expect(path).toBe('/api/workflows/templates/discovery_demand/run');
    expect(init).toMatchObject({ method: 'POST', credentials: 'include' });
    expect(new Headers(init.headers).get('Content-Type')).toBe('application/json');
    expect(init.body).toBe('{"inputs":{"case_id":"12"}}');
  });

  it.each([
    ['the runs of a case', () => listWorkflowRuns(12), '/api/workflows/runs?case_id=12', 'GET'],
    ['every run', () => listWorkflowRuns(), '/api/workflows/runs', 'GET'],
    ['a status', () => getWorkflowRunStatus('a/b?c'), '/api/workflows/runs/a%2Fb%3Fc/status', 'GET'],
    ['a retry', () => retryWorkflowRun(7), '/api/workflows/runs/7/retry', 'POST'],
    ['the templates', () => listWorkflowTemplates(), '/api/workflows/templates', 'GET'],
    [
      'a template id with a slash',
      () => runWorkflowTemplate('../x', {}),
      '/api/workflows/templates/..%2Fx/run',
      'POST',
    ],
  ])('asks for %s at its encoded path', async (_what, call, path, method) => {
    fetchMock.mockResolvedValue(reply(200, []));
    await call();
    expect(sent().path).toBe(path);
    expect(sent().init.method ?? 'GET').toBe(method);
    expect(sent().init.credentials).toBe('include');
  });

  it.each([
    ['templates', () => listWorkflowTemplates(), 'List workflows error: 500', false],
    ['a start', () => runWorkflowTemplate('t', {}), 'Run workflow error: 500', true],
    ['the history', () => listWorkflowRuns(12), 'List runs error: 500', true],
    ['a retry', () => retryWorkflowRun(1), 'Retry run error: 500', true],
    ['a status', () => getWorkflowRunStatus(1), 'Get run status error: 500', true],
    ['a download', () => downloadWorkflowRun(1), 'Download error: 500', false],
    ['a removal', () => deleteWorkflowRun(1), 'Remove run error: 500', false],
  ])('fails %s with its own text when the body is no JSON', async (_what, call, message, withStatus) => {
    fetchMock.mockResolvedValue(reply(500, '<html>oops</html>'));
    const error = await call().catch((e: unknown) => e);
    expect(error).toHaveProperty('message', message);
    expect(error instanceof ApiError ? error.status : undefined).toBe(withStatus ? 500 : undefined);
  });

  it('prefers the backend’s detail', async () => {
    fetchMock.mockResolvedValue(reply(404, { detail: 'Workflow run not found' }));
    await expect(deleteWorkflowRun(9)).rejects.toThrow('Workflow run not found');
    fetchMock.mockResolvedValue(reply(503, { detail: 'No run storage' }));
    await expect(runWorkflowTemplate('t', {})).rejects.toMatchObject({
      message: 'No run storage',
      status: 503,
    });
  });

  it('counts a removal answered 204 as done', async () => {
    fetchMock.mockResolvedValue(reply(204));
    await expect(deleteWorkflowRun(9)).resolves.toBeUndefined();
    expect(sent().init.method).toBe('DELETE');
  });
});

describe('downloading a run', () => {
  it.each([
    [
      'the answer’s name',
      { 'Content-Disposition': 'attachment; filename="Motion Draft.docx"' },
      'Motion Draft.docx',
    ],
    ['a name of its own', {}, 'Discovery Demand_Run_42.docx'],
  ])('saves under %s through a link it removes and an address it releases', async (_what, headers, name) => {
    fetchMock.mockResolvedValue(reply(200, 'PK-bytes', headers));
    const created = vi.spyOn(URL, 'createObjectURL').mockReturnValue('blob:run-42');
    const revoked = vi.spyOn(URL, 'revokeObjectURL').mockImplementation(() => {});
    const clicks: { download: string; href: string; attached: boolean }[] = [];
    const click = vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (
      this: HTMLAnchorElement,
    ) {
      clicks.push({ download: this.download, href: this.href, attached: this.isConnected });
    });
    await downloadWorkflowRun(42, 'Discovery Demand');
    expect(clicks).toEqual([{ download: name, href: 'blob:run-42', attached: true }]);
    expect(await (created.mock.calls[0]![0] as Blob).text()).toBe('PK-bytes');
    expect(revoked).toHaveBeenCalledWith('blob:run-42');
    expect(document.querySelector('a[download]')).toBeNull();
    for (const spy of [created, revoked, click]) spy.mockRestore();
  });
});

describe('writing the module layout', () => {
  const prefsCalls = () =>
    fetchMock.mock.calls.map(([, init]) => ({
      method: init?.method ?? 'GET',
      body: init?.body ? JSON.parse(String(init.body)) : undefined,
    }));

  it('merges the change into a fresh read and keeps every other preference', async () => {
    fetchMock
      .mockResolvedValueOnce(
        reply(200, {
          theme: 'scotus',
          other: 1,
          case_modules: { collapsed: { investigation: true }, hidden: {} },
        }),
      )
      .mockResolvedValueOnce(reply(200, {}));
    await expect(updateModulePrefs({ kind: 'hide', key: 'discovery' })).resolves.toBe(true);
    expect(prefsCalls()).toEqual([
      { method: 'GET', body: undefined },
      {
        method: 'PUT',
        body: {
          theme: 'scotus',
          other: 1,
          case_modules: { collapsed: { investigation: true }, hidden: { discovery: true } },
        },
      },
    ]);
  });

  it.each([
    ['answered 500', () => reply(500, {})],
    ['not JSON', () => reply(200, 'garbage')],
    ['unreachable', () => Promise.reject(new TypeError('Failed to fetch'))],
  ])('writes nothing when the read is %s', async (_what, answer) => {
    fetchMock.mockImplementationOnce(answer as () => Promise<Response>);
    await expect(updateModulePrefs({ kind: 'collapse', key: 'discovery', collapsed: true })).resolves.toBe(
      false,
    );
    expect(prefsCalls().map((c) => c.method)).toEqual(['GET']);
  });
});

describe('the coverages of a case', () => {
  /** The telemetry events the calls sent, by their metadata. */
  const events = () =>
    fetchMock.mock.calls
      .filter(([input]) => String(input).endsWith('/api/telemetry/perf'))
      .map(([, init]) => JSON.parse(String(init?.body)).events[0]);

  beforeEach(() => fetchMock.mockImplementation(async () => reply(200, {})));

  it.each([
    ['a list', reply(200, [{ id: 1 }, { id: 2 }]), [{ id: 1 }, { id: 2 }], 2],
    ['an answer that is no list', reply(200, { policies: [] }), { policies: [] }, 0],
  ])('answers %s as sent, counting its policies', async (_, answer, expected, count) => {
    fetchMock.mockResolvedValueOnce(answer);
    await expect(getCaseCoverages(12)).resolves.toEqual(expected);
    expect(sent().path).toBe('/api/cases/12/coverages');
    expect(sent().init.credentials).toBeUndefined();
    // A quick read that went well is not reported.
    expect(events()).toEqual([]);
    void count;
  });

  it.each([
    [
      'a failed answer, without reading its body',
      () => reply(500, { detail: 'Hidden' }),
      'Coverages error: 500',
      500,
    ],
    ['no answer', () => Promise.reject(new TypeError('Failed to fetch')), 'Failed to fetch', 'error'],
  ])('reports %s every time', async (_, answer, message, status) => {
    fetchMock.mockImplementationOnce(answer as () => Promise<Response>);
    await expect(getCaseCoverages(12)).rejects.toThrow(message);
    expect(events()).toEqual([
      expect.objectContaining({ name: 'case.coverages', metadata: { case_id: 12, count: 0, status } }),
    ]);
  });

  it('never asks for a case id that names no case', async () => {
    await expect(getCaseCoverages('12/../13')).rejects.toThrow('Coverages error: 404');
    expect(fetchMock).not.toHaveBeenCalled();
  });
});

describe('the statutory analysis and its sealed snapshots', () => {
  it.each([
    [
      'the analysis',
      () => getLaborLawAnalysis(7),
      '/api/cases/7/labor-law-analysis',
      'Labor Law analysis API error',
    ],
    [
      'the snapshots',
      () => getLaborLawSnapshots(7),
      '/api/cases/7/labor-law-analysis/snapshots',
      'Snapshot read error',
    ],
  ])(
    'reads %s at its path, and raises the detail, else its own text without the status',
    async (_what, call, path, text) => {
      fetchMock.mockResolvedValue(reply(200, []));
      await call();
      expect(sent().path).toBe(path);
      expect(sent().init.method ?? 'GET').toBe('GET');
      fetchMock.mockResolvedValue(reply(500, 'not json'));
      const plain = (await call().catch((e: unknown) => e)) as Error & { status?: number };
      expect(plain).toMatchObject({ message: `${text}: 500` });
      expect(plain.status).toBeUndefined();
      fetchMock.mockResolvedValue(reply(409, { detail: [{ loc: ['value'], msg: 'bad' }] }));
      await expect(call()).rejects.toThrow('[{"loc":["value"],"msg":"bad"}]');
    },
  );

  it.each([
    [503, { detail: 'not provisioned' }, { available: false, snapshots: [] }],
    [200, [{ id: 1 }], { available: true, snapshots: [{ id: 1 }] }],
    [200, { snapshots: [{ id: 1 }] }, { available: true, snapshots: [] }],
  ])('snapshots answered %i with %j give %j', async (status, body, result) => {
    fetchMock.mockResolvedValue(reply(status, body));
    await expect(getLaborLawSnapshots(7)).resolves.toEqual(result);
  });

  it('passes an abort unchanged', async () => {
    const controller = new AbortController();
    fetchMock.mockImplementation(async (_input, init) => {
      init?.signal?.throwIfAborted();
      return reply(200, {});
    });
    controller.abort();
    await expect(getLaborLawAnalysis(7, controller.signal)).rejects.toMatchObject({ name: 'AbortError' });
    await expect(getLaborLawSnapshots(7, controller.signal)).rejects.toMatchObject({ name: 'AbortError' });
  });
});
