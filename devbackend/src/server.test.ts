import { connect, type AddressInfo } from 'node:net';
import type { FastifyInstance } from 'fastify';
import type { Context } from './context.js';
import { buildServer } from './server.js';
import { readSettings } from './settings.js';
import { unsealed } from './controlToken.js';
import { MAX_LOGGED_BODY_BYTES, MAX_LOGGED_REQUESTS, type LoggedRequest } from './requestLog.js';
import { controlCall } from './test-support.js';

let app: FastifyInstance;
let ctx: Context;

beforeEach(async () => {
  ({ app, ctx } = await buildServer(readSettings({ DEVBACKEND_TEST_CONTROL: '1' })));
  app.get('/api/echo', async (request) => ({ query: request.query }));
  app.post('/api/echo', async (request) => ({ got: request.body }));
});
afterEach(() => app.close());

describe('CORS', () => {
  it.each([
    ['http://127.0.0.1:4173', 'http://127.0.0.1:4173'],
    ['http://localhost:5173', 'http://localhost:5173'],
    ['kestrin://localhost', 'kestrin://localhost'],
    ['https://evil.example', undefined],
  ])('origin %s is answered with %s', async (origin, allowed) => {
    const res = await app.inject({ method: 'GET', url: '/api/health', headers: { origin } });
    expect(res.headers['access-control-allow-origin']).toBe(allowed);
    if (allowed) expect(res.headers['access-control-allow-credentials']).toBe('true');
  });

  it('answers a preflight for PATCH with Authorization and Content-Type', async () => {
    const res = await app.inject({
      method: 'OPTIONS',
      url: '/api/cases/1',
      headers: {
        origin: 'kestrin://localhost',
        'access-control-request-method': 'PATCH',
        'access-control-request-headers': 'authorization,content-type',
      },
    });
    expect(res.statusCode).toBe(204);
    expect(res.headers['access-control-allow-methods']).toContain('PATCH');
    expect(String(res.headers['access-control-allow-headers']).toLowerCase()).toContain('authorization');
  });
});

describe('failure convention', () => {
  it('answers unknown paths with a JSON detail', async () => {
    const res = await app.inject({ method: 'GET', url: '/api/nothing-here' });
    expect(res.statusCode).toBe(404);
    expect(res.json()).toEqual({ detail: 'Not found' });
  });

  it.each<[string, string, Record<string, string>, string, number, RegExp]>([
    ['an address with an over-long part', 'GET', {}, `/api/cases/${'9'.repeat(400)}`, 414, /too long/],
    ['an address that does not decode', 'GET', {}, '/api/cases/%zz', 400, /address is not valid/],
    ['JSON sent as text/plain', 'POST', { 'content-type': 'text/plain' }, '/api/echo', 415, /send JSON/],
    [
      'a form of fields',
      'POST',
      { 'content-type': 'application/x-www-form-urlencoded' },
      '/api/echo',
      415,
      /send JSON/,
    ],
  ])(
    'answers %s with its status and a detail a page may read',
    async (_what, method, headers, url, status, detail) => {
      const res = await app.inject({
        method: method as 'GET' | 'POST',
        url,
        headers: { origin: 'http://127.0.0.1:4173', ...headers },
        ...(method === 'POST' ? { payload: 'a=1' } : {}),
      });
      expect(res.statusCode).toBe(status);
      expect(res.json()).toEqual({ detail: expect.stringMatching(detail) });
      expect(res.headers['access-control-allow-origin']).toBe('http://127.0.0.1:4173');
    },
  );

  it.each([
    ['that is not HTTP', 'HELLO THERE\r\n\r\n', 400, /not HTTP/],
    [
      'with headers too large',
      `GET /api/health HTTP/1.1\r\nX-Pad: ${'x'.repeat(20_000)}\r\n\r\n`,
      431,
      /too large/,
    ],
  ])('answers a request %s with its status and a detail', async (_what, request, status, detail) => {
    await app.listen({ host: '127.0.0.1', port: 0 });
    const socket = connect((app.server.address() as AddressInfo).port, '127.0.0.1');
    socket.end(request);
    let answer = '';
    for await (const piece of socket) answer += String(piece);
    const [head, body] = answer.split('\r\n\r\n') as [string, string];
    expect(head).toMatch(new RegExp(`^HTTP/1\\.1 ${status} `));
    expect(JSON.parse(body)).toEqual({ detail: expect.stringMatching(detail) });
  });

  it('answers malformed JSON with 400 and a detail', async () => {
    const res = await app.inject({
      method: 'POST',
      url: '/api/echo',
      headers: { 'content-type': 'application/json' },
      payload: '{not json',
    });
    expect(res.statusCode).toBe(400);
    expect(typeof res.json().detail).toBe('string');
  });
});

