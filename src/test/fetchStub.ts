// A stand-in for the global fetch, and readers of the requests it saw as the backend would see
// them.
import { API_BASE } from '../lib/api';
import { perfMark } from '../lib/telemetry';

export const jsonAnswer = (status: number, body: unknown) =>
  new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } });

/** An answer with the body as text (a value other than text as its JSON); none for 204. */
export function textAnswer(status: number, body?: unknown): Response {
  const text = body === undefined ? '' : typeof body === 'string' ? body : JSON.stringify(body);
  return new Response(status === 204 ? null : text, { status });
}

type Answering = Response | ((input: RequestInfo | URL, init?: RequestInit) => Promise<Response>);

export function stubFetch(response: Answering) {
  const mock = vi.fn<typeof fetch>(typeof response === 'function' ? response : async () => response);
  vi.stubGlobal('fetch', mock);
  return {
    mock,
    /** The n-th request: its path with the query, method, JSON body, content type and options. */
    sent(n = 0) {
      const [input, init = {}] = mock.mock.calls[n]!;
      const url = new URL(String(input));
      return {
        path: url.pathname + url.search,
        url: String(input).slice(API_BASE.length),
        method: init.method ?? 'GET',
        body: init.body === undefined ? undefined : (JSON.parse(String(init.body)) as unknown),
        contentType: new Headers(init.headers).get('Content-Type'),
        init,
      };
    },
  };
}

/** The telemetry events reported so far, where the test file stands in for `perfMark`. */
export function marks(): { name: string; metadata: Record<string, unknown>; options: object }[] {
  return vi.mocked(perfMark).mock.calls.map(([name, , metadata, options]) => ({
    name,
    metadata: metadata ?? {},
    options: options ?? {},
  }));
}
