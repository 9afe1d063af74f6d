// Test control surface, outside /api/ and only when started for tests:
// reset to the seed, a log of what the client sent, and faults per path. Its calls carry the
// per-start token in a header and JSON bodies, so no page of another site can make one.
import { createHash, timingSafeEqual } from 'node:crypto';
import type { FastifyInstance, FastifyReply, FastifyRequest } from 'fastify';
import {
  NO_BODY,
  boolean,
  integer,
  number,
  object,
  oneOf,
  text,
  type Schema,
  type SchemaTypes,
} from './bodySchema.js';
import { installCaseControl } from './caseControl.js';
import { installProcessingControl } from './processingControl.js';
import { installSubmissionControl } from './submissionControl.js';
import type { Context } from './context.js';
import { installExhibitControl } from './exhibitControl.js';
import { installUploadControl } from './uploadControl.js';
import { CONTROL_TOKEN_HEADER } from './controlToken.js';
import { RequestLog, pathOf, type LoggedRequest } from './requestLog.js';
import { readSwitches } from './streamSwitches.js';

export type { LoggedRequest };

const digest = (text: string) => createHash('sha256').update(text).digest();

/** Why a control call is refused, or null: its token, then a JSON body for a call that changes things. */
function refusal(request: FastifyRequest, token: string): { status: number; detail: string } | null {
  const given = request.headers[CONTROL_TOKEN_HEADER];
  if (typeof given !== 'string' || !timingSafeEqual(digest(given), digest(token)))
    return { status: 403, detail: `Control calls need the control token in ${CONTROL_TOKEN_HEADER}` };
  const type = (request.headers['content-type'] ?? '').split(';')[0]!.trim().toLowerCase();
  if (request.method !== 'GET' && request.method !== 'HEAD' && type !== 'application/json')
    return { status: 415, detail: 'Control calls send a JSON body (application/json)' };
  return null;
}

export interface Fault {
  method?: string;
  /** Exact path, or a prefix when it ends with "*". Query text is ignored. */
  path: string;
  status?: number;
  body?: unknown;
  delayMs?: number;
  /** Close the connection without answering. */
  drop?: boolean;
  /**
   * Hold the request, before the route reads its body, until `/__control/faults/release`: an
   * upload then stops part-way, its sender's buffers full.
   */
  hold?: boolean;
  /**
   * With "response": the route's own answer, cut after this many characters, as a connection
   * that ends early or a proxy that gives up leaves it.
   */
  truncate?: number;
  /** How many matching requests it applies to; unlimited when absent. */
  count?: number;
  /**
   * "response": acts once the route has read the whole request and done its work (an upload is
   * stored), in place of its answer; by default it acts before the route reads the body.
   */
  stage?: 'request' | 'response';
}

function matches(fault: Fault, method: string, path: string, stage: Fault['stage']): boolean {
  if ((fault.stage ?? 'request') !== stage) return false;
  if (fault.method && fault.method.toUpperCase() !== method) return false;
  return fault.path.endsWith('*') ? path.startsWith(fault.path.slice(0, -1)) : path === fault.path;
}

const FAULT: Schema<Fault> = object(
  { path: text({ min: 1 }) },
  {
    method: text(),
    status: integer({ min: 100, max: 599 }),
    // Any JSON value, answered as it is.
    body: {} as Schema<unknown>,
    delayMs: number({ min: 0 }),
    drop: boolean(),
    hold: boolean(),
    truncate: integer({ min: 0 }),
    count: integer({ min: 0 }),
    stage: oneOf(['request', 'response']),
  },
);

const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