describe('failure log', () => {
  it('logs each 5xx with its route and error, and no credential of the request', async () => {
    const lines: string[] = [];
    const logged = await buildServer(readSettings({}), { logStream: { write: (line) => lines.push(line) } });
    logged.app.post('/api/boom/:id', async (request) => {
      if ((request.body as { fail?: boolean }).fail) throw new Error('the store broke');
      throw Object.assign(new Error('bad input'), { statusCode: 422 });
    });
    const send = (fail: boolean) =>
      logged.app.inject({
        method: 'POST',
        url: '/api/boom/7?token=link-secret',
        headers: { authorization: 'Bearer bearer-secret', cookie: 'tenant_session=cookie-secret' },
        payload: { fail, password: 'password-secret', refresh_token: 'refresh-secret' },
      });
    expect((await send(false)).statusCode).toBe(422);
    expect(lines).toEqual([]);
    const res = await send(true);
    expect([res.statusCode, res.json()]).toEqual([500, { detail: 'Internal server error' }]);
    expect(lines).toHaveLength(1);
    expect(JSON.parse(lines[0]!)).toMatchObject({
      level: 50,
      route: 'POST /api/boom/:id',
      err: { message: 'the store broke' },
    });
    expect(lines[0]).not.toMatch(/secret/);
    await logged.app.close();
  });
});

