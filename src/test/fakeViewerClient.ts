// A stand-in for the viewer's HTTP client: each request waits until the test answers it, and a
// cancelled one rejects the way the real client does.
import {
  AxiosError,
  CanceledError,
  type AxiosInstance,
  type AxiosRequestConfig,
  type AxiosResponse,
} from 'axios';

interface Pending {
  method: string;
  url: string;
  config: AxiosRequestConfig;
  body?: unknown;
  resolve: (response: AxiosResponse) => void;
  reject: (error: unknown) => void;
}

export interface FakeViewerClient {
  client: AxiosInstance;
  requests: Pending[];
  /** The oldest request to `url` still waiting. */
  waiting(url: string): Pending | undefined;
  answer(url: string, status: number, data: unknown): void;
  fail(url: string, status: number | null, data?: unknown): void;
}

export function fakeViewerClient(): FakeViewerClient {
  const requests: Pending[] = [];
  const open = new Set<Pending>();
  const send =
    (method: string) => (url: string, bodyOrConfig?: unknown, maybeConfig?: AxiosRequestConfig) => {
      const config = ((method === 'get' ? bodyOrConfig : maybeConfig) ?? {}) as AxiosRequestConfig;
      return new Promise<AxiosResponse>((resolve, reject) => {
        const pending: Pending = {
          method,
          url,
          config,
          body: method === 'get' ? undefined : bodyOrConfig,
          resolve,
          reject,
        };
        requests.push(pending);
        open.add(pending);
        const signal = config.signal as AbortSignal | undefined;
        signal?.addEventListener('abort', () => {
          open.delete(pending);
          reject(new CanceledError());
        });
      });
    };
  const waiting = (url: string) => requests.find((r) => r.url === url && open.has(r));
  const take = (url: string) => {
    const pending = waiting(url);
    if (!pending) throw new Error(`no request waits for ${url}`);
    open.delete(pending);
    return pending;
  };
  return {
    client: { get: send('get'), patch: send('patch') } as unknown as AxiosInstance,
    requests,
    waiting,
    answer(url, status, data) {
      take(url).resolve({ status, data, statusText: '', headers: {}, config: {} } as AxiosResponse);
    },
    fail(url, status, data = {}) {
      const pending = take(url);
      const response =
        status === null
          ? undefined
          : ({ status, data, statusText: '', headers: {}, config: {} } as AxiosResponse);
      pending.reject(
        new AxiosError(
          status === null ? 'Network Error' : `Request failed with status code ${status}`,
          'ERR',
          undefined,
          undefined,
          response,
        ),
      );
    },
  };
}
