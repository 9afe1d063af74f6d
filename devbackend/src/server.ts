// The local stand-in for the maker's backend service.
import { randomBytes } from 'node:crypto';
import Fastify, { type FastifyInstance } from 'fastify';
import cors from '@fastify/cors';
import multipart from '@fastify/multipart';
import rateLimit from '@fastify/rate-limit';
import { BODY_LIMITS, askBeforeSending } from './bodyLimits.js';
import { VALIDATOR } from './bodySchema.js';
import type { Context } from './context.js';
import { installControl } from './control.js';
import { FAILURE_LOG } from './failureLog.js';
import { IdentityTenant } from './identity/tenant.js';
import { answerFailure, answerUnreadable, answerUnroutable, schemaErrorFormatter } from './refusals.js';
import { registerRoutes } from './routes/index.js';
import { SessionLedger } from './sessions.js';
import { SignInLimits } from './signInLimits.js';
import type { Settings } from './settings.js';
import { Store } from './store/state.js';
import { StreamControl } from './streamSwitches.js';
import { TokenService } from './tokens.js';

export interface ServerOptions {
  /** Where the log's lines go (standard output by default). */
  logStream?: { write(line: string): void };
}

/**
 * Bodies are JSON (or, for uploads, multipart forms); an empty one counts as none, so a request
 * that takes no body may still say it is JSON.
 */
function takeJsonBodiesOnly(app: FastifyInstance): void {
  const parseJson = app.getDefaultJsonParser('error', 'error');
  app.removeAllContentTypeParsers();
  app.addContentTypeParser('application/json', { parseAs: 'string' }, (request, body, done) =>
    body === '' ? done(null, null) : parseJson(request, body as string, done),
  );
}

export async function buildServer(
  settings: Settings,
  options: ServerOptions = {},
): Promise<{ app: FastifyInstance; ctx: Context }> {
  const allowed = new Set(settings.corsOrigins);
  const app = Fastify({
    logger: { ...FAILURE_LOG, ...(options.logStream ? { stream: options.logStream } : {}) },
    bodyLimit: BODY_LIMITS.json,
    ajv: VALIDATOR,
    schemaErrorFormatter,
    frameworkErrors: answerUnroutable(allowed),
    clientErrorHandler: answerUnreadable,
  });
  takeJsonBodiesOnly(app);
  askBeforeSending(app);
  // Only where a route asks for it: sign-in counts its failures.
  await app.register(rateLimit, { global: false });
  const tokens = new TokenService(settings.tokenSecret, {
    access: settings.accessTokenTtlSeconds,
    refresh: settings.refreshTokenTtlSeconds,
  });
  const ctx: Context = {
    settings,
    store: new Store(settings.portfolioSize, settings.largeCase),
    tokens,
    sessions: new SessionLedger(),
    // The tenant's tokens live as long as ours, so a test that shortens one shortens both.
    identity: await IdentityTenant.create(
      settings.identityProvider,
      () => tokens.ttlSeconds('access'),
      () => tokens.ttlSeconds('refresh'),
    ),
    streams: new StreamControl(settings.chatPaceMs),
    signInLimits: new SignInLimits(app),
    controlToken: settings.testControl ? randomBytes(24).toString('base64url') : null,
  };

  await app.register(cors, {
    // Echo the exact origin (never "*"), so credentialed requests work.
    origin: (origin, cb) => cb(null, origin !== undefined && allowed.has(origin) ? origin : false),
    credentials: true,
    methods: ['GET', 'HEAD', 'POST', 'PUT', 'PATCH', 'DELETE', 'OPTIONS'],
    allowedHeaders: ['Authorization', 'Content-Type'],
    // Downloads name their file in this header; the page may only read it when exposed.
    exposedHeaders: ['Content-Disposition'],
    maxAge: 600,
  });
  // The fields beside an upload's file are a few short values: anything more is refused before
  // it is held in memory.
  await app.register(multipart, {
    limits: {
      fileSize: settings.uploadLimitMb * 1024 * 1024,
      files: 1,
      fields: 16,
      parts: 18,
      fieldSize: 4096,
      fieldNameSize: 100,
      headerPairs: 32,
    },
  });

  app.setErrorHandler(answerFailure);
  app.setNotFoundHandler((_request, reply) => reply.code(404).send({ detail: 'Not found' }));

  if (ctx.controlToken) installControl(app, ctx, ctx.controlToken);
  registerRoutes(app, ctx);
  return { app, ctx };
}
