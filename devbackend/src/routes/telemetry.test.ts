import type { FastifyInstance } from 'fastify';
import type { Context } from '../context.js';
import { buildServer } from '../server.js';
import { readSettings } from '../settings.js';
import { controlCall } from '../test-support.js';

let app: FastifyInstance;
let ctx: Context;
beforeEach(async () => {
  ({ app, ctx } = await buildServer(readSettings({ DEVBACKEND_TEST_CONTROL: '1' })));
});
afterEach(() => app.close());

const event = { name: 'route.paint', duration_ms: 12, path: '/cases', metadata: { has_search: false } };
const send = (payload: unknown) =>
  app.inject({ method: 'POST', url: '/api/telemetry/perf', payload: payload as object });

describe('telemetry intake', () => {
  it('accepts an event without a bearer and records it in the request log', async () => {
    const res = await send({ events: [event] });
    expect(res.statusCode).toBe(202);
    const log = (await app.inject(controlCall(ctx, { method: 'GET', url: '/__control/requests' }))).json();
    expect(log).toEqual([
      expect.objectContaining({ path: '/api/telemetry/perf', body: { events: [event] } }),
    ]);
  });

  it.each([
    ['no events list', {}],
    ['an empty list', { events: [] }],
    ['an event without a name', { events: [{ ...event, name: '' }] }],
    ['a negative duration', { events: [{ ...event, duration_ms: -1 }] }],
    ['a duration that is not a number', { events: [{ ...event, duration_ms: '12' }] }],
    ['metadata that is a list', { events: [{ ...event, metadata: [] }] }],
    ['too many events', { events: Array.from({ length: 51 }, () => event) }],
  ])('refuses %s with 422 and a detail', async (_what, body) => {
    const res = await send(body);
    expect(res.statusCode).toBe(422);
    expect(typeof res.json().detail).toBe('string');
  });
});
