import { getPrefs, savePrefs, updatePrefs, type UserPrefs } from './prefs';

const json = (status: number, body: unknown) =>
  new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } });

afterEach(() => vi.unstubAllGlobals());

describe('getPrefs', () => {
  it.each([
    ['an object', json(200, { theme: 'dark', x: 1 }), { theme: 'dark', x: 1 }],
    ['a list', json(200, [1, 2]), {}],
    ['null', json(200, null), {}],
    ['a number', json(200, 5), {}],
  ])('answered with %s returns %j', async (_what, response, expected) => {
    vi.stubGlobal('fetch', vi.fn().mockResolvedValue(response));
    await expect(getPrefs()).resolves.toEqual(expected);
  });

  it('asks with the browser credentials', async () => {
    const fetch = vi.fn().mockResolvedValue(json(200, {}));
    vi.stubGlobal('fetch', fetch);
    await getPrefs();
    expect(String(fetch.mock.calls[0]![0])).toMatch(/\/api\/me\/prefs$/);
    expect(fetch.mock.calls[0]![1]).toMatchObject({ credentials: 'include' });
  });

  it.each([
    [json(401, { detail: 'Not authenticated' }), 'Prefs error: 401'],
    [json(500, {}), 'Prefs error: 500'],
    [new Response('<html>', { status: 200 }), 'Prefs error: the answer is not JSON'],
  ])('raises for a failed answer (%#)', async (response, message) => {
    vi.stubGlobal('fetch', vi.fn().mockResolvedValue(response));
    await expect(getPrefs()).rejects.toThrow(message);
  });
});

describe('savePrefs', () => {
  it('puts the whole object as JSON with credentials', async () => {
    const fetch = vi.fn().mockResolvedValue(new Response(null, { status: 204 }));
    vi.stubGlobal('fetch', fetch);
    await expect(savePrefs({ theme: 'stock', other: [1] })).resolves.toBe(true);
    const [url, init] = fetch.mock.calls[0]!;
    expect(String(url)).toMatch(/\/api\/me\/prefs$/);
    expect(init).toMatchObject({
      method: 'PUT',
      credentials: 'include',
      headers: { 'Content-Type': 'application/json' },
    });
    expect(JSON.parse(init.body)).toEqual({ theme: 'stock', other: [1] });
  });

  it.each([
    ['a refused write', () => Promise.resolve(json(422, { detail: 'bad' }))],
    ['a network failure', () => Promise.reject(new TypeError('Failed to fetch'))],
  ])('reports false for %s without raising', async (_what, answer) => {
    vi.stubGlobal('fetch', vi.fn(answer));
    await expect(savePrefs({})).resolves.toBe(false);
  });
});

/** A backend holding one preference object; each answer waits a little on the test's clock, like a network. */
function fakeBackend(initial: UserPrefs, options: { failReads?: number } = {}) {
  let stored: UserPrefs = structuredClone(initial);
  let failReads = options.failReads ?? 0;
  const log: string[] = [];
  const fetch = vi.fn(async (_url: string, init: RequestInit = {}) => {
    const method = init.method ?? 'GET';
    log.push(`${method} start`);
    await new Promise((resolve) => setTimeout(resolve, 5));
    log.push(`${method} end`);
    if (method === 'PUT') {
      stored = JSON.parse(String(init.body));
      return new Response(null, { status: 204 });
    }
    if (failReads > 0) {
      failReads -= 1;
      return json(503, { detail: 'down' });
    }
    return json(200, stored);
  });
  vi.stubGlobal('fetch', fetch);
  return { fetch, log, stored: () => stored };
}

/** Runs the test's clock until the promise settles. */
const answered = <T>(promise: Promise<T>): Promise<T> =>
  Promise.all([promise, vi.runAllTimersAsync()]).then(([value]) => value);

describe('updatePrefs', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('merges its key into what it read and keeps every other key', async () => {
    const backend = fakeBackend({ theme: 'dark', pinned: [3], case_modules: { hidden: { a: true } } });
    await expect(
      answered(updatePrefs((prefs) => ({ ...prefs, case_modules: { collapsed: { b: true } } }))),
    ).resolves.toBe(true);
    expect(backend.stored()).toEqual({
      theme: 'dark',
      pinned: [3],
      case_modules: { collapsed: { b: true } },
    });
  });

  it('runs two close writers one after another, so neither loses the other key', async () => {
    const backend = fakeBackend({ other: 'kept' });
    const first = updatePrefs((prefs) => ({ ...prefs, theme: 'scotus' }));
    const second = updatePrefs((prefs) => ({ ...prefs, case_modules: { hidden: { x: true } } }));
    await expect(answered(Promise.all([first, second]))).resolves.toEqual([true, true]);
    expect(backend.stored()).toEqual({
      other: 'kept',
      theme: 'scotus',
      case_modules: { hidden: { x: true } },
    });
    // Never two requests in flight: every start is followed by its own end.
    expect(backend.log).toEqual([
      'GET start',
      'GET end',
      'PUT start',
      'PUT end',
      'GET start',
      'GET end',
      'PUT start',
      'PUT end',
    ]);
  });

  it('writes nothing after a failed read, and the next writer still runs', async () => {
    const backend = fakeBackend({ theme: 'dark', other: 1 }, { failReads: 1 });
    const change = vi.fn((prefs: UserPrefs) => ({ ...prefs, theme: 'stock' }));
    await expect(answered(updatePrefs(change))).resolves.toBe(false);
    expect(change).not.toHaveBeenCalled();
    expect(backend.fetch.mock.calls.map(([, init]) => init?.method ?? 'GET')).toEqual(['GET']);
    expect(backend.stored()).toEqual({ theme: 'dark', other: 1 });

    await expect(answered(updatePrefs(change))).resolves.toBe(true);
    expect(backend.stored()).toEqual({ theme: 'stock', other: 1 });
  });

  it('skips the read of a writer no longer wanted when its turn comes', async () => {
    const backend = fakeBackend({ theme: 'dark' });
    let latest = 'stock';
    const write = (theme: string) =>
      updatePrefs(
        (prefs) => (latest === theme ? { ...prefs, theme } : null),
        () => latest === theme,
      );
    const first = write('stock');
    latest = 'scotus';
    const second = write('scotus');
    await expect(answered(Promise.all([first, second]))).resolves.toEqual([false, true]);
    expect(backend.log).toEqual(['GET start', 'GET end', 'PUT start', 'PUT end']);
    expect(backend.stored()).toEqual({ theme: 'scotus' });
  });

  it('writes nothing when the change declines, and a throwing change does not stall the queue', async () => {
    const backend = fakeBackend({ theme: 'dark' });
    await expect(answered(updatePrefs(() => null))).resolves.toBe(false);
    await expect(
      answered(
        updatePrefs(() => {
          throw new Error('boom');
        }),
      ),
    ).rejects.toThrow('boom');
    await expect(answered(updatePrefs((prefs) => ({ ...prefs, theme: 'stock' })))).resolves.toBe(true);
    expect(backend.fetch.mock.calls.filter(([, init]) => init?.method === 'PUT')).toHaveLength(1);
    expect(backend.stored()).toEqual({ theme: 'stock' });
  });
});
