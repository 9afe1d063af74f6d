// Answers a case's reads as the backend would, through `ask`: it gets the case id of the path,
// the request's abort signal and its query, and its value goes back as the JSON answer; a
// rejection fails the request as a network failure would. Other paths are not found.
import { jsonAnswer, stubFetch } from './fetchStub';

export type CaseReadAsk = (
  caseId: number,
  signal: AbortSignal | undefined,
  query: URLSearchParams,
) => Promise<unknown>;

export function stubCaseRead(rest: string, ask: CaseReadAsk) {
  return stubFetch(async (input, init) => {
    const url = new URL(String(input));
    const match = /^\/api\/cases\/(\d+)(\/.*)$/.exec(url.pathname);
    if (!match || match[2] !== rest) return jsonAnswer(404, { detail: 'Not here' });
    return jsonAnswer(200, await ask(Number(match[1]), init?.signal ?? undefined, url.searchParams));
  });
}

/** The matter pulse's reads, asked as the pulse call is: case id, then limit and signal. */
export type PulseAsk = (caseId: number, options: { limit: number; signal?: AbortSignal }) => Promise<unknown>;

export function stubPulse(ask: PulseAsk) {
  return stubCaseRead('/pulse', (caseId, signal, query) =>
    ask(caseId, { limit: Number(query.get('limit')), signal }),
  );
}
