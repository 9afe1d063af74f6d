// The local backend for the client's contract tests (`src/**/*.contract.test.ts`): started once
// per run on a free loopback port, seeded as on every start, with an access token per seed user.
import type { TestProject } from 'vitest/node';
import { buildServer } from './server.js';
import { openSession } from './sessions.js';
import { readSettings } from './settings.js';

export interface ContractBackend {
  /** Where the backend listens, in place of the client's configured base address. */
  address: string;
  /** An access token for every seed user, by user id. */
  tokens: Record<string, string>;
}

declare module 'vitest' {
  export interface ProvidedContext {
    contractBackend: ContractBackend;
  }
}

export default async function startContractBackend(project: TestProject): Promise<() => Promise<void>> {
  const { app, ctx } = await buildServer(readSettings({ DEVBACKEND_CHAT_PACE_MS: '0' }));
  await app.listen({ host: '127.0.0.1', port: 0 });
  const { port } = app.server.address() as { port: number };
  const tokens: Record<string, string> = {};
  for (const user of ctx.store.state.users) tokens[user.id] = (await openSession(ctx, user)).access_token;
  project.provide('contractBackend', { address: `http://127.0.0.1:${port}`, tokens });
  return () => app.close();
}