describe('test control surface', () => {
  const readLog = async () =>
    (
      await app.inject(controlCall(ctx, { method: 'GET', url: '/__control/requests' }))
    ).json() as LoggedRequest[];
  const addFault = (fault: object) =>
    app.inject(controlCall(ctx, { method: 'POST', url: '/__control/faults', payload: fault }));

  it('logs what the client sent, its tokens sealed for the holder of the control token only', async () => {
    await app.inject({
      method: 'POST',
      url: '/api/echo?x=1',
      headers: { authorization: 'Bearer abc.def.ghi', origin: 'kestrin://localhost' },
      payload: { a: 1, refresh_token: 'rt-secret' },
    });
    const log = await readLog();
    expect(JSON.stringify(log)).not.toMatch(/abc\.def\.ghi|rt-secret/);
    expect(unsealed(log, ctx.controlToken!)).toEqual([
      expect.objectContaining({
        method: 'POST',
        path: '/api/echo',
        url: '/api/echo?x=1',
        authorization: 'Bearer abc.def.ghi',
        origin: 'kestrin://localhost',
        body: { a: 1, refresh_token: 'rt-secret' },
      }),
    ]);
    // Another start's token opens nothing.
    const other = await buildServer(readSettings({ DEVBACKEND_TEST_CONTROL: '1' }));
    expect(() => unsealed(log, other.ctx.controlToken!)).toThrow();
    await other.app.close();
  });

  it('logs a body nested deeper than a stack reaches by its size and depth, and a body its route refuses', async () => {
    const deep = `${'['.repeat(100_000)}${']'.repeat(100_000)}`;
    const send = (payload: string) =>
      app.inject({
        method: 'POST',
        url: '/api/auth/login',
        headers: { 'content-type': 'application/json' },
        payload,
      });
    expect((await send(deep)).statusCode).toBe(422);
    expect((await send('[1,2]')).statusCode).toBe(422);
    expect((await readLog()).map((entry) => entry.body)).toEqual([
      { not_logged: 'a body of 200000 bytes, nested 100000 levels deep' },
      [1, 2],
    ]);
  });

  it('keeps the newest requests only, and a large body by its size', async () => {
    const payload = { text: 'x'.repeat(MAX_LOGGED_BODY_BYTES) };
    await app.inject({ method: 'POST', url: '/api/echo', payload });
    expect((await readLog())[0]!.body).toEqual({
      not_logged: expect.stringMatching(/^a body of \d+ bytes$/),
    });
    const requests = Array.from({ length: MAX_LOGGED_REQUESTS + 600 }, (_, i) => i);
    for (const i of requests) await app.inject({ method: 'GET', url: `/api/echo?n=${i}` });
    const log = await readLog();
    expect(log).toHaveLength(MAX_LOGGED_REQUESTS);
    expect(log.at(-1)!.url).toBe(`/api/echo?n=${requests.at(-1)}`);
  });

  describe('refuses a control call', () => {
    const reset = (headers: Record<string, string>, payload = '{}', url = '/__control/reset') =>
      app.inject({ method: 'POST', url, headers, payload });
    const token = () => ({ 'x-control-token': ctx.controlToken! });

    it.each<[string, () => Record<string, string>, number, string?]>([
      [
        'without its token, as a page of another site posts a form',
        () => ({ 'content-type': 'text/plain' }),
        403,
      ],
      ['with another token', () => ({ 'x-control-token': 'guess', 'content-type': 'application/json' }), 403],
      ['with its token but no JSON body', () => ({ ...token(), 'content-type': 'text/plain' }), 415],
      [
        'at an address spelled otherwise',
        () => ({ 'content-type': 'application/json' }),
        403,
        '/%5F%5Fcontrol/reset',
      ],
    ])('%s', async (_what, headers, status, url) => {
      ctx.store.state.cases[0]!.case_caption = 'Changed since the seed';
      const res = await reset(headers(), '{}', url);
      expect(res.statusCode).toBe(status);
      expect(res.json().detail).toEqual(expect.any(String));
      expect(ctx.store.state.cases[0]!.case_caption).toBe('Changed since the seed');
    });

    it('to read the log without its token', async () => {
      await app.inject({ method: 'GET', url: '/api/health' });
      expect((await app.inject({ method: 'GET', url: '/__control/requests' })).statusCode).toBe(403);
    });
  });

  it.each([
    ['a set-up link token in the address', '/api/echo?token=one-time&x=1', {}, null],
    ['a set-up link token in the body', '/api/echo', { token: 'one-time', password: 'p' }, null],
    ['an agent key as the bearer', '/api/echo', {}, 'Bearer vbk_one-time'],
    ['an agent key pasted into a field', '/api/echo', { note: 'key vbk_one-time' }, null],
  ])('keeps %s out of the log', async (_what, url, payload, authorization) => {
    await app.inject({
      method: 'POST',
      url,
      payload,
      headers: authorization ? { authorization } : {},
    });
    const log = unsealed(await readLog(), ctx.controlToken!);
    expect(JSON.stringify(log)).not.toContain('one-time');
    expect(log[0].path).toBe('/api/echo');
  });

  it('injects a fault for a limited count, then answers normally', async () => {
    await addFault({ path: '/api/echo', method: 'GET', status: 503, body: { detail: 'down' }, count: 1 });
    const first = await app.inject({ method: 'GET', url: '/api/echo?q=1' });
    expect(first.statusCode).toBe(503);
    expect(first.json()).toEqual({ detail: 'down' });
    const second = await app.inject({ method: 'GET', url: '/api/echo' });
    expect(second.statusCode).toBe(200);
  });

  it('matches a prefix fault and delays the answer', async () => {
    await addFault({ path: '/api/ec*', delayMs: 120 });
    const started = Date.now();
    const res = await app.inject({ method: 'GET', url: '/api/echo' });
    expect(res.statusCode).toBe(200);
    expect(Date.now() - started).toBeGreaterThanOrEqual(100);
  });

  it.each([
    ['an error page', '<html><body>Bad gateway</body></html>', 'text/html; charset=utf-8'],
    ['a JSON detail', { detail: 'Storage is full' }, 'application/json; charset=utf-8'],
  ])(
    'answers with %s in place of a route that did its work, when the fault acts on the response',
    async (_what, body, type) => {
      let ran = 0;
      app.post('/api/work', async () => ({ done: ++ran }));
      await addFault({ path: '/api/work', stage: 'response', status: 502, body, count: 1 });
      const res = await app.inject({ method: 'POST', url: '/api/work', payload: { a: 1 } });
      expect([res.statusCode, res.headers['content-type'], ran]).toEqual([502, type, 1]);
      expect(res.body).toBe(typeof body === 'string' ? body : JSON.stringify(body));
      expect((await app.inject({ method: 'POST', url: '/api/work', payload: {} })).json()).toEqual({
        done: 2,
      });
    },
  );

  it("cuts the route's own answer short, keeping its status unless the fault gives one", async () => {
    app.get('/api/work', async () => ({ cases: [{ id: 1, case_caption: 'Acme v. Builders' }] }));
    const cut = (payload: Record<string, unknown>) =>
      app.inject(
        controlCall(ctx, {
          method: 'POST',
          url: '/__control/faults',
          payload: { path: '/api/work', stage: 'response', count: 1, ...payload },
        }),
      );
    await cut({ truncate: 20 });
    const short = await app.inject({ method: 'GET', url: '/api/work' });
    expect([short.statusCode, short.body, short.headers['content-length']]).toEqual([
      200,
      '{"cases":[{"id":1,"c',
      '20',
    ]);
    await cut({ truncate: 0, status: 502 });
    const empty = await app.inject({ method: 'GET', url: '/api/work' });
    expect([empty.statusCode, empty.body]).toEqual([502, '']);
  });

  it('forgets every session on request, as a restart does: no token handed out before counts', async () => {
    const signIn = await app.inject({
      method: 'POST',
      url: '/api/auth/login',
      payload: { email: 'dana.okoro@harrowgate.com', password: 'Velbrook-attorney-26' },
    });
    const { access_token, refresh_token } = signIn.json() as { access_token: string; refresh_token: string };
    const me = () =>
      app.inject({
        method: 'GET',
        url: '/api/auth/me',
        headers: { authorization: `Bearer ${access_token}` },
      });
    expect((await me()).statusCode).toBe(200);
    await app.inject(controlCall(ctx, { method: 'POST', url: '/__control/sessions/forget' }));
    expect((await me()).statusCode).toBe(401);
    const renewal = await app.inject({
      method: 'POST',
      url: '/api/auth/refresh',
      payload: { refresh_token },
    });
    expect(renewal.statusCode).toBe(401);
  });

  it('drops the connection once the route read the whole request, or before it reads the body', async () => {
    let ran = 0;
    app.post('/api/work', async () => ({ done: ++ran }));
    const address = await app.listen({ port: 0, host: '127.0.0.1' });
    const send = () =>
      fetch(`${address}/api/work`, {
        method: 'POST',
        body: '{"a":1}',
        headers: { 'content-type': 'application/json' },
      });
    await addFault({ path: '/api/work', stage: 'response', drop: true, count: 1 });
    await expect(send()).rejects.toThrow();
    expect(ran).toBe(1);
    await addFault({ path: '/api/work', drop: true, count: 1 });
    await expect(send()).rejects.toThrow();
    expect(ran).toBe(1);
    expect((await send()).status).toBe(200);
  });

  it('holds a request before the route runs until released, and a reset lets it go too', async () => {
    let ran = 0;
    app.post('/api/work', async () => ({ done: ++ran }));
    await addFault({ path: '/api/work', hold: true });
    const held = () =>
      app
        .inject(controlCall(ctx, { method: 'GET', url: '/__control/faults/held' }))
        .then((r) => r.json().held);
    const first = app.inject({ method: 'POST', url: '/api/work', payload: {} });
    const second = app.inject({ method: 'POST', url: '/api/work', payload: {} });
    await expect.poll(held).toBe(2);
    expect(ran).toBe(0);
    const released = await app.inject(controlCall(ctx, { method: 'POST', url: '/__control/faults/release' }));
    expect(released.json()).toEqual({ released: 2 });
    expect([(await first).json(), (await second).json()]).toEqual([{ done: 1 }, { done: 2 }]);

    const third = app.inject({ method: 'POST', url: '/api/work', payload: {} });
    await expect.poll(held).toBe(1);
    await app.inject(controlCall(ctx, { method: 'POST', url: '/__control/reset' }));
    expect((await third).json()).toEqual({ done: 3 });
    expect(await held()).toBe(0);
  });

  it('reset brings the seed back and clears log and faults', async () => {
    await addFault({ path: '/api/health', status: 500 });
    await app.inject(controlCall(ctx, { method: 'POST', url: '/__control/reset' }));
    expect((await app.inject({ method: 'GET', url: '/api/health' })).statusCode).toBe(200);
    expect((await readLog()).map((e) => e.path)).toEqual(['/api/health']);
  });

  it('is absent unless started for tests', async () => {
    const { app: plain } = await buildServer(readSettings({}));
    const res = await plain.inject(controlCall(ctx, { method: 'POST', url: '/__control/reset' }));
    expect(res.statusCode).toBe(404);
    await plain.close();
  });
});
