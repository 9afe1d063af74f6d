import type { FastifyInstance } from 'fastify';
import { buildServer } from './server.js';
import { readSettings } from './settings.js';

let app: FastifyInstance;

beforeEach(async () => {
  ({ app } = await buildServer(readSettings({ DEVBACKEND_TEST_CONTROL: '1' })));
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

describe('test control surface', () => {
  it('logs what the client sent, body and authorization included', async () => {
    await app.inject({
      method: 'POST',
      url: '/api/echo?x=1',
      headers: { authorization: 'Bearer abc', origin: 'kestrin://localhost' },
      payload: { a: 1 },
    });
    const log = (await app.inject({ method: 'GET', url: '/__control/requests' })).json();
    expect(log).toEqual([
      expect.objectContaining({
        method: 'POST',
        path: '/api/echo',
        url: '/api/echo?x=1',
        authorization: 'Bearer abc',
        origin: 'kestrin://localhost',
        body: { a: 1 },
      }),
    ]);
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
    const log = (await app.inject({ method: 'GET', url: '/__control/requests' })).json();
    expect(JSON.stringify(log)).not.toContain('one-time');
    expect(log[0].path).toBe('/api/echo');
  });

  it('injects a fault for a limited count, then answers normally', async () => {
    await app.inject({
      method: 'POST',
      url: '/__control/faults',
      payload: { path: '/api/echo', method: 'GET', status: 503, body: { detail: 'down' }, count: 1 },
    });
    const first = await app.inject({ method: 'GET', url: '/api/echo?q=1' });
    expect(first.statusCode).toBe(503);
    expect(first.json()).toEqual({ detail: 'down' });
    const second = await app.inject({ method: 'GET', url: '/api/echo' });
    expect(second.statusCode).toBe(200);
  });

  it('matches a prefix fault and delays the answer', async () => {
    await app.inject({
      method: 'POST',
      url: '/__control/faults',
      payload: { path: '/api/ec*', delayMs: 120 },
    });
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
      await app.inject({
        method: 'POST',
        url: '/__control/faults',
        payload: { path: '/api/work', stage: 'response', status: 502, body, count: 1 },
      });
      const res = await app.inject({ method: 'POST', url: '/api/work', payload: { a: 1 } });
      expect([res.statusCode, res.headers['content-type'], ran]).toEqual([502, type, 1]);
      expect(res.body).toBe(typeof body === 'string' ? body : JSON.stringify(body));
      expect((await app.inject({ method: 'POST', url: '/api/work', payload: {} })).json()).toEqual({
        done: 2,
      });
    },
  );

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
    await app.inject({
      method: 'POST',
      url: '/__control/faults',
      payload: { path: '/api/work', stage: 'response', drop: true, count: 1 },
    });
    await expect(send()).rejects.toThrow();
    expect(ran).toBe(1);
    await app.inject({
      method: 'POST',
      url: '/__control/faults',
      payload: { path: '/api/work', drop: true, count: 1 },
    });
    await expect(send()).rejects.toThrow();
    expect(ran).toBe(1);
    expect((await send()).status).toBe(200);
  });

  it('holds a request before the route runs until released, and a reset lets it go too', async () => {
    let ran = 0;
    app.post('/api/work', async () => ({ done: ++ran }));
    await app.inject({
      method: 'POST',
      url: '/__control/faults',
      payload: { path: '/api/work', hold: true },
    });
    const held = () =>
      app.inject({ method: 'GET', url: '/__control/faults/held' }).then((r) => r.json().held);
    const first = app.inject({ method: 'POST', url: '/api/work', payload: {} });
    const second = app.inject({ method: 'POST', url: '/api/work', payload: {} });
    await vi.waitFor(async () => expect(await held()).toBe(2));
    expect(ran).toBe(0);
    const released = await app.inject({ method: 'POST', url: '/__control/faults/release' });
    expect(released.json()).toEqual({ released: 2 });
    expect([(await first).json(), (await second).json()]).toEqual([{ done: 1 }, { done: 2 }]);

    const third = app.inject({ method: 'POST', url: '/api/work', payload: {} });
    await vi.waitFor(async () => expect(await held()).toBe(1));
    await app.inject({ method: 'POST', url: '/__control/reset' });
    expect((await third).json()).toEqual({ done: 3 });
    expect(await held()).toBe(0);
  });

  it('reset brings the seed back and clears log and faults', async () => {
    await app.inject({
      method: 'POST',
      url: '/__control/faults',
      payload: { path: '/api/health', status: 500 },
    });
    await app.inject({ method: 'POST', url: '/__control/reset' });
    expect((await app.inject({ method: 'GET', url: '/api/health' })).statusCode).toBe(200);
    const log = (await app.inject({ method: 'GET', url: '/__control/requests' })).json();
    expect(log.map((e: { path: string }) => e.path)).toEqual(['/api/health']);
  });

  it('is absent unless started for tests', async () => {
    const { app: plain } = await buildServer(readSettings({}));
    const res = await plain.inject({ method: 'POST', url: '/__control/reset' });
    expect(res.statusCode).toBe(404);
    await plain.close();
  });
});
