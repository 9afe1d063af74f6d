// @vitest-environment jsdom
import { API_BASE } from './api';
import { PERF_EVENTS, perfMark, perfReport, telemetryPath, type PerfStatus } from './telemetry';

let clock: number;
let network: ReturnType<typeof vi.fn<typeof fetch>>;

const sentEvents = () =>
  network.mock.calls.map(
    ([, init]) => JSON.parse(String(init?.body)) as { events: Array<Record<string, unknown>> },
  );

beforeEach(() => {
  clock = 10_000;
  vi.spyOn(performance, 'now').mockImplementation(() => clock);
  network = vi.fn<typeof fetch>(async () => new Response(null, { status: 202 }));
  vi.stubGlobal('fetch', network);
  window.history.replaceState(null, '', '/cases');
});
afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe('perfMark', () => {
  it('posts one event alone, with credentials and keep-alive, and returns it', () => {
    window.history.replaceState(null, '', '/cases/12?tab=Documents');
    const event = perfMark('case.detail', clock - 812.6, { case_id: 12, status: 200 });
    const expected = {
      name: 'case.detail',
      duration_ms: 813,
      path: '/cases/12?tab=Documents',
      metadata: { case_id: 12, status: 200 },
    };
    expect(event).toEqual(expected);
    expect(network).toHaveBeenCalledTimes(1);
    const [url, init] = network.mock.calls[0]!;
    expect(url).toBe(`${API_BASE}/api/telemetry/perf`);
    expect(init).toMatchObject({ method: 'POST', credentials: 'include', keepalive: true });
    expect(new Headers(init?.headers).get('Content-Type')).toBe('application/json');
    expect(sentEvents()).toEqual([{ events: [expected] }]);
  });

  it.each<[string, number, { always?: boolean; thresholdMs?: number } | undefined, boolean]>([
    ['below the default 750 ms', 749, undefined, false],
    ['at the default 750 ms', 750, undefined, true],
    ['below its own threshold', 499, { thresholdMs: 500 }, false],
    ['at its own threshold', 500, { thresholdMs: 500 }, true],
    ['fast but always', 1, { always: true }, true],
  ])('%s: sent %s', (_what, duration, options, sent) => {
    const event = perfMark('cases.list', clock - duration, {}, options);
    expect(event !== null).toBe(sent);
    expect(network).toHaveBeenCalledTimes(sent ? 1 : 0);
  });

  it('reports a start stamp in the future as 0 ms', () => {
    expect(perfMark('app.shell_paint', clock + 50, {}, { always: true })?.duration_ms).toBe(0);
  });

  it('accepts a start stamp given as numeric text', () => {
    expect(
      perfMark('app.shell_paint', String(clock - 5) as unknown as number, {}, { always: true })?.duration_ms,
    ).toBe(5);
  });

  it.each<[string, string, unknown]>([
    ['an empty name', '', clock],
    ['a start that is not a number', 'route.paint', 'soon'],
    ['an infinite start', 'route.paint', -Infinity],
    ['no start', 'route.paint', undefined],
  ])('sends nothing for %s', (_what, name, start) => {
    expect(perfMark(name, start as number, {}, { always: true })).toBeNull();
    expect(network).not.toHaveBeenCalled();
  });

  it('trims metadata to the first 24 defined entries, texts to 240 characters', () => {
    const metadata: Record<string, unknown> = {
      gone: undefined,
      long: 'x'.repeat(300),
      obj: { a: 1 },
      nothing: null,
      flag: true,
    };
    for (let i = 0; i < 25; i += 1) metadata[`k${i}`] = i === 3 ? undefined : i;
    const event = perfMark('route.paint', clock, metadata as never, { always: true })!;
    const keys = Object.keys(event.metadata);
    expect(keys).toHaveLength(24);
    expect(keys.slice(0, 5)).toEqual(['long', 'obj', 'nothing', 'flag', 'k0']);
    expect(keys).not.toContain('k3');
    expect(keys.at(-1)).toBe('k20');
    expect(event.metadata).toMatchObject({
      long: 'x'.repeat(240),
      obj: '[object Object]',
      nothing: null,
      flag: true,
      k0: 0,
    });
  });

  it.each<[string, () => void]>([
    ['refused', () => network.mockResolvedValue(new Response(null, { status: 500 }))],
    ['unreachable', () => network.mockRejectedValue(new TypeError('Failed to fetch'))],
    [
      'throwing at once',
      () =>
        network.mockImplementation(() => {
          throw new TypeError('bad init');
        }),
    ],
  ])('returns the event when the post is %s', async (_what, arrange) => {
    arrange();
    expect(perfMark('route.paint', clock, {}, { always: true })).not.toBeNull();
    await Promise.resolve();
  });
});

describe('path sent with an event', () => {
  it.each([
    ['/cases/12?tab=Documents', '/cases/12?tab=Documents'],
    ['/account/setup?token=one-time-secret', '/account/setup'],
    ['/?code=idp-code&state=xyz', '/'],
    ['/cases?search=Rivera&tab=Docket', '/cases?tab=Docket'],
    [
      '/cases/12?tab=Documents&docs_query=scaffold+fall&docs_view=table&sidecar=ask',
      '/cases/12?tab=Documents&docs_view=table&sidecar=ask',
    ],
    ['/chat/3f0c?x=1#frag', '/chat/3f0c'],
  ])('%s is sent as %s', (address, path) => {
    window.history.replaceState(null, '', address);
    expect(telemetryPath()).toBe(path);
    expect(perfMark('route.paint', clock, {}, { always: true })?.path).toBe(path);
  });
});

describe('perfReport', () => {
  it.each<[string, keyof typeof PERF_EVENTS, number, PerfStatus, boolean]>([
    ['a fast read', 'cases.list', 20, 200, false],
    ['a slow read', 'cases.list', 500, 200, true],
    ['a fast read answered 404', 'cases.list', 20, 404, true],
    ['a fast read that got no answer', 'pipeline.trace', 20, 'error', true],
    ['a read just under its 1000 ms', 'pipeline.trace', 999, 200, false],
    ['a fast write', 'case.priority.update', 1, 200, true],
  ])('%s is sent: %s', (_what, name, duration, status, sent) => {
    const event = perfReport(name, clock - duration, status, { case_id: 7 });
    expect(event !== null).toBe(sent);
    if (event) expect(event.metadata).toEqual({ case_id: 7, status });
  });
});