export function installControl(server: FastifyInstance, ctx: Context, token: string): void {
  const app = server.withTypeProvider<SchemaTypes>();
  // A call that changes things takes an object of its settings, or nothing: checked before any
  // handler reads it, as the API's bodies are.
  app.addHook('onRoute', (route) => {
    const writes = [route.method].flat().some((m) => m !== 'GET' && m !== 'HEAD');
    if (writes && route.url.startsWith('/__control') && !route.schema?.body)
      route.schema = { ...route.schema, body: NO_BODY };
  });
  const log = new RequestLog(token);
  let faults: Fault[] = [];
  let held: (() => void)[] = [];
  const release = () => {
    const released = held.length;
    for (const go of held) go();
    held = [];
    return released;
  };
  const entries = new WeakMap<FastifyRequest, LoggedRequest>();
  const takeFault = (method: string, path: string, stage: Fault['stage']): Fault | undefined => {
    const fault = faults.find((f) => matches(f, method, path, stage) && (f.count ?? 1) > 0);
    if (fault?.count !== undefined) fault.count -= 1;
    return fault;
  };

  app.addHook('onRequest', async (request, reply) => {
    // By the route it reached as well, so an address spelled otherwise (escaped) is no way round.
    if (pathOf(request.url).startsWith('/__control') || request.routeOptions.url?.startsWith('/__control')) {
      const refused = refusal(request, token);
      if (refused) return reply.code(refused.status).send({ detail: refused.detail });
      return;
    }
    entries.set(request, log.add(request));
  });

  // After the body is parsed, so the log holds it, and before it is validated, so the log also
  // holds a body its route refuses and a fault still sees the request.
  app.addHook('preValidation', async (request: FastifyRequest, reply: FastifyReply) => {
    const entry = entries.get(request);
    if (!entry) return;
    if (request.body !== undefined && !request.isMultipart()) log.setBody(entry, request.body);
    if (request.method === 'OPTIONS') return;
    const fault = takeFault(request.method, entry.path, 'request');
    if (!fault) return;
    if (fault.hold) await new Promise<void>((go) => held.push(go));
    if (fault.delayMs) await sleep(fault.delayMs);
    if (fault.drop) {
      request.raw.socket.destroy();
      return reply.hijack();
    }
    if (fault.status)
      return reply.code(fault.status).send(fault.body ?? { detail: `Injected fault ${fault.status}` });
  });

  // In place of the route's own answer, once it has done its work.
  app.addHook('onSend', async (request: FastifyRequest, reply: FastifyReply, payload) => {
    const entry = entries.get(request);
    if (!entry || request.method === 'OPTIONS') return payload;
    const fault = takeFault(request.method, entry.path, 'response');
    if (!fault) return payload;
    if (fault.delayMs) await sleep(fault.delayMs);
    if (fault.drop) {
      request.raw.socket.destroy();
      return payload;
    }
    if (fault.truncate !== undefined) {
      const text = typeof payload === 'string' ? payload : Buffer.isBuffer(payload) ? payload.toString() : '';
      if (fault.status) reply.code(fault.status);
      return text.slice(0, fault.truncate);
    }
    if (!fault.status) return payload;
    reply.code(fault.status);
    // A text body stands for an error page of a proxy in front of the service.
    if (typeof fault.body === 'string') {
      reply.header('content-type', 'text/html; charset=utf-8');
      return fault.body;
    }
    reply.header('content-type', 'application/json; charset=utf-8');
    return JSON.stringify(fault.body ?? { detail: `Injected fault ${fault.status}` });
  });

  app.post('/__control/reset', async () => {
    ctx.store.reset();
    ctx.signInLimits.reset();
    ctx.identity.reset();
    ctx.tokens.resetTtlSeconds();
    ctx.streams.reset();
    log.clear();
    faults = [];
    release();
    return { ok: true };
  });
  app.get('/__control/requests', async () => log.list());
  app.delete('/__control/requests', async () => {
    log.clear();
    return { ok: true };
  });
  // Lifetimes of the tokens issued from now on, until the next reset.
  app.post('/__control/token-ttl', async (request, reply) => {
    const body = (request.body ?? {}) as { access?: unknown; refresh?: unknown };
    const ttl: { access?: number; refresh?: number } = {};
    for (const kind of ['access', 'refresh'] as const) {
      const value = body[kind];
      if (value === undefined) continue;
      if (typeof value !== 'number' || !Number.isInteger(value) || value <= 0)
        return reply.code(400).send({ detail: `${kind} must be a whole number of seconds above 0` });
      ttl[kind] = value;
    }
    ctx.tokens.setTtlSeconds(ttl);
    return { access: ctx.tokens.ttlSeconds('access'), refresh: ctx.tokens.ttlSeconds('refresh') };
  });
  // As a restart does: no session, refresh token or access token handed out so far counts any
  // more, ours or the identity provider's.
  app.post('/__control/sessions/forget', async () => {
    ctx.tokens.forgetKey();
    ctx.sessions.clear();
    ctx.identity.forgetSessions();
    return { ok: true };
  });
  // How the assistant's answer streams misbehave, until the next reset.
  app.post('/__control/chat-stream', async (request, reply) => {
    const switches = readSwitches(request.body);
    if (typeof switches === 'string') return reply.code(400).send({ detail: switches });
    ctx.streams.set(switches);
    return { switches };
  });
  app.get('/__control/chat-stream', async () => ({
    switches: ctx.streams.switches,
    held: ctx.streams.heldCount,
  }));
  app.post('/__control/chat-stream/release', async () => ({ released: ctx.streams.release() }));
  installCaseControl(app, ctx);
  installProcessingControl(app, ctx);
  installExhibitControl(app, ctx);
  installSubmissionControl(app, ctx);
  installUploadControl(app, ctx);
  app.post('/__control/faults', { schema: { body: FAULT } }, async (request) => {
    faults.push({ ...request.body });
    return { ok: true };
  });
  app.delete('/__control/faults', async () => {
    faults = [];
    return { ok: true };
  });
  app.get('/__control/faults/held', async () => ({ held: held.length }));
  app.post('/__control/faults/release', async () => ({ released: release() }));
}
