// A local backend for route tests: requests go through Fastify's inject, signed in as a seed user.
import type { FastifyInstance, InjectOptions, LightMyRequestResponse } from 'fastify';
import type { Context } from './context.js';
import { CONTROL_TOKEN_HEADER } from './controlToken.js';
import { buildServer } from './server.js';
import { openSession } from './sessions.js';
import { readSettings } from './settings.js';

export interface TestBackend {
  app: FastifyInstance;
  ctx: Context;
  /** Sends a request as the seed user (or without a token for null). */
  as: (userId: string | null) => (options: InjectOptions) => Promise<LightMyRequestResponse>;
  /** An access token of a new session of the user. */
  tokenFor: (userId: string) => Promise<string>;
  /** A call of the test control surface (started with DEVBACKEND_TEST_CONTROL=1). */
  control: (options: InjectOptions) => Promise<LightMyRequestResponse>;
}

/** A call of the test control surface as the tests make it: with its token, and a JSON body. */
export function controlCall(ctx: Context, options: InjectOptions): InjectOptions {
  const reads = (options.method ?? 'GET') === 'GET';
  return {
    ...options,
    headers: {
      ...options.headers,
      [CONTROL_TOKEN_HEADER]: ctx.controlToken ?? '',
      ...(reads ? {} : { 'content-type': 'application/json' }),
    },
    ...(reads ? {} : { payload: options.payload ?? {} }),
  };
}

/** An access token of a new session of the user, as a sign-in would hand out. */
export async function accessTokenFor(ctx: Context, userId: string): Promise<string> {
  const user = ctx.store.state.users.find((u) => u.id === userId);
  if (!user) throw new Error(`no user ${userId}`);
  return (await openSession(ctx, user)).access_token;
}

/**
 * `env` holds more settings as the environment gives them (DEVBACKEND_TEST_CONTROL=1, say);
 * `prepare` may add hooks before the server is ready.
 */
export async function testBackend(
  env: NodeJS.ProcessEnv = {},
  prepare: (app: FastifyInstance) => void = () => {},
): Promise<TestBackend> {
  const { app, ctx } = await buildServer(readSettings({ DEVBACKEND_CHAT_PACE_MS: '0', ...env }));
  prepare(app);
  await app.ready();
  const tokens = new Map<string, string>();
  const as = (userId: string | null) => async (options: InjectOptions) => {
    if (userId === null) return app.inject(options);
    if (!tokens.has(userId)) tokens.set(userId, await accessTokenFor(ctx, userId));
    return app.inject({
      ...options,
      headers: { ...options.headers, authorization: `Bearer ${tokens.get(userId)}` },
    });
  };
  return {
    app,
    ctx,
    as,
    tokenFor: (userId) => accessTokenFor(ctx, userId),
    control: (options) => app.inject(controlCall(ctx, options)),
  };
}

/** A multipart form body with text fields (a list of them to give one twice) and one file. */
export function multipart(
  fields: Record<string, string> | [string, string][],
  file?: { name: string; bytes: Uint8Array; type?: string },
): { payload: Buffer; headers: Record<string, string> } {
  const boundary = '----velbrook-test-boundary';
  const parts: Buffer[] = [];
  for (const [name, value] of Array.isArray(fields) ? fields : Object.entries(fields))
    parts.push(
      Buffer.from(`--${boundary}\r\nContent-Disposition: form-data; name="${name}"\r\n\r\n${value}\r\n`),
    );
  if (file) {
    parts.push(
      Buffer.from(
        `--${boundary}\r\nContent-Disposition: form-data; name="file"; filename="${file.name}"\r\n` +
          `Content-Type: ${file.type ?? 'application/octet-stream'}\r\n\r\n`,
      ),
      Buffer.from(file.bytes),
      Buffer.from('\r\n'),
    );
  }
  parts.push(Buffer.from(`--${boundary}--\r\n`));
  return {
    payload: Buffer.concat(parts),
    headers: { 'content-type': `multipart/form-data; boundary=${boundary}` },
  };
}
