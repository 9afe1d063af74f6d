// A stand-in for the global fetch that answers every request alike, and reads back the first
// request as the backend would see it.

export const jsonAnswer = (status: number, body: unknown) =>
  new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } });

export function stubFetch(response: Response | (() => Promise<Response>)) {
  const fetchMock = vi.fn<typeof fetch>(typeof response === 'function' ? response : async () => response);
  vi.stubGlobal('fetch', fetchMock);
  return {
    /** The first request: its path with the query, method, JSON body and content type. */
    sent() {
      const [url, init = {}] = fetchMock.mock.calls[0] as [string, RequestInit?];
      return {
        path: new URL(url).pathname + new URL(url).search,
        method: init.method ?? 'GET',
        body: init.body === undefined ? undefined : JSON.parse(String(init.body)),
        contentType: new Headers(init.headers).get('Content-Type'),
      };
    },
  };
}
