// Contract tests call the client's own wrappers against the local backend the run started
// (devbackend/src/contractServer.ts), so a path, a body or an answer that the two read
// differently fails here rather than only against stubbed answers.
import { inject } from 'vitest';
import { API_BASE } from '../lib/api';
import { installFetchAuth, setIdentityTokenGetter } from '../lib/fetchAuth';

export type SeedUser = 'u-admin' | 'u-attorney' | 'u-attorney2' | 'u-viewer' | 'u-cfo';

declare module 'vitest' {
  export interface ProvidedContext {
    contractBackend: { address: string; tokens: Record<string, string> };
  }
}

/**
 * Sends the client's requests for its configured base address to the started backend, through
 * the client's own authorising fetch; `signInAs` chooses whose bearer token goes with them.
 */
export function connectContractBackend(): { signInAs: (user: SeedUser) => void } {
  const { address, tokens } = inject('contractBackend');
  const network = globalThis.fetch.bind(globalThis);
  const moved = (url: string) => (url.startsWith(API_BASE) ? address + url.slice(API_BASE.length) : url);
  globalThis.fetch = (input: RequestInfo | URL, init?: RequestInit) =>
    input instanceof Request
      ? network(new Request(moved(input.url), input), init)
      : network(moved(String(input)), init);
  installFetchAuth();
  return { signInAs: (user) => setIdentityTokenGetter(async () => tokens[user] ?? null) };
}
