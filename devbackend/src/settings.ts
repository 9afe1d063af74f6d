// Run-time settings of the local backend, from the environment.
import { readLargeCase, type LargeCase } from './seed/largeCase.js';
import { MAX_PORTFOLIO_SIZE, PORTFOLIO_SIZE } from './seed/portfolio.js';

export interface Settings {
  port: number;
  /** Expose the test control surface (reset, request log, faults) outside /api/. */
  testControl: boolean;
  /** Where a backend started on its own writes the control surface's token for the tests. */
  controlTokenFile: string;
  /** Cases in the seeded portfolio; larger sizes are for stress runs of the cases list. */
  portfolioSize: number;
  /** One case filled up to many documents ("12:2000"), for stress runs of the documents tab. */
  largeCase: LargeCase | null;
  /** Lifetime of issued access tokens. Tests shorten it to watch renewal happen. */
  accessTokenTtlSeconds: number;
  refreshTokenTtlSeconds: number;
  /** Pause between the events of an assistant answer stream, so answers arrive as a stream. */
  chatPaceMs: number;
  /** The largest file an upload may carry, in MiB: the client's limit too. */
  uploadLimitMb: number;
  /** Signing key for tokens; a fresh random one per start unless set. */
  tokenSecret: string | null;
  /** Origins whose cross-origin requests are answered (echoed with credentials). */
  corsOrigins: string[];
  /** Where the client runs; set-up and reset links point there. */
  clientOrigin: string;
  /** The protected system account: never removed, never sent set-up links. */
  systemAccountEmail: string;
  /** Mail domains the stand-in relay queues instead of delivering (delivery not confirmed). */
  mailQueuedDomains: string[];
  /** The backend's address as agents reach it; the agent endpoint is this plus "/mcp". */
  publicOrigin: string;
  /**
   * Model providers for which the server has a default key, so chat works for them without
   * a key of the user's own. The stand-in names them only; it holds no key of any provider.
   */
  serverModelKeyProviders: string[];
  /** The stand-in identity-provider tenant, on its own loopback port. */
  identityProvider: {
    port: number;
    /** The tenant's address as the client is configured with it; the issuer is this plus "/". */
    origin: string;
    clientId: string;
    audience: string;
  };
}

export const DEFAULT_CORS_ORIGINS = [
  'http://127.0.0.1:5173',
  'http://localhost:5173',
  'http://127.0.0.1:4173',
  'http://localhost:4173',
  // The desktop shell serves the client from its own scheme.
  'kestrin://localhost',
];

function int(value: string | undefined, fallback: number): number {
  const n = Number(value);
  return Number.isInteger(n) && n > 0 ? n : fallback;
}

function wholeOrZero(value: string | undefined, fallback: number): number {
  const n = Number(value);
  return value !== undefined && value.trim() !== '' && Number.isInteger(n) && n >= 0 ? n : fallback;
}

export function readSettings(env: NodeJS.ProcessEnv): Settings {
  const extraOrigins = (env.DEVBACKEND_CORS_ORIGINS ?? '')
    .split(',')
    .map((o) => o.trim())
    .filter(Boolean);
  const idpPort = int(env.IDP_PORT, 8788);
  const port = int(env.PORT, 8787);
  return {
    port,
    testControl: env.DEVBACKEND_TEST_CONTROL === '1',
    controlTokenFile: env.DEVBACKEND_CONTROL_TOKEN_FILE?.trim() || '.cache/devbackend-control-token',
    portfolioSize: Math.min(int(env.DEVBACKEND_PORTFOLIO_SIZE, PORTFOLIO_SIZE), MAX_PORTFOLIO_SIZE),
    largeCase: readLargeCase(env.DEVBACKEND_LARGE_CASE),
    accessTokenTtlSeconds: int(env.DEVBACKEND_ACCESS_TTL_SECONDS, 3600),
    refreshTokenTtlSeconds: int(env.DEVBACKEND_REFRESH_TTL_SECONDS, 30 * 24 * 3600),
    chatPaceMs: wholeOrZero(env.DEVBACKEND_CHAT_PACE_MS, 20),
    uploadLimitMb: int(env.DEVBACKEND_UPLOAD_LIMIT_MB, 100),
    tokenSecret: env.DEVBACKEND_TOKEN_SECRET?.trim() || null,
    corsOrigins: [...DEFAULT_CORS_ORIGINS, ...extraOrigins],
    clientOrigin: (env.DEVBACKEND_CLIENT_ORIGIN?.trim() || 'http://127.0.0.1:4173').replace(/\/+$/, ''),
    systemAccountEmail: (env.DEVBACKEND_SYSTEM_ACCOUNT_EMAIL?.trim() || 'system@velbrook.law').toLowerCase(),
    mailQueuedDomains: (env.DEVBACKEND_MAIL_QUEUED_DOMAINS ?? 'gmail.com')
      .split(',')
      .map((d) => d.trim().toLowerCase())
      .filter(Boolean),
    publicOrigin: (env.DEVBACKEND_PUBLIC_ORIGIN?.trim() || `http://127.0.0.1:${port}`).replace(/\/+$/, ''),
    serverModelKeyProviders: (env.DEVBACKEND_SERVER_MODEL_PROVIDERS ?? 'anthropic,openai')
      .split(',')
      .map((p) => p.trim().toLowerCase())
      .filter(Boolean),
    identityProvider: {
      port: idpPort,
      origin: `http://127.0.0.1:${idpPort}`,
      clientId: env.DEVBACKEND_IDP_CLIENT_ID?.trim() || 'velbrook-desktop-dev',
      audience: env.DEVBACKEND_IDP_AUDIENCE?.trim() || 'https://api.velbrook.test',
    },
  };
}
