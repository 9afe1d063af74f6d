// Performance event intake. The events are only checked and acknowledged; the
// test control surface's request log is where they can be read back.
import type { FastifyInstance } from 'fastify';
import { BODY_LIMITS } from '../bodyLimits.js';
import { anyObject, list, number, object, text, type SchemaTypes } from '../bodySchema.js';

const MAX_EVENTS = 50;

const EVENT_REFUSAL = 'Each event needs a name, a duration_ms of at least 0, a path and a metadata object.';
const BATCH = object({
  events: list(
    object(
      {
        name: text({ min: 1, refusal: EVENT_REFUSAL }),
        duration_ms: number({ min: 0, refusal: EVENT_REFUSAL }),
        path: text({ refusal: EVENT_REFUSAL }),
        metadata: anyObject({ refusal: EVENT_REFUSAL }),
      },
      {},
      { refusal: EVENT_REFUSAL },
    ),
    { min: 1, max: MAX_EVENTS, refusal: `events must be a list of 1 to ${MAX_EVENTS} performance events.` },
  ),
});

export function telemetryRoutes(server: FastifyInstance): void {
  const app = server.withTypeProvider<SchemaTypes>();
  // Accepted with or without a bearer: the boot event is sent before anyone signs in.
  const batch = { bodyLimit: BODY_LIMITS.telemetry, schema: { body: BATCH } };
  app.post('/api/telemetry/perf', batch, async (request, reply) =>
    reply.code(202).send({ accepted: request.body.events.length }),
  );
}
