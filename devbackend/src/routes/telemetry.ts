// Performance event intake. The events are only checked and acknowledged; the
// test control surface's request log is where they can be read back.
import type { FastifyInstance } from 'fastify';
import { BODY_LIMITS } from '../bodyLimits.js';
import { fail } from '../http.js';

const MAX_EVENTS = 50;

function isPerfEvent(value: unknown): boolean {
  if (!value || typeof value !== 'object') return false;
  const e = value as Record<string, unknown>;
  return (
    typeof e.name === 'string' &&
    e.name.length > 0 &&
    typeof e.duration_ms === 'number' &&
    Number.isFinite(e.duration_ms) &&
    e.duration_ms >= 0 &&
    typeof e.path === 'string' &&
    !!e.metadata &&
    typeof e.metadata === 'object' &&
    !Array.isArray(e.metadata)
  );
}

export function telemetryRoutes(app: FastifyInstance): void {
  // Accepted with or without a bearer: the boot event is sent before anyone signs in.
  app.post('/api/telemetry/perf', { bodyLimit: BODY_LIMITS.telemetry }, async (request, reply) => {
    const events = (request.body as { events?: unknown } | null)?.events;
    if (!Array.isArray(events) || events.length === 0 || events.length > MAX_EVENTS)
      fail(400, `events must be a list of 1 to ${MAX_EVENTS} performance events.`);
    if (!events.every(isPerfEvent))
      fail(400, 'Each event needs a name, a duration_ms of at least 0, a path and a metadata object.');
    return reply.code(202).send({ accepted: events.length });
  });
}
